// Helpers of the batch, settings and command-line tests: temporary folders
// and small pictures on disk.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Dib.h"

extern const unsigned char g_resSAMPLE[];
extern const std::size_t g_resSAMPLE_size;

namespace testutil
{

// A fresh folder under the system's temporary folder, removed with its
// content at the end of the test.
class CTempDir
{
public:
    CTempDir()
    {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "pondglass-test-XXXXXX").string();
        char* psz = mkdtemp(&strTemplate[0]);
        m_strPath = psz ? std::string(psz) : std::string();
    }
    ~CTempDir()
    {
        std::error_code ec;
        // Give back write permission first, so read-only test folders go too.
        std::filesystem::permissions(m_strPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_strPath, ec);
    }
    const std::string& Path() const { return m_strPath; }
    std::string operator/(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

inline std::string ReadBytes(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& strPath, const std::string& strData)
{
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    file.write(strData.data(), static_cast<std::streamsize>(strData.size()));
}

inline std::string SampleBytes()
{
    return std::string(reinterpret_cast<const char*>(g_resSAMPLE), g_resSAMPLE_size);
}

// The built-in 180 x 144 sample photo as a PNG file.
inline void WriteSamplePng(const std::string& strPath)
{
    WriteBytes(strPath, SampleBytes());
}

// A w x h picture of a gradient (seeded so that two pictures differ), written
// as PNG or JPEG by the path's extension. False when it cannot be written.
inline bool WritePicture(const std::string& strPath, int nWidth, int nHeight, int nSeed = 0)
{
    CDib dib;
    if (!dib.Create(nWidth, nHeight, 24))
        return false;
    for (int y = 0; y < nHeight; ++y)
    {
        std::uint8_t* pRow = dib.Row(y);
        for (int x = 0; x < nWidth; ++x)
        {
            pRow[3 * x + 0] = static_cast<std::uint8_t>(x * 7 + nSeed);
            pRow[3 * x + 1] = static_cast<std::uint8_t>(y * 5 + nSeed * 3);
            pRow[3 * x + 2] = static_cast<std::uint8_t>((x + y) * 3 + nSeed * 11);
        }
    }
    std::string strExt = std::filesystem::path(strPath).extension().string();
    for (char& ch : strExt)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (strExt == ".jpg" || strExt == ".jpeg")
    {
        CJpegCodec codec;
        return codec.Write(dib, strPath);
    }
    CPngCodec codec;
    return codec.Write(dib, strPath);
}

// Width and height of a PNG or JPEG file; (-1, -1) when it cannot be read.
inline std::pair<int, int> PictureSize(const std::string& strPath)
{
    CDib dib;
    std::string strExt = std::filesystem::path(strPath).extension().string();
    bool bRead;
    try
    {
        if (strExt == ".jpg")
        {
            CJpegCodec codec;
            bRead = codec.Read(dib, strPath);
        }
        else
        {
            CPngCodec codec;
            bRead = codec.Read(dib, strPath);
        }
    }
    catch (...)
    {
        bRead = false;
    }
    if (!bRead)
        return {-1, -1};
    return {dib.m_nWidth, dib.m_nHeight};
}

// Names in a folder, sorted, hidden files included.
inline std::string ListDir(const std::string& strDir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(strDir, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string strList;
    for (const std::string& strName : names)
        strList += (strList.empty() ? "" : " ") + strName;
    return strList;
}

}  // namespace testutil
