// The profile file store. A file is read whole for each call; a write builds
// the new text and puts it in place through a temporary file and a rename, so
// a crash never leaves a half-written file.
#include "settings/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define PONDGLASS_ACCESS _access
#else
#include <sys/stat.h>
#include <unistd.h>
#define PONDGLASS_ACCESS access
#endif

#include "batch/TempFile.h"

namespace
{
const char* const DEFAULT_SECTION = "General";
// A profile file is a few hundred bytes; anything past this is not one, and
// is neither read nor rewritten.
const long MAX_FILE_SIZE = 16L * 1024 * 1024;

#ifdef _WIN32
const char* const NATIVE_EOL = "\r\n";
#else
const char* const NATIVE_EOL = "\n";
#endif

struct CFileCloser
{
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
typedef std::unique_ptr<std::FILE, CFileCloser> CFilePtr;

enum LOAD_RESULT { LOAD_OK, LOAD_MISSING, LOAD_FAILED };

const char* DefaultSection(const char* pszSection)
{
    return (pszSection == nullptr || pszSection[0] == '\0') ? DEFAULT_SECTION : pszSection;
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

std::string Trim(const std::string& str)
{
    std::size_t nBegin = 0;
    std::size_t nEnd = str.size();
    while (nBegin < nEnd && IsBlank(str[nBegin]))
        ++nBegin;
    while (nEnd > nBegin && IsBlank(str[nEnd - 1]))
        --nEnd;
    return str.substr(nBegin, nEnd - nBegin);
}

char LowerAscii(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// The file as lines, without their line ends.
struct CProfileText
{
    std::string strBom;          // a UTF-8 byte-order mark, kept when writing
    std::string strEol = NATIVE_EOL;  // the line end of the file's first line
    std::vector<std::string> lines;
};

LOAD_RESULT LoadText(const std::string& strPath, CProfileText& text)
{
    CFilePtr pFile(std::fopen(strPath.c_str(), "rb"));
    if (!pFile)
        return errno == ENOENT ? LOAD_MISSING : LOAD_FAILED;

    std::string strData;
    char buffer[8192];
    for (;;)
    {
        std::size_t nRead = std::fread(buffer, 1, sizeof(buffer), pFile.get());
        strData.append(buffer, nRead);
        if (strData.size() > static_cast<std::size_t>(MAX_FILE_SIZE))
            return LOAD_FAILED;
        if (nRead < sizeof(buffer))
            break;
    }
    if (std::ferror(pFile.get()))
        return LOAD_FAILED;  // a folder of that name, or a read error

    std::size_t nPos = 0;
    if (strData.compare(0, 3, "\xEF\xBB\xBF") == 0)
    {
        text.strBom = strData.substr(0, 3);
        nPos = 3;
    }
    bool bFirst = true;
    while (nPos < strData.size())
    {
        std::size_t nEnd = strData.find('\n', nPos);
        std::string strLine = strData.substr(nPos, nEnd == std::string::npos ? std::string::npos : nEnd - nPos);
        bool bCR = !strLine.empty() && strLine.back() == '\r';
        if (bCR)
            strLine.pop_back();
        if (bFirst && nEnd != std::string::npos)
        {
            text.strEol = bCR ? "\r\n" : "\n";
            bFirst = false;
        }
        text.lines.push_back(strLine);
        if (nEnd == std::string::npos)
            break;
        nPos = nEnd + 1;
    }
    return LOAD_OK;
}

// "[Name]" gives true and the trimmed name (up to the last ']', or to the end
// of the line when there is none).
bool ParseSectionLine(const std::string& strLine, std::string& strName)
{
    std::string strTrimmed = Trim(strLine);
    if (strTrimmed.empty() || strTrimmed[0] != '[')
        return false;
    std::size_t nClose = strTrimmed.rfind(']');
    if (nClose == std::string::npos || nClose == 0)
        nClose = strTrimmed.size();
    strName = Trim(strTrimmed.substr(1, nClose - 1));
    return true;
}

// "Key=Value" gives true with both trimmed; comment lines (';') and lines
// without '=' are not keys.
bool ParseKeyLine(const std::string& strLine, std::string& strKey, std::string& strValue)
{
    std::string strTrimmed = Trim(strLine);
    if (strTrimmed.empty() || strTrimmed[0] == ';')
        return false;
    std::size_t nEq = strTrimmed.find('=');
    if (nEq == std::string::npos)
        return false;
    strKey = Trim(strTrimmed.substr(0, nEq));
    strValue = Trim(strTrimmed.substr(nEq + 1));
    return true;
}

// Index of the first header line of the section, or npos.
std::size_t FindSection(const CProfileText& text, const std::string& strSection)
{
    std::string strName;
    for (std::size_t i = 0; i < text.lines.size(); ++i)
    {
        if (ParseSectionLine(text.lines[i], strName) && EqualNoCase(strName, strSection))
            return i;
    }
    return std::string::npos;
}

// Index of the key's line in the section that starts at nSection, or npos.
// nEndOfSection receives the index after the section's last non-blank line.
std::size_t FindKey(const CProfileText& text, std::size_t nSection, const std::string& strKey, std::string* pValue,
                    std::size_t* pEndOfSection)
{
    std::size_t nEnd = nSection + 1;
    std::size_t nFound = std::string::npos;
    std::string strName, strLineKey, strLineValue;
    for (std::size_t i = nSection + 1; i < text.lines.size(); ++i)
    {
        if (ParseSectionLine(text.lines[i], strName))
            break;
        if (!Trim(text.lines[i]).empty())
            nEnd = i + 1;
        if (nFound == std::string::npos && ParseKeyLine(text.lines[i], strLineKey, strLineValue) &&
            EqualNoCase(strLineKey, strKey))
        {
            nFound = i;
            if (pValue)
                *pValue = strLineValue;
            if (!pEndOfSection)
                break;
        }
    }
    if (pEndOfSection)
        *pEndOfSection = nEnd;
    return nFound;
}

bool SaveText(const std::string& strPath, const CProfileText& text)
{
    std::string strData = text.strBom;
    for (const std::string& strLine : text.lines)
    {
        strData += strLine;
        strData += text.strEol;
    }

    std::string strError;
    std::string strTemp = CreateTempFile(FolderOf(strPath), strError);
    if (strTemp.empty())
        return false;
    CTempFileGuard guard(strTemp);
    {
        CFilePtr pFile(std::fopen(strTemp.c_str(), "wb"));
        if (!pFile)
            return false;
        if (std::fwrite(strData.data(), 1, strData.size(), pFile.get()) != strData.size())
            return false;
        if (std::fflush(pFile.get()) != 0)
            return false;
#ifndef _WIN32
        // On disk before the rename, so a power cut leaves the old file or the
        // new one, never an empty one.
        if (fsync(fileno(pFile.get())) != 0)
            return false;
#endif
        if (std::fclose(pFile.release()) != 0)
            return false;
    }
#ifndef _WIN32
    struct stat st;
    if (stat(strPath.c_str(), &st) == 0)
        chmod(strTemp.c_str(), st.st_mode & 07777);  // keep the old file's permissions
#endif
    if (!ReplaceFile(strTemp, strPath, strError))
        return false;
    guard.Release();
    return true;
}

// The path that a write replaces: the target of a symbolic link, so that a
// linked "Config.ini" is updated rather than replaced by a plain file.
std::string WriteTarget(const std::string& strPath)
{
#ifndef _WIN32
    std::string strTarget = strPath;
    for (int nHop = 0; nHop < 40; ++nHop)
    {
        struct stat st;
        if (lstat(strTarget.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return strTarget;
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1);
        ssize_t nLength = readlink(strTarget.c_str(), buffer.data(), buffer.size());
        if (nLength < 0 || static_cast<std::size_t>(nLength) >= buffer.size())
            return strTarget;
        std::string strLink(buffer.data(), static_cast<std::size_t>(nLength));
        if (strLink.empty())
            return strTarget;
        strTarget = strLink[0] == '/' ? strLink : FolderOf(strTarget) + strLink;
    }
    return strTarget;
#else
    return strPath;
#endif
}
}  // namespace

CIniFile::CIniFile(const std::string& strFileName)
{
    SetFileName(strFileName);
}

void CIniFile::SetFileName(const std::string& strFileName)
{
    m_strFileName = strFileName;
}

bool CIniFile::WriteString(const char* pszSection, const char* pszKey, std::string strValue, bool bEscapeLF)
{
    if (bEscapeLF)
    {
        std::string strEscaped;
        for (std::size_t i = 0; i < strValue.size(); ++i)
        {
            if (strValue[i] == '\r' && i + 1 < strValue.size() && strValue[i + 1] == '\n')
            {
                strEscaped += "___LF___";
                ++i;
            }
            else
            {
                strEscaped += strValue[i];
            }
        }
        strValue.swap(strEscaped);
    }
    const std::string strSection = DefaultSection(pszSection);
    if (pszKey == nullptr || pszKey[0] == '\0' || m_strFileName.empty())
        return false;
    const std::string strKey = Trim(pszKey);

    const std::string strTarget = WriteTarget(m_strFileName);
    CProfileText text;
    LOAD_RESULT nLoad = LoadText(strTarget, text);
    if (nLoad == LOAD_FAILED)
        return false;  // never replace a file that could not be read
    if (nLoad == LOAD_OK && PONDGLASS_ACCESS(strTarget.c_str(), 2 /* W_OK */) != 0)
        return false;  // a read-only file stays read-only

    const std::string strLine = strKey + "=" + strValue;
    std::size_t nSection = FindSection(text, strSection);
    if (nSection == std::string::npos)
    {
        if (!text.lines.empty() && !Trim(text.lines.back()).empty())
            text.lines.push_back(std::string());
        text.lines.push_back("[" + strSection + "]");
        text.lines.push_back(strLine);
    }
    else
    {
        std::size_t nEndOfSection = 0;
        std::size_t nKey = FindKey(text, nSection, strKey, nullptr, &nEndOfSection);
        if (nKey != std::string::npos)
        {
            // Keep the key's spelling as it stands in the file.
            std::string strOldKey, strOldValue;
            ParseKeyLine(text.lines[nKey], strOldKey, strOldValue);
            text.lines[nKey] = strOldKey + "=" + strValue;
        }
        else
        {
            text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(nEndOfSection), strLine);
        }
    }
    return SaveText(strTarget, text);
}

bool CIniFile::WriteInt(const char* pszSection, const char* pszKey, std::int32_t nValue)
{
    char szValue[16];
    std::snprintf(szValue, sizeof(szValue), "%d", static_cast<int>(nValue));
    return WriteString(DefaultSection(pszSection), pszKey, szValue, false);
}

bool CIniFile::GetString(const char* pszSection, const char* pszKey, std::string& strValue)
{
    if (pszKey == nullptr || m_strFileName.empty())
        return false;
    CProfileText text;
    if (LoadText(m_strFileName, text) != LOAD_OK)
        return false;
    std::size_t nSection = FindSection(text, DefaultSection(pszSection));
    if (nSection == std::string::npos)
        return false;
    std::string strFound;
    if (FindKey(text, nSection, Trim(pszKey), &strFound, nullptr) == std::string::npos)
        return false;
    if (strFound.size() >= 2 && (strFound[0] == '"' || strFound[0] == '\'') && strFound.back() == strFound[0])
        strFound = strFound.substr(1, strFound.size() - 2);
    strValue = strFound;
    return true;
}

std::int32_t CIniFile::GetInt(const char* pszSection, const char* pszKey, std::int32_t nDefault)
{
    std::string strValue;
    if (!GetString(pszSection, pszKey, strValue) || strValue.empty())
        return nDefault;
    return ParseInt(strValue);
}

void CIniFile::ExchangeInt(bool bSave, const char* pszSection, const char* pszKey, std::int32_t& nValue)
{
    if (bSave)
        WriteInt(pszSection, pszKey, nValue);
    else
        nValue = GetInt(pszSection, pszKey, nValue);
}

std::int32_t CIniFile::ParseInt(const std::string& strValue)
{
    std::size_t i = 0;
    while (i < strValue.size() && IsBlank(strValue[i]))
        ++i;
    bool bNegative = false;
    if (i < strValue.size() && (strValue[i] == '-' || strValue[i] == '+'))
    {
        bNegative = strValue[i] == '-';
        ++i;
    }
    unsigned nBase = 10;
    if (i + 1 < strValue.size() && strValue[i] == '0')
    {
        char chPrefix = LowerAscii(strValue[i + 1]);
        if (chPrefix == 'x')
            nBase = 16;
        else if (chPrefix == 'o')
            nBase = 8;
        else if (chPrefix == 'b')
            nBase = 2;
        if (nBase != 10)
            i += 2;
    }
    // Unsigned arithmetic: "99999999999" wraps instead of overflowing.
    std::uint32_t nResult = 0;
    for (; i < strValue.size(); ++i)
    {
        char ch = LowerAscii(strValue[i]);
        unsigned nDigit;
        if (ch >= '0' && ch <= '9')
            nDigit = static_cast<unsigned>(ch - '0');
        else if (ch >= 'a' && ch <= 'f')
            nDigit = static_cast<unsigned>(ch - 'a' + 10);
        else
            break;
        if (nDigit >= nBase)
            break;
        nResult = nResult * nBase + nDigit;
    }
    if (bNegative)
        nResult = 0u - nResult;
    // Two's complement reading of the 32 bits, without implementation-defined
    // conversion.
    return nResult <= 0x7FFFFFFFu ? static_cast<std::int32_t>(nResult)
                                  : -static_cast<std::int32_t>(~nResult) - 1;
}
