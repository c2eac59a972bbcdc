// CIniFile: typed reads and writes of single values in one profile (.ini)
// file: "[Section]" header lines and "Key=Value" lines below them. Every call
// goes to the file; nothing is cached.
#pragma once

#include <cstdint>
#include <string>

class CIniFile
{
public:
    CIniFile() = default;
    explicit CIniFile(const std::string& strFileName);
    virtual ~CIniFile() = default;

    void SetFileName(const std::string& strFileName);
    const std::string& GetFileName() const { return m_strFileName; }

    // Writes Key=Value into the section, replacing the key's value in place
    // and creating the file, the section and the key when missing. Other
    // sections, keys and comments stay as they were. A null or empty section
    // means "General". With bEscapeLF each CR LF in the value becomes
    // "___LF___". False when the file cannot be written (it is left as it
    // was).
    bool WriteString(const char* pszSection, const char* pszKey, std::string strValue, bool bEscapeLF = false);
    // Writes the value in decimal ("-5", "0").
    bool WriteInt(const char* pszSection, const char* pszKey, std::int32_t nValue);
    // The key's value read as an integer, or nDefault when the file, the
    // section or the key is missing or the value is empty. Never creates
    // the file.
    std::int32_t GetInt(const char* pszSection, const char* pszKey, std::int32_t nDefault);
    // Saves the variable (bSave) or loads it, keeping its value when the key
    // is missing.
    void ExchangeInt(bool bSave, const char* pszSection, const char* pszKey, std::int32_t& nValue);

    // The key's value (white space around it and one pair of enclosing
    // quotes removed). False when the file, the section or the key is missing.
    bool GetString(const char* pszSection, const char* pszKey, std::string& strValue);

    // The integer reading of a profile value: leading white space, an optional
    // sign, then decimal digits, or hexadecimal after "0x", octal after "0o",
    // binary after "0b"; reading stops at the first other character. No digits
    // read as 0. Values beyond 32 bits wrap around, as in the platform's
    // profile functions.
    static std::int32_t ParseInt(const std::string& strValue);

    std::string m_strFileName;
};
