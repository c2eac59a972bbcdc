// X tools and child processes for the drop tests.
#include "XTestTools.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

// The current environment, handed on to each spawned child.
extern char** environ;

namespace
{

// The pointers borrow the strings' storage, so args must outlive the returned vector; the trailing
// null ends the list, as exec requires.
std::vector<char*> MakeArgv(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& str : args)
        argv.push_back(const_cast<char*>(str.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

void SleepMs(int nMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

std::string RunCapture(const std::vector<std::string>& args, int* pnExitCode)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end, the read end is closed, and stderr goes
    // to /dev/null.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = MakeArgv(args);
    pid_t pid = 0;
    int nError = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end before reading, so read reports end-of-file once the child
    // exits instead of blocking.
    close(fds[1]);
    std::string strOut;
    if (nError == 0)
    {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            strOut.append(buf, static_cast<std::size_t>(n));
        int nStatus = 0;
        // The wait comes after the pipe has been drained, so a child with a lot of output never
        // blocks on a full pipe.
        waitpid(pid, &nStatus, 0);
        if (pnExitCode)
            *pnExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }
    else if (pnExitCode)
    {
        *pnExitCode = -1;
    }
    close(fds[0]);
    return strOut;
}

pid_t StartProcess(const std::vector<std::string>& args, const std::string& strLogPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened as fd 1 and then copied to fd 2, so stdout and stderr both go to the truncated log.
    posix_spawn_file_actions_addopen(&actions, 1, strLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv = MakeArgv(args);
    pid_t pid = 0;
    int nError = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child is not waited for here; the caller reaps it through WaitProcess or KillProcess.
    return nError == 0 ? pid : -1;
}

int WaitProcess(pid_t pid, int nTimeoutMs)
{
    // Polls every 20 ms; a 1000 ms timeout gives about 51 polls before -1 is returned.
    for (int nWaited = 0;; nWaited += 20)
    {
        int nStatus = 0;
        pid_t r = waitpid(pid, &nStatus, WNOHANG);
        if (r == pid)
            return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + (WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0);
        if (r < 0 || nWaited >= nTimeoutMs)
            return -1;
        SleepMs(20);
    }
}

void KillProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    // Reaping after the kill keeps the child from lingering as a zombie.
    waitpid(pid, nullptr, 0);
}

std::vector<CXWindow> FindWindows(const std::string& strPart)
{
    std::vector<CXWindow> windows;
    // Titles come out as UTF-8 only under a UTF-8 locale.
    std::istringstream lines(RunCapture({"env", "LC_ALL=C.UTF-8", "xwininfo", "-root", "-tree"}));
    // Matches an xwininfo tree line: the id, the quoted title, width x height, the relative
    // offset, and then the absolute +x+y that groups 7 and 8 capture.
    static const std::regex re(R"re(^\s*(0x[0-9a-fA-F]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$)re");
    std::string strLine;
    while (std::getline(lines, strLine))
    {
        std::smatch m;
        if (!std::regex_match(strLine, m, re))
            continue;
        CXWindow wnd;
        wnd.strId = m[1];
        wnd.strTitle = m[2];
        wnd.width = std::stoi(m[3]);
        wnd.height = std::stoi(m[4]);
        wnd.x = std::stoi(m[7]);
        wnd.y = std::stoi(m[8]);
        // A window is dropped only when it is 10 pixels or less in both directions.
        if (wnd.strTitle.find(strPart) == std::string::npos || (wnd.width <= 10 && wnd.height <= 10))
            continue;
        windows.push_back(wnd);
    }
    return windows;
}

bool WaitForWindow(const std::string& strPart, int nTimeoutMs, CXWindow* pWindow)
{
    for (int nWaited = 0; nWaited <= nTimeoutMs; nWaited += 50)
    {
        std::vector<CXWindow> windows = FindWindows(strPart);
        if (!windows.empty())
        {
            if (pWindow)
                *pWindow = windows.front();
            return true;
        }
        SleepMs(50);
    }
    return false;
}

bool HaveProgram(const char* pszName)
{
    int nCode = 0;
    // command -v exits with 0 only when the name is found.
    RunCapture({"sh", "-c", std::string("command -v ") + pszName}, &nCode);
    return nCode == 0;
}

void DragMouse(int x0, int y0, int x1, int y1)
{
    RunCapture({"xdotool", "mousemove", std::to_string(x0), std::to_string(y0)});
    SleepMs(150);
    RunCapture({"xdotool", "mousedown", "1"});
    SleepMs(150);
    // Twelve even steps with integer division; from x 0 to 120 each step moves 10.
    const int nSteps = 12;
    for (int i = 1; i <= nSteps; ++i)
    {
        int x = x0 + (x1 - x0) * i / nSteps;
        int y = y0 + (y1 - y0) * i / nSteps;
        RunCapture({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        SleepMs(60);
    }
    // The pause before release lets the target handle the last motion before the drop.
    SleepMs(300);
    RunCapture({"xdotool", "mouseup", "1"});
}
