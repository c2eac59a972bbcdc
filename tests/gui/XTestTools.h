// Running the X tools of the drop tests (xwininfo, xdotool) and other
// programs as child processes with argument vectors, and finding top-level
// windows by title.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct CXWindow
{
    std::string strId;
    std::string strTitle;
    int x = 0, y = 0, width = 0, height = 0;
};

// Runs a program to its end; its standard output, or "" when it could not run.
std::string RunCapture(const std::vector<std::string>& args, int* pnExitCode = nullptr);
// Starts a program in the background with its output sent to strLogPath.
pid_t StartProcess(const std::vector<std::string>& args, const std::string& strLogPath);
// Waits up to nTimeoutMs for the child's end; its exit code, or -1 on time-out.
int WaitProcess(pid_t pid, int nTimeoutMs);
void KillProcess(pid_t pid);

// Top-level windows whose title contains strPart (GTK's hidden 10 x 10
// helper windows left out).
std::vector<CXWindow> FindWindows(const std::string& strPart);
// Polls FindWindows until one turns up or nTimeoutMs pass.
bool WaitForWindow(const std::string& strPart, int nTimeoutMs, CXWindow* pWindow);

void SleepMs(int nMs);
bool HaveProgram(const char* pszName);

// A press at (x0, y0), a move in small steps to (x1, y1), a release: a drag.
void DragMouse(int x0, int y0, int x1, int y1);
