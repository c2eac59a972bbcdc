// Program and Output folders. The program folder is looked up once and kept.
#include "batch/Folders.h"

#include <mutex>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "batch/PathUtil.h"

namespace
{
std::mutex g_mutexModuleDir;

std::string& StoredModuleDir()
{
    static std::string s_strModuleDir;
    return s_strModuleDir;
}

std::string ExecutablePath()
{
#ifdef _WIN32
    std::vector<char> buffer(32768);
    DWORD nLength = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (nLength == 0 || nLength >= buffer.size())
        return std::string();
    return std::string(buffer.data(), nLength);
#else
    // readlink does not say whether it truncated: grow until the link fits.
    for (std::size_t nSize = 1024; nSize <= (1u << 20); nSize *= 4)
    {
        std::vector<char> buffer(nSize);
        ssize_t nLength = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (nLength < 0)
            return std::string();
        if (static_cast<std::size_t>(nLength) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(nLength));
    }
    return std::string();
#endif
}
}  // namespace

std::string GetModuleDir()
{
    std::lock_guard<std::mutex> lock(g_mutexModuleDir);
    std::string& strStored = StoredModuleDir();
    if (strStored.empty())
    {
        std::string strExe = ExecutablePath();
        std::string strName = PathFindFileName(strExe);
        // "/usr/bin/app" gives "/usr/bin/"; a path without folder gives "".
        strStored = strExe.substr(0, strExe.size() - strName.size());
    }
    return strStored;
}

std::string GetOutputDir()
{
    return GetModuleDir() + "Output";
}

void CreateOutputDir()
{
#ifdef _WIN32
    _mkdir(GetOutputDir().c_str());
#else
    mkdir(GetOutputDir().c_str(), 0777);
#endif
}
