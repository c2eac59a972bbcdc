// Temporary files beside their target, and the rename that replaces it.
#include "batch/TempFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "batch/PathUtil.h"

std::string CreateTempFile(const std::string& strDir, std::string& strError)
{
    // One counter for all threads of the process, atomic so that two threads never draw the same
    // value; together with the process id it keeps names of concurrent writers apart even before
    // the random part is counted.
    static std::atomic<unsigned> s_nCounter(0);
    // Each thread gets its own generator, seeded from the clock mixed with its thread id, so no
    // lock is needed around the draws.
    thread_local std::minstd_rand s_random(static_cast<unsigned>(
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        std::hash<std::thread::id>()(std::this_thread::get_id())));
#ifdef _WIN32
    const unsigned long nPid = GetCurrentProcessId();
#else
    const unsigned long nPid = static_cast<unsigned long>(getpid());
#endif
    // Only a name clash (EEXIST) leads to another try, with a new counter and random value; any
    // other failure ends at once.
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        // Short, so that it fits wherever the final name fits.
        char szName[64];
        std::snprintf(szName, sizeof(szName), ".pondglass-%lu-%u-%08x.tmp", nPid, s_nCounter++,
                      static_cast<unsigned>(s_random()));
        std::string strPath = PathCombine(strDir, szName);
        // "x" fails when the name exists, so two writers never share a file.
        std::FILE* pFile = std::fopen(strPath.c_str(), "wbx");
        if (pFile)
        {
            std::fclose(pFile);
            return strPath;
        }
        // EEXIST means the name is taken; anything else, such as a missing folder or no write
        // permission, would fail again on every name.
        if (errno != EEXIST)
        {
            strError = "cannot create a file in " + strDir + ": " + std::strerror(errno);
            return std::string();
        }
    }
    strError = "cannot create a temporary file in " + strDir;
    return std::string();
}

bool ReplaceFile(const std::string& strFrom, const std::string& strTo, std::string& strError)
{
#ifdef _WIN32
    if (!MoveFileExA(strFrom.c_str(), strTo.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        strError = "cannot replace " + strTo;
        return false;
    }
#else
    // The temporary file lies in the target's folder, so the rename stays on one file system.
    if (std::rename(strFrom.c_str(), strTo.c_str()) != 0)
    {
        strError = "cannot replace " + strTo + ": " + std::strerror(errno);
        return false;
    }
#endif
    return true;
}

std::string FolderOf(const std::string& strPath)
{
    std::string strDir = strPath.substr(0, strPath.size() - PathFindFileName(strPath).size());
    // "a/b.png" gives "a/"; "b.png" gives "", which becomes ".", so the temporary file goes to the
    // current folder.
    return strDir.empty() ? std::string(".") : strDir;
}

CTempFileGuard::~CTempFileGuard()
{
    // An empty path means Release was called and the file now is the target; a failed removal is
    // ignored.
    if (!m_strPath.empty())
        std::remove(m_strPath.c_str());
}
