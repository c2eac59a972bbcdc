// Writing a file safely: create a temporary file of a name of its own beside
// the target, fill it, then rename it over the target. A failure at any step
// leaves the target as it was.
#pragma once

#include <string>

// Creates a new, empty file with a fresh name in strDir (created exclusively,
// with the usual permissions: 0666 less the umask) and returns its path.
// Empty on failure, with the reason in strError.
std::string CreateTempFile(const std::string& strDir, std::string& strError);

// Renames strFrom over strTo, replacing an existing file.
bool ReplaceFile(const std::string& strFrom, const std::string& strTo, std::string& strError);

// The folder part of a path, with its trailing separator ("a/b.png" gives
// "a/"); "." for a bare file name.
std::string FolderOf(const std::string& strPath);

// Removes the temporary file when it goes out of scope, unless released.
class CTempFileGuard
{
public:
    explicit CTempFileGuard(const std::string& strPath) : m_strPath(strPath) {}
    ~CTempFileGuard();
    CTempFileGuard(const CTempFileGuard&) = delete;
    CTempFileGuard& operator=(const CTempFileGuard&) = delete;
    void Release() { m_strPath.clear(); }

private:
    std::string m_strPath;
};
