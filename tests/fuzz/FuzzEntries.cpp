// The fuzzing entry points; see FuzzEntries.h.
#include "FuzzEntries.h"

#include "../common/PngChunks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "batch/BatchJob.h"
#include "batch/PathUtil.h"
#include "codecs/CodecList.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "codecs/ReadStream.h"
#include "core/Dib.h"
#include "core/ReflectionEffect.h"
#include "settings/IniFile.h"

namespace fuzz
{

const CEntry g_entries[4] = {
    {"png", PngRead},
    {"jpeg", JpegRead},
    {"ini", IniFile},
    {"outname", OutputName},
};

void FuzzFail(const char* pszWhat)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", pszWhat);
    std::fflush(stderr);
    std::abort();
}

namespace
{

// A folder of this process for the files of the entry points, in memory
// where the machine has /dev/shm; removed when the process ends.
class CScratch
{
public:
    CScratch()
    {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::exists("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path(ec);
        m_path = base / ("pondglass-fuzz-" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(m_path, ec);
    }
    ~CScratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const char* pszName) const { return (m_path / pszName).string(); }
    std::string Folder() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

CScratch& Scratch()
{
    static CScratch s_scratch;
    return s_scratch;
}

bool WriteFile(const std::string& strPath, const std::uint8_t* pData, std::size_t nSize)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        return false;
    const bool bOk = (nSize == 0 || std::fwrite(pData, 1, nSize, pFile) == nSize);
    return std::fclose(pFile) == 0 && bOk;
}

// Reads every pixel byte, so that a row the decoder left unset or a block
// smaller than the picture shows up under the sanitizers.
unsigned TouchPixels(const CDib& dib)
{
    unsigned nSum = 0;
    const std::size_t nRowBytes = static_cast<std::size_t>(dib.m_nWidth) * 3;
    for (std::int32_t y = 0; y < dib.m_nHeight; ++y)
    {
        const std::uint8_t* pRow = dib.Row(y);
        for (std::size_t i = 0; i < nRowBytes; ++i)
            nSum += pRow[i];
    }
    return nSum;
}

// Checks a decoded picture and, when it is small, renders it with two sets of
// settings: odd sizes (one row, one column) reach the renderer this way.
void CheckDecoded(const CDib& dib, std::uint8_t nSeed)
{
    if (dib.IsEmpty() || dib.m_nBitCount != 24 || dib.m_nWidth <= 0 || dib.m_nHeight <= 0)
        FuzzFail("a successful read gave no 24-bit picture");
    if (dib.m_nStride < dib.m_nWidth * 3)
        FuzzFail("rows shorter than the picture");
    volatile unsigned nSum = TouchPixels(dib);
    (void)nSum;

    if (static_cast<std::int64_t>(dib.m_nWidth) * dib.m_nHeight > 64 * 1024)
        return;
    CReflectionEffect effect;
    effect.OutputMode = nSeed % 3;
    effect.BlurMode = (nSeed >> 2) & 1;
    effect.HeightUnit = (nSeed >> 3) & 1;
    effect.Height = effect.HeightUnit == CReflectionEffect::HEIGHT_PERCENT ? 100 : 2 + (nSeed >> 4);
    effect.Distance = nSeed & 7;
    CDib dibOut;
    if (effect.Apply(dib, dibOut, nullptr))
    {
        if (dibOut.IsEmpty() || dibOut.m_nWidth != dib.m_nWidth || dibOut.m_nHeight <= dib.m_nHeight)
            FuzzFail("the rendering has the wrong size");
    }
}

}  // namespace

namespace
{

using pngchunks::MendPngCrcs;

void DecodePng(const std::uint8_t* pData, std::size_t nSize)
{
    CDib dib;
    std::string strError;
    try
    {
        CMemReadStream stream(pData, nSize);
        if (CPngCodec::ReadPngStream(dib, stream, strError))
            CheckDecoded(dib, nSize != 0 ? pData[nSize - 1] : 0);
    }
    catch (const CEndOfFileException&)
    {
    }
    catch (const std::bad_alloc&)
    {
    }
}

// Under libFuzzer, pictures declared larger than this are left to the
// hostile-file tests: the readers make room for the whole picture before its
// data is read, and fuzzing at a few inputs a second finds little. The replay
// test runs them all.
const std::uint64_t MAX_FUZZ_PIXELS = std::uint64_t(1) << 20;
#ifdef PONDGLASS_FUZZ_ENTRY
const bool g_bFuzzing = true;
#else
const bool g_bFuzzing = false;
#endif

std::uint32_t BE32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool PngDeclaresHuge(const std::uint8_t* pData, std::size_t nSize)
{
    // Signature, length, "IHDR", width, height.
    if (nSize < 24 || std::memcmp(pData + 12, "IHDR", 4) != 0)
        return false;
    return std::uint64_t(BE32(pData + 16)) * BE32(pData + 20) > MAX_FUZZ_PIXELS;
}

// Any start-of-frame marker whose height x width is larger.
bool JpegDeclaresHuge(const std::uint8_t* pData, std::size_t nSize)
{
    for (std::size_t i = 0; i + 9 <= nSize; ++i)
    {
        if (pData[i] != 0xFF || pData[i + 1] < 0xC0 || pData[i + 1] > 0xCF || pData[i + 1] == 0xC4 ||
            pData[i + 1] == 0xC8 || pData[i + 1] == 0xCC)
            continue;
        const std::uint64_t nHeight = (pData[i + 5] << 8) | pData[i + 6];
        const std::uint64_t nWidth = (pData[i + 7] << 8) | pData[i + 8];
        if (nHeight * nWidth > MAX_FUZZ_PIXELS)
            return true;
    }
    return false;
}

}  // namespace

int PngRead(const std::uint8_t* pData, std::size_t nSize)
{
    if (g_bFuzzing && PngDeclaresHuge(pData, nSize))
        return 0;
    DecodePng(pData, nSize);
    std::vector<std::uint8_t> mended(pData, pData + nSize);
    if (MendPngCrcs(mended))
        DecodePng(mended.data(), mended.size());
    return 0;
}

int JpegRead(const std::uint8_t* pData, std::size_t nSize)
{
    if (g_bFuzzing && JpegDeclaresHuge(pData, nSize))
        return 0;
    const std::string strPath = Scratch().File("input.jpg");
    if (!WriteFile(strPath, pData, nSize))
        FuzzFail("cannot write the input file");
    CDib dib;
    CJpegCodec codec;
    try
    {
        if (codec.Read(dib, strPath))
            CheckDecoded(dib, nSize != 0 ? pData[nSize - 1] : 0);
        else if (codec.m_strError.empty() && !dib.IsEmpty())
            FuzzFail("a failed read without a reason");
    }
    catch (const std::bad_alloc&)
    {
    }
    return 0;
}

namespace
{

// Splits the input at its first 0 byte: the file text before it, the
// parameters after it (section, key and value, separated by 0 bytes too).
std::vector<std::string> SplitAtZero(const std::uint8_t* pData, std::size_t nSize)
{
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < nSize; ++i)
    {
        if (pData[i] == 0 && parts.size() < 4)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(pData[i]);
    }
    return parts;
}

bool HasAny(const std::string& str, const char* pszChars)
{
    return str.find_first_of(pszChars, 0, std::strlen(pszChars)) != std::string::npos;
}

bool IsBlankChar(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

// A name that the file format can hold and give back: one line, no '=',
// not a comment or section header, no blanks at either end.
bool IsPlainName(const std::string& str)
{
    if (str.empty() || IsBlankChar(str.front()) || IsBlankChar(str.back()))
        return false;
    if (str[0] == ';' || str[0] == '[')
        return false;
    return !HasAny(str, "=\r\n[]") && str.find('\0') == std::string::npos;
}

// A value that reads back unchanged: one line, no blanks at either end, not
// wrapped in a pair of quotes.
bool IsPlainValue(const std::string& str)
{
    if (HasAny(str, "\r\n") || str.find('\0') != std::string::npos)
        return false;
    if (!str.empty() && (IsBlankChar(str.front()) || IsBlankChar(str.back())))
        return false;
    if (str.size() >= 2 && (str[0] == '"' || str[0] == '\'') && str.back() == str[0])
        return false;
    return true;
}

std::string LowerAscii(std::string str)
{
    for (char& ch : str)
    {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return str;
}

// Everything in the scratch folder except the profile file and the JPEG
// input of the other entry point.
bool StrayFiles(const std::string& strFolder)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder, ec))
    {
        const std::string strName = entry.path().filename().string();
        if (strName != "Config.ini" && strName != "input.jpg")
            return true;
    }
    return false;
}

}  // namespace

int IniFile(const std::uint8_t* pData, std::size_t nSize)
{
    std::vector<std::string> parts = SplitAtZero(pData, nSize);
    parts.resize(4);
    const std::string strPath = Scratch().File("Config.ini");
    if (!WriteFile(strPath, reinterpret_cast<const std::uint8_t*>(parts[0].data()), parts[0].size()))
        FuzzFail("cannot write the profile file");

    CIniFile ini(strPath);
    static const char* const s_keys[] = {"BGColor", "Height", "HeightUnit", "AlphaBegin", "AlphaEnd",
                                         "Distance", "BlurMode", "OutputMode", "JpegQuality"};
    volatile std::int32_t nSum = 0;
    for (const char* pszKey : s_keys)
        nSum = nSum + ini.GetInt("General", pszKey, 7);
    nSum = nSum + ini.GetInt(parts[1].c_str(), parts[2].c_str(), 7);
    std::string strValue;
    ini.GetString(parts[1].c_str(), parts[2].c_str(), strValue);

    // An integer written into the default section reads back.
    const std::int32_t nWritten = static_cast<std::int32_t>(parts[0].size() * 2654435761u);
    if (!ini.WriteInt(nullptr, "Height", nWritten))
        FuzzFail("WriteInt failed on a writable file");
    if (ini.GetInt("General", "height", 0) != nWritten)
        FuzzFail("an integer written does not read back");

    // A string under names from the input reads back, and the integer stays.
    const std::string& strSection = parts[1];
    const std::string& strKey = parts[2];
    const std::string& strText = parts[3];
    if ((strSection.empty() || IsPlainName(strSection)) && IsPlainName(strKey))
    {
        const bool bWrote = ini.WriteString(strSection.c_str(), strKey.c_str(), strText, true);
        if (!bWrote)
            FuzzFail("WriteString failed on a writable file");
        std::string strExpected;
        for (std::size_t i = 0; i < strText.size(); ++i)
        {
            if (strText[i] == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n')
            {
                strExpected += "___LF___";
                ++i;
            }
            else
            {
                strExpected += strText[i];
            }
        }
        if (IsPlainValue(strExpected))
        {
            std::string strRead;
            if (!ini.GetString(strSection.c_str(), strKey.c_str(), strRead) || strRead != strExpected)
                FuzzFail("a string written does not read back");
        }
        const bool bSameKey = LowerAscii(strSection.empty() ? "General" : strSection) == "general" &&
                              LowerAscii(strKey) == "height";
        if (!bSameKey && IsPlainValue(strExpected) && ini.GetInt("General", "Height", 0) != nWritten)
            FuzzFail("a second write changed another key");
    }
    if (StrayFiles(Scratch().Folder()))
        FuzzFail("a temporary file was left behind");
    return 0;
}

int OutputName(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 1)
        return 0;
    const int nMode = pData[0] % 4;  // 3 names no format: the name still gets ".png"
    static const char* const s_dirs[] = {"/srv/pond/Output/", "/srv/pond/Output", "Output", "Out\\put\\"};
    const std::string strDir = s_dirs[(pData[0] >> 2) % 4];
    const std::string strInput(reinterpret_cast<const char*>(pData + 1), nSize - 1);

    const std::string strOutput = CBatchJob::MakeOutputPath(strDir, strInput, nMode);
    const char* pszExt = nMode == CReflectionEffect::OUTPUT_JPEG ? ".jpg" : ".png";
    if (strOutput.size() < 4 || strOutput.compare(strOutput.size() - 4, 4, pszExt) != 0)
        FuzzFail("the output name lacks the format's extension");

    CCodecList codecs;
    codecs.AddCodec(new CPngCodec);
    codecs.AddCodec(new CJpegCodec);
    if (codecs.FindCodec(strInput) == nullptr)
        return 0;

    // A file the job would read: its output lies directly in the folder and
    // keeps the input's name up to its extension.
    std::string strPrefix = strDir;
    if (!IsPathSeparator(strPrefix.back()))
        strPrefix += '/';
    if (strOutput.compare(0, strPrefix.size(), strPrefix) != 0)
        FuzzFail("the output lies outside the Output folder");
    const std::string strName = strOutput.substr(strPrefix.size());
    for (char ch : strName)
    {
        if (IsPathSeparator(ch))
            FuzzFail("the output name holds a folder");
    }
    const std::string strStem = strName.substr(0, strName.size() - 4);
    const std::string strInputName = PathFindFileName(strInput);
    const std::string strInputStem = PathRemoveExtension(strInputName);
    if (strStem != strInputStem)
        FuzzFail("the output name does not keep the input's name");
    return 0;
}

}  // namespace fuzz
