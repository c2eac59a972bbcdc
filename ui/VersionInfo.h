// CVersionInfo: the twelve version texts (company, description, version,
// copyright, ...) of a program file. The program carries them in a marked
// block of its executable (VersionResource.cpp); Read finds that block by
// reading the file at the given path. A text that cannot be read is "-".
#pragma once

#include <cstddef>
#include <string>

class CVersionInfo
{
public:
    enum
    {
        COMPANY_NAME,
        FILE_DESCRIPTION,
        FILE_VERSION,
        INTERNAL_NAME,
        LEGAL_COPYRIGHT,
        ORIGINAL_FILE_NAME,
        PRODUCT_NAME,
        PRODUCT_VERSION,
        COMMENTS,
        LEGAL_TRADEMARKS,
        PRIVATE_BUILD,
        SPECIAL_BUILD,
        FIELD_COUNT
    };

    CVersionInfo() = default;
    virtual ~CVersionInfo() = default;

    void Clear();
    // Fills all twelve fields from the version block of the file; a file that
    // cannot be opened or holds no block gives "-" in every field, a key the
    // block lacks gives "-" in that field alone.
    void Read(std::string strPath);
    // Index outside 0..11: nothing is stored.
    void SetField(int nIndex, std::string strText);

    std::string GetField(int nIndex) const;
    std::string GetFileVersion() const { return m_strFields[FILE_VERSION]; }
    std::string GetLegalCopyright() const { return m_strFields[LEGAL_COPYRIGHT]; }

    // The key names, index 0..11 ("CompanyName", ..., "OriginalFileName", ...).
    static const char* GetKeyName(int nIndex);

private:
    std::string m_strFields[FIELD_COUNT];
};

// The version block of this program: the marker "PONDGLASS-VERSIONINFO", a
// NUL, then "Key=Value" texts each ended by a NUL, then one more NUL.
extern const char g_versionResource[];
extern const std::size_t g_versionResource_size;
// Length of the marker including its NUL.
const std::size_t VERSION_MARKER_SIZE = 22;
