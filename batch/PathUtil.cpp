// Path helpers: file name, extension, joining. No length limit.
#include "batch/PathUtil.h"

bool IsPathSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}

// Offset of the file-name part in strPath.
static std::size_t FileNameOffset(const std::string& strPath)
{
    std::size_t nStart = 0;
    for (std::size_t i = 0; i + 1 < strPath.size(); ++i)
    {
        // A separator counts only when a name follows it ("a/b/" names "b/").
        if (IsPathSeparator(strPath[i]) && !IsPathSeparator(strPath[i + 1]))
            nStart = i + 1;
    }
    return nStart;
}

// Offset of the extension's dot, or npos.
static std::size_t ExtensionOffset(const std::string& strPath)
{
    std::size_t nStart = FileNameOffset(strPath);
    std::size_t nDot = strPath.rfind('.');
    if (nDot == std::string::npos || nDot < nStart)
        return std::string::npos;
    return nDot;
}

std::string PathFindExtension(const std::string& strPath)
{
    std::size_t nDot = ExtensionOffset(strPath);
    return nDot == std::string::npos ? std::string() : strPath.substr(nDot);
}

std::string PathFindFileName(const std::string& strPath)
{
    return strPath.substr(FileNameOffset(strPath));
}

std::string PathCombine(const std::string& strDir, const std::string& strFile)
{
    if (strDir.empty())
        return strFile;
    if (strFile.empty())
        return strDir;
    if (IsPathSeparator(strFile[0]))
        return strFile;
    if (IsPathSeparator(strDir.back()))
        return strDir + strFile;
    return strDir + '/' + strFile;
}

std::string PathRemoveExtension(const std::string& strPath)
{
    std::size_t nDot = ExtensionOffset(strPath);
    return nDot == std::string::npos ? strPath : strPath.substr(0, nDot);
}
