// CVersionInfo: finds the program's version block in a file and reads the
// twelve texts out of it.
#include "ui/VersionInfo.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

const char* const s_pszKeys[CVersionInfo::FIELD_COUNT] = {
    "CompanyName", "FileDescription", "FileVersion", "InternalName",
    "LegalCopyright", "OriginalFileName", "ProductName", "ProductVersion",
    "Comments", "LegalTrademarks", "PrivateBuild", "SpecialBuild",
};

// A block longer than this is not ours; its texts are read no further.
const std::size_t MAX_BLOCK_SIZE = 16 * 1024;

struct FileCloser
{
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

bool EqualNoCase(const std::string& a, const char* b)
{
    std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
    {
        char ca = a[i], cb = b[i];
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    return true;
}

// Reads the file up to the end of the first marker and then the bytes that
// follow it (at most MAX_BLOCK_SIZE) into block. False when there is none.
// The search pattern is the program's own block, so no second copy of the
// marker exists in the executable to be found by mistake.
bool FindBlock(std::FILE* pFile, std::vector<char>& block)
{
    const char* pMarker = g_versionResource;
    const std::size_t nMarker = VERSION_MARKER_SIZE;

    // A window of the file: the tail of the previous chunk (a marker may
    // straddle two chunks) followed by the next chunk.
    const std::size_t nChunk = 64 * 1024;
    std::vector<char> window;
    window.reserve(nChunk + nMarker);
    std::vector<char> chunk(nChunk);
    for (;;)
    {
        std::size_t nRead = std::fread(chunk.data(), 1, nChunk, pFile);
        if (nRead == 0)
            return false;
        window.insert(window.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(nRead));
        if (window.size() >= nMarker)
        {
            for (std::size_t i = 0; i + nMarker <= window.size(); ++i)
            {
                if (window[i] == pMarker[0] && std::memcmp(&window[i], pMarker, nMarker) == 0)
                {
                    block.assign(window.begin() + static_cast<std::ptrdiff_t>(i + nMarker), window.end());
                    while (block.size() < MAX_BLOCK_SIZE)
                    {
                        nRead = std::fread(chunk.data(), 1, nChunk, pFile);
                        if (nRead == 0)
                            break;
                        block.insert(block.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(nRead));
                    }
                    if (block.size() > MAX_BLOCK_SIZE)
                        block.resize(MAX_BLOCK_SIZE);
                    return true;
                }
            }
            window.erase(window.begin(), window.end() - static_cast<std::ptrdiff_t>(nMarker - 1));
        }
    }
}

}  // namespace

const char* CVersionInfo::GetKeyName(int nIndex)
{
    return (nIndex >= 0 && nIndex < FIELD_COUNT) ? s_pszKeys[nIndex] : "";
}

void CVersionInfo::Clear()
{
    for (std::string& str : m_strFields)
        str.clear();
}

void CVersionInfo::SetField(int nIndex, std::string strText)
{
    if (nIndex >= 0 && nIndex < FIELD_COUNT)
        m_strFields[nIndex] = std::move(strText);
}

std::string CVersionInfo::GetField(int nIndex) const
{
    return (nIndex >= 0 && nIndex < FIELD_COUNT) ? m_strFields[nIndex] : std::string();
}

void CVersionInfo::Read(std::string strPath)
{
    Clear();

    std::vector<char> block;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(strPath.c_str(), "rb"));
        if (!file || !FindBlock(file.get(), block))
        {
            for (int i = 0; i < FIELD_COUNT; ++i)
                SetField(i, "-");
            return;
        }
    }

    // The "Key=Value" texts up to the empty one that ends the block (or up to
    // the last complete text of a block that was cut short).
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t nPos = 0;
    while (nPos < block.size())
    {
        const void* pEnd = std::memchr(&block[nPos], '\0', block.size() - nPos);
        if (!pEnd)
            break;
        std::size_t nLen = static_cast<std::size_t>(static_cast<const char*>(pEnd) - &block[nPos]);
        if (nLen == 0)
            break;
        std::string strEntry(&block[nPos], nLen);
        std::size_t nEq = strEntry.find('=');
        if (nEq != std::string::npos)
            entries.emplace_back(strEntry.substr(0, nEq), strEntry.substr(nEq + 1));
        nPos += nLen + 1;
    }

    // Keys match without regard to case, as the resource's key for index 5 is
    // spelled "OriginalFilename".
    for (int i = 0; i < FIELD_COUNT; ++i)
    {
        std::string strText = "-";
        for (const auto& entry : entries)
        {
            if (EqualNoCase(entry.first, s_pszKeys[i]))
            {
                strText = entry.second;
                break;
            }
        }
        SetField(i, strText);
    }
}
