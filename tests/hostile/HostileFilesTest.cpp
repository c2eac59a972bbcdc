// Hostile and odd files: each is fed to its reader and to pondglass-cli as a
// real process. Every one must end cleanly (the reader's result and text, the
// converter's exit status and message), within a memory bound, without
// leaving a temporary file or touching an existing one. Also faults while
// writing: a full disk, an Output folder that goes away during a batch, and
// an output name that is taken by a folder.
//
// The files are made here (zlib, libpng's CRC, the codecs' own writers)
// rather than kept as blobs.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "batch/BatchJob.h"
#include "batch/BatchTestUtil.h"
#include "codecs/ImageCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "codecs/ReadStream.h"
#include "core/Dib.h"
#include "core/ReflectionEffect.h"

using testutil::CTempDir;
using testutil::ListDir;
using testutil::ReadBytes;
using testutil::WriteBytes;
using testutil::WritePicture;

namespace
{

#if defined(__SANITIZE_ADDRESS__)
#define PONDGLASS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PONDGLASS_ASAN 1
#endif
#endif

// Peak memory of the converter on a file it refuses or on a small picture:
// the program itself, the libraries and one small picture. The sanitizers'
// shadow memory and quarantine come on top in the sanitizer build.
#ifdef PONDGLASS_ASAN
const long MAX_RSS_KB = 512 * 1024;
#else
const long MAX_RSS_KB = 64 * 1024;
#endif

const char* const TEXT_TOO_LARGE = "画像が大きすぎます。";
const char* const TEXT_JPEG_ERROR = "JPEGファイル読み込み中にエラーが発生しました。\n原文：";

// ---------------------------------------------------------------- files

typedef std::string Bytes;

void PutBE32(Bytes& out, std::uint32_t n)
{
    out += static_cast<char>(n >> 24);
    out += static_cast<char>(n >> 16);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(n);
}

Bytes Chunk(const char* pszType, const Bytes& data)
{
    Bytes out;
    PutBE32(out, static_cast<std::uint32_t>(data.size()));
    Bytes body = std::string(pszType, 4) + data;
    out += body;
    PutBE32(out, static_cast<std::uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return out;
}

Bytes Ihdr(std::uint32_t nWidth, std::uint32_t nHeight, int nDepth, int nColorType)
{
    Bytes data;
    PutBE32(data, nWidth);
    PutBE32(data, nHeight);
    data += static_cast<char>(nDepth);
    data += static_cast<char>(nColorType);
    data += std::string(3, '\0');  // compression, filter, interlace
    return Chunk("IHDR", data);
}

Bytes Compress(const Bytes& raw)
{
    uLongf nSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(nSize, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &nSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    out.resize(nSize);
    return out;
}

const Bytes PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);

// An 8-bit RGB picture of w x h with every row given (filter byte 0).
Bytes RgbPng(std::uint32_t nWidth, std::uint32_t nHeight, const Bytes& extraChunks = Bytes())
{
    Bytes raw;
    for (std::uint32_t y = 0; y < nHeight; ++y)
    {
        raw += '\0';
        for (std::uint32_t x = 0; x < nWidth * 3; ++x)
            raw += static_cast<char>((x * 7 + y * 3) & 0xFF);
    }
    return PNG_SIGNATURE + Ihdr(nWidth, nHeight, 8, 2) + extraChunks + Chunk("IDAT", Compress(raw)) +
           Chunk("IEND", Bytes());
}

// A header of any size with a little pixel data behind it.
Bytes ClaimingPng(std::uint32_t nWidth, std::uint32_t nHeight, int nColorType)
{
    return PNG_SIGNATURE + Ihdr(nWidth, nHeight, 8, nColorType) + Chunk("IDAT", Compress(Bytes(64, '\0'))) +
           Chunk("IEND", Bytes());
}

// A zlib stream of nBlocks MiB of zero bytes, made without compressing them
// all: after a full flush, deflate turns each further MiB of zeros into the
// same bytes, so one block's output is repeated and the checksum set for the
// whole length.
Bytes ZeroBomb(std::uint32_t nBlocks)
{
    const std::size_t nBlock = 1u << 20;
    std::vector<unsigned char> zeros(nBlock, 0);
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    deflateInit(&zs, 9);
    auto run = [&](unsigned char* pIn, std::size_t nIn, int nFlush) {
        Bytes out;
        zs.next_in = pIn;
        zs.avail_in = static_cast<uInt>(nIn);
        unsigned char buffer[65536];
        do
        {
            zs.next_out = buffer;
            zs.avail_out = sizeof(buffer);
            deflate(&zs, nFlush);
            out.append(reinterpret_cast<char*>(buffer), sizeof(buffer) - zs.avail_out);
        } while (zs.avail_out == 0 || zs.avail_in != 0);
        return out;
    };
    Bytes first = run(zeros.data(), nBlock, Z_FULL_FLUSH);
    Bytes repeat = run(zeros.data(), nBlock, Z_FULL_FLUSH);
    Bytes tail = run(nullptr, 0, Z_FINISH);
    deflateEnd(&zs);
    Bytes out = first;
    for (std::uint32_t i = 1; i < nBlocks; ++i)
        out += repeat;
    out += tail.substr(0, tail.size() - 4);
    // Adler-32 of n zero bytes: a = 1, b = n mod 65521.
    const std::uint64_t nTotal = static_cast<std::uint64_t>(nBlocks) * nBlock;
    PutBE32(out, static_cast<std::uint32_t>(((nTotal % 65521) << 16) | 1));
    return out;
}

// A JPEG of the codec's own making, w x h.
Bytes SmallJpeg(const CTempDir& dir, int nWidth, int nHeight)
{
    const std::string strPath = dir / ".seed.jpg";
    EXPECT_TRUE(WritePicture(strPath, nWidth, nHeight, 5));
    Bytes data = ReadBytes(strPath);
    std::remove(strPath.c_str());
    return data;
}

std::size_t FindMarker(const Bytes& data, unsigned char chMarker)
{
    for (std::size_t i = 2; i + 1 < data.size(); ++i)
    {
        if (static_cast<unsigned char>(data[i]) == 0xFF && static_cast<unsigned char>(data[i + 1]) == chMarker)
            return i;
    }
    return std::string::npos;
}

// ---------------------------------------------------------------- running

struct CRunResult
{
    int nExit = -1;
    std::string strErr;
    long nMaxRssKb = 0;
};

struct CRunLimits
{
    rlim_t nFileSize = RLIM_INFINITY;  // ulimit -f: a disk that fills up
    uid_t nUser = 0;                   // when not 0, the child runs as that user
};

// Runs pondglass-cli with the arguments, stdin from /dev/null; stderr is
// collected. The peak memory comes from the child's resource usage; it
// counts the test's own resident pages at the fork too, so it is an upper
// bound of the converter's.
CRunResult RunCli(const std::vector<std::string>& args, const std::string& strScratch,
                  const CRunLimits& limits = CRunLimits())
{
    const std::string strErrFile = strScratch + "/.stderr";
    std::vector<std::string> all = args;
    all.insert(all.begin(), PONDGLASS_CLI);
    std::vector<char*> argv;
    for (std::string& strArg : all)
        argv.push_back(&strArg[0]);
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0)
    {
        int nErr = open(strErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int nNull = open("/dev/null", O_RDWR);
        dup2(nNull, 0);
        dup2(nNull, 1);
        dup2(nErr, 2);
        if (limits.nFileSize != RLIM_INFINITY)
        {
            // A write past the limit then fails with EFBIG, as on a full disk.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl = {limits.nFileSize, limits.nFileSize};
            setrlimit(RLIMIT_FSIZE, &rl);
        }
        if (limits.nUser != 0 && (setgid(limits.nUser) != 0 || setuid(limits.nUser) != 0))
            _exit(126);
        execv(PONDGLASS_CLI, argv.data());
        _exit(127);
    }
    CRunResult result;
    int nStatus = 0;
    struct rusage usage;
    std::memset(&usage, 0, sizeof(usage));
    wait4(pid, &nStatus, 0, &usage);
    result.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
    result.nMaxRssKb = usage.ru_maxrss;
    result.strErr = ReadBytes(strErrFile);
    std::remove(strErrFile.c_str());
    return result;
}

// Temporary files of the writers: ".pondglass-<pid>-<n>-<random>.tmp".
bool HasTempFiles(const std::string& strDir)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(strDir, ec))
    {
        const std::string strName = entry.path().filename().string();
        if (strName.rfind(".pondglass-", 0) == 0)
            return true;
    }
    return false;
}

// What a reader made of a file: its result, its text, or the exception.
struct CReadOutcome
{
    bool bResult = false;
    std::string strError;
    bool bEndOfFile = false;
    bool bOutOfMemory = false;
};

CReadOutcome ReadWith(CImageCodec& codec, const std::string& strPath)
{
    CReadOutcome outcome;
    CDib dib;
    try
    {
        outcome.bResult = codec.Read(dib, strPath);
        outcome.strError = codec.m_strError;
    }
    catch (const CEndOfFileException&)
    {
        outcome.bEndOfFile = true;
    }
    catch (const std::bad_alloc&)
    {
        outcome.bOutOfMemory = true;
    }
    return outcome;
}

CReadOutcome ReadFile(const std::string& strPath)
{
    const std::string strExt = std::filesystem::path(strPath).extension().string();
    if (strExt == ".jpg")
    {
        CJpegCodec codec;
        return ReadWith(codec, strPath);
    }
    CPngCodec codec;
    return ReadWith(codec, strPath);
}

// How a hostile file must end.
enum EXPECT { READ_FAILS_WITH, READ_ENDS_EARLY, CONVERTS, RENDER_REFUSES, WRITE_FAILS };

struct CHostileCase
{
    const char* pszName;   // file name; the extension picks the reader
    Bytes data;
    EXPECT nExpect;
    std::string strText;   // READ_FAILS_WITH: the start of the reader's text ("" any text)
    std::string strCli;    // a piece of the converter's message
};

std::vector<CHostileCase> HostileCases(const CTempDir& dir)
{
    std::vector<CHostileCase> cases;
    const Bytes good = RgbPng(6, 4);

    cases.push_back({"claims-100000x100000.png", ClaimingPng(100000, 100000, 2), READ_FAILS_WITH, TEXT_TOO_LARGE,
                     TEXT_TOO_LARGE});
    // Width x 4 beyond 32 bits: libpng's own size limit refuses it.
    cases.push_back({"width-times-4-overflows.png", ClaimingPng(0x40000001u, 1, 6), READ_FAILS_WITH, "", ""});
    cases.push_back({"rgba-1000000x1000.png", ClaimingPng(1000000, 1000, 6), READ_FAILS_WITH, TEXT_TOO_LARGE,
                     TEXT_TOO_LARGE});
    // Under the ceiling (1 GB decoded), but the data ends at once: the reader
    // must not touch the picture's memory before the rows arrive.
    cases.push_back({"claims-19000x19000.png", ClaimingPng(19000, 19000, 2), READ_FAILS_WITH, "", ""});
    cases.push_back({"rgba-claims-19000x19000.png", ClaimingPng(19000, 19000, 6), READ_FAILS_WITH, "", ""});
    cases.push_back({"zero-width.png", ClaimingPng(0, 10, 2), READ_FAILS_WITH, "", ""});
    cases.push_back({"zero-height.png", ClaimingPng(10, 0, 2), READ_FAILS_WITH, "", ""});
    // One row cannot have a reflection of two rows.
    cases.push_back({"one-by-one.png", RgbPng(1, 1), RENDER_REFUSES, "", CBatchJob::ERR_TOO_SHORT});
    // Reads; its rendering (98304 rows) is taller than a JPEG may be.
    cases.push_back({"one-by-65535.png", RgbPng(1, 65535), WRITE_FAILS, "",
                     "Maximum supported image dimension is 65500 pixels"});

    Bytes cut = good;
    const std::size_t nIdat = cut.find("IDAT");
    cut.resize(nIdat + 4 + 10);  // ends inside the pixel data
    cases.push_back({"truncated-idat.png", cut, READ_ENDS_EARLY, "", "the file ends early"});

    Bytes badCrc = good;
    badCrc[badCrc.find("IEND") - 5] ^= 0x55;  // last byte of the IDAT checksum
    cases.push_back({"bad-crc.png", badCrc, READ_FAILS_WITH, "", "CRC"});

    // 65535 x 40000 grey: 2.6 GB of zeros in 2.6 MB, 7.9 GB as a 24-bit image.
    cases.push_back({"bomb-idat.png",
                     PNG_SIGNATURE + Ihdr(65535, 40000, 8, 0) + Chunk("IDAT", ZeroBomb(2500)) + Chunk("IEND", Bytes()),
                     READ_FAILS_WITH, TEXT_TOO_LARGE, TEXT_TOO_LARGE});
    // A small picture with 64 MB of text squeezed into 64 kB: libpng's chunk
    // limit drops the text, the picture converts.
    cases.push_back({"bomb-ztxt.png", RgbPng(6, 4, Chunk("zTXt", Bytes("Comment\0\0", 9) + ZeroBomb(64))), CONVERTS,
                     "", ""});

    // 42 bytes: a header and a text chunk that declares 1.9 GB, then the end.
    Bytes bigText = PNG_SIGNATURE + Ihdr(3, 12, 4, 0);
    PutBE32(bigText, 0x74002011u);
    bigText += "zTXt\x07";
    cases.push_back({"text-chunk-claims-1.9gb.png", bigText, READ_ENDS_EARLY, "", "the file ends early"});

    const Bytes jpeg = SmallJpeg(dir, 16, 16);
    Bytes huge = jpeg;
    const std::size_t nSof = FindMarker(huge, 0xC0);
    huge[nSof + 5] = static_cast<char>(0xFF);  // height 65500
    huge[nSof + 6] = static_cast<char>(0xDC);
    huge[nSof + 7] = static_cast<char>(0xFF);  // width 65500
    huge[nSof + 8] = static_cast<char>(0xDC);
    cases.push_back({"claims-65500x65500.jpg", huge, READ_FAILS_WITH, TEXT_TOO_LARGE, TEXT_TOO_LARGE});

    // libjpeg completes a file cut short inside its data with grey.
    const Bytes big = SmallJpeg(dir, 64, 48);
    cases.push_back({"truncated.jpg", big.substr(0, big.size() * 2 / 3), CONVERTS, "", ""});

    Bytes badHuffman = jpeg;
    const std::size_t nDht = FindMarker(badHuffman, 0xC4);
    for (int i = 0; i < 16; ++i)
        badHuffman[nDht + 5 + i] = static_cast<char>(0xFF);  // 4080 codes: more than a table holds
    cases.push_back({"broken-huffman.jpg", badHuffman, READ_FAILS_WITH, TEXT_JPEG_ERROR, "Huffman"});

    cases.push_back({"empty.png", Bytes(), READ_ENDS_EARLY, "", "the file ends early"});
    cases.push_back({"empty.jpg", Bytes(), READ_FAILS_WITH, TEXT_JPEG_ERROR, "JPEG"});

    // Odd names of good files.
    cases.push_back({"name with  spaces.png", good, CONVERTS, "", ""});
    cases.push_back({"quotes \"double\" 'single'.png", good, CONVERTS, "", ""});
    cases.push_back({"写真 夏の池.jpg", jpeg, CONVERTS, "", ""});
    cases.push_back({"-leading-dash.png", good, CONVERTS, "", ""});
    return cases;
}

std::string Stem(const std::string& strName)
{
    return strName.substr(0, strName.rfind('.'));
}

// ---------------------------------------------------------------- tests

TEST(HostileFiles, ReadersEndCleanly)
{
    CTempDir dir;
    for (const CHostileCase& c : HostileCases(dir))
    {
        SCOPED_TRACE(c.pszName);
        const std::string strPath = dir / c.pszName;
        WriteBytes(strPath, c.data);
        const CReadOutcome outcome = ReadFile(strPath);
        EXPECT_FALSE(outcome.bOutOfMemory) << "the memory ceiling must come before any allocation";
        switch (c.nExpect)
        {
        case READ_FAILS_WITH:
            EXPECT_FALSE(outcome.bResult);
            EXPECT_FALSE(outcome.bEndOfFile);
            EXPECT_FALSE(outcome.strError.empty());
            EXPECT_EQ(0u, outcome.strError.rfind(c.strText, 0)) << outcome.strError;
            break;
        case READ_ENDS_EARLY:
            EXPECT_TRUE(outcome.bEndOfFile);
            break;
        case CONVERTS:
        case RENDER_REFUSES:
        case WRITE_FAILS:
            EXPECT_TRUE(outcome.bResult) << outcome.strError;
            break;
        }
    }
}

TEST(HostileFiles, ConverterEndsCleanlyWithinMemoryBound)
{
    CTempDir dir;
    const std::string strIn = dir / "in";
    const std::string strOut = dir / "out";
    std::filesystem::create_directory(strIn);
    std::filesystem::create_directory(strOut);
    long nWorstKb = 0;
    std::string strWorst;
    for (const CHostileCase& c : HostileCases(dir))
    {
        SCOPED_TRACE(c.pszName);
        const std::string strPath = strIn + "/" + c.pszName;
        WriteBytes(strPath, c.data);
        // "--" keeps a name with a leading dash from being read as an option.
        const CRunResult run = RunCli({"-q", "-j", "1", "--format", "jpeg", "--height", "50", "--unit", "percent", "-o", strOut, "--", strPath},
                                    dir.Path());
        if (c.nExpect == CONVERTS)
        {
            EXPECT_EQ(0, run.nExit) << run.strErr;
            EXPECT_EQ(Stem(c.pszName) + ".jpg", ListDir(strOut));
            EXPECT_TRUE(run.strErr.empty()) << run.strErr;
        }
        else
        {
            EXPECT_EQ(1, run.nExit) << run.strErr;
            EXPECT_EQ("", ListDir(strOut)) << "nothing is written for a file that fails";
            // "pondglass-cli: <path>: <reason>"
            EXPECT_EQ(0u, run.strErr.find("pondglass-cli: " + strPath + ": ")) << run.strErr;
            EXPECT_NE(std::string::npos, run.strErr.find(c.strCli)) << run.strErr;
        }
        EXPECT_FALSE(HasTempFiles(dir.Path()));
        EXPECT_EQ(c.data, ReadBytes(strPath)) << "the input is left as it was";
        std::printf("%-34s exit %d, peak %ld kB\n", c.pszName, run.nExit, run.nMaxRssKb);
        if (c.nExpect != CONVERTS || c.data.size() < 100000)
        {
            EXPECT_LT(run.nMaxRssKb, MAX_RSS_KB);
            if (run.nMaxRssKb > nWorstKb)
            {
                nWorstKb = run.nMaxRssKb;
                strWorst = c.pszName;
            }
        }
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(strOut, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }
    std::printf("peak memory of the converter: %ld kB (%s)\n", nWorstKb, strWorst.c_str());
}

// Things in the place of a file: a folder, a pipe (whose opening would block
// a reader for good), a link to nothing, a file the converter may not read.
TEST(HostileFiles, NonFilesArePassedOver)
{
    CTempDir dir;
    const std::string strOut = dir / "out";
    std::filesystem::create_directory(strOut);
    std::filesystem::create_directory(dir / "folder.png");
    ASSERT_EQ(0, mkfifo((dir / "pipe.jpg").c_str(), 0666));
    std::filesystem::create_symlink(dir / "nowhere.png", dir / "dangling.png");
    const std::string strGood = dir / "good.png";
    WriteBytes(strGood, RgbPng(6, 4));

    // A folder read directly ends as a file cut short, never as a crash.
    const CReadOutcome folder = ReadFile(dir / "folder.png");
    EXPECT_FALSE(folder.bResult);

    const CRunResult run = RunCli({"-q", "--format", "jpeg", "-o", strOut, dir / "folder.png", dir / "pipe.jpg", dir / "dangling.png",
                                   strGood},
                                  dir.Path());
    EXPECT_EQ(1, run.nExit);
    EXPECT_NE(std::string::npos, run.strErr.find("folder.png: is a folder")) << run.strErr;
    EXPECT_NE(std::string::npos, run.strErr.find("pipe.jpg: not a regular file")) << run.strErr;
    EXPECT_NE(std::string::npos, run.strErr.find("dangling.png: ")) << run.strErr;
    EXPECT_EQ("good.jpg", ListDir(strOut)) << "the batch goes on after them";
    EXPECT_FALSE(HasTempFiles(dir.Path()));
}

// A file without read permission. The tests run as root in CI, where
// permissions do not stop reading: the reader then runs with a file-system
// user of its own (setfsuid) and the converter as the user "nobody".
TEST(HostileFiles, UnreadableFile)
{
    CTempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const std::string strOut = dir / "out";
    std::filesystem::create_directory(strOut);
    chmod(strOut.c_str(), 0777);
    const std::string strPath = dir / "locked.png";
    WriteBytes(strPath, RgbPng(6, 4));
    ASSERT_EQ(0, chmod(strPath.c_str(), 0));

    const bool bRoot = geteuid() == 0;
    const uid_t nNobody = 65534;
    if (bRoot)
        setfsuid(nNobody);
    const CReadOutcome outcome = ReadFile(strPath);
    if (bRoot)
        setfsuid(0);
    EXPECT_FALSE(outcome.bResult);
    EXPECT_EQ("ファイルのオープンに失敗しました。", outcome.strError);

    CRunLimits limits;
    limits.nUser = bRoot ? nNobody : 0;
    const CRunResult run = RunCli({"-q", "-o", strOut, strPath}, dir.Path(), limits);
    EXPECT_EQ(1, run.nExit) << run.strErr;
    EXPECT_NE(std::string::npos, run.strErr.find("ファイルのオープンに失敗しました。")) << run.strErr;
    EXPECT_EQ("", ListDir(strOut));
    chmod(strPath.c_str(), 0644);
}

// ---------------------------------------------------------------- writing

// A disk that fills up (ulimit -f in the converter's process): the output
// that does not fit fails with the writer's text, an existing file of that
// name stays as it was, no temporary file is left, and the batch goes on
// with the next file, which fits.
TEST(WriteFaults, FullDisk)
{
    CTempDir dir;
    const std::string strOut = dir / "out";
    std::filesystem::create_directory(strOut);
    const std::string strBig = dir / "big.png";
    const std::string strSmall = dir / "small.png";
    ASSERT_TRUE(WritePicture(strBig, 300, 200, 1));
    ASSERT_TRUE(WritePicture(strSmall, 4, 4, 2));
    const Bytes old("an older picture, to be kept");

    struct
    {
        const char* pszFormat;
        const char* pszExt;
        const char* pszText;
    } formats[] = {{"png", ".png", "Write Error"}, {"jpeg", ".jpg", TEXT_JPEG_ERROR}};
    for (const auto& f : formats)
    {
        SCOPED_TRACE(f.pszFormat);
        std::filesystem::remove_all(strOut);
        std::filesystem::create_directory(strOut);
        WriteBytes(strOut + "/big" + f.pszExt, old);
        CRunLimits limits;
        limits.nFileSize = 8192;
        const CRunResult run =
            RunCli({"-q", "-j", "1", "--format", f.pszFormat, "-o", strOut, strBig, strSmall}, dir.Path(), limits);
        EXPECT_EQ(1, run.nExit) << run.strErr;
        EXPECT_NE(std::string::npos, run.strErr.find("big.png: " + std::string(f.pszText))) << run.strErr;
        EXPECT_EQ(std::string::npos, run.strErr.find("small.png")) << run.strErr;
        EXPECT_EQ(old, ReadBytes(strOut + "/big" + f.pszExt));
        EXPECT_EQ(std::string("big") + f.pszExt + " small" + f.pszExt, ListDir(strOut));
        EXPECT_FALSE(HasTempFiles(dir.Path()));
    }
}

// An output name taken by a folder (what a read-only file is on Windows:
// something the rename cannot replace; root may replace a read-only file).
TEST(WriteFaults, OutputNameTakenByFolder)
{
    CTempDir dir;
    const std::string strOut = dir / "out";
    std::filesystem::create_directories(strOut + "/a.jpg");
    WriteBytes(strOut + "/a.jpg/inside.txt", "kept");
    ASSERT_TRUE(WritePicture(dir / "a.png", 20, 10, 1));
    ASSERT_TRUE(WritePicture(dir / "b.png", 20, 10, 2));
    const CRunResult run = RunCli({"-q", "-j", "1", "--format", "jpeg", "-o", strOut, dir / "a.png", dir / "b.png"}, dir.Path());
    EXPECT_EQ(1, run.nExit);
    EXPECT_NE(std::string::npos, run.strErr.find("a.png: cannot replace")) << run.strErr;
    EXPECT_EQ("kept", ReadBytes(strOut + "/a.jpg/inside.txt"));
    EXPECT_EQ("a.jpg b.jpg", ListDir(strOut));
    EXPECT_FALSE(HasTempFiles(dir.Path()));
}

// The Output folder removed while a batch runs (after the first file): the
// next file fails, the one after it (the folder back) is written.
TEST(WriteFaults, OutputFolderRemovedDuringBatch)
{
    CTempDir dir;
    const std::string strOut = dir / "Output";
    std::filesystem::create_directory(strOut);
    for (const char* pszName : {"a.png", "b.png", "c.png"})
        ASSERT_TRUE(WritePicture(dir / pszName, 20, 10, 3));

    CReflectionEffect settings;
    settings.OutputMode = CReflectionEffect::OUTPUT_JPEG;
    CBatchJob job(&settings, nullptr);
    job.SetOutputDir(strOut);
    for (const char* pszName : {"a.png", "b.png", "c.png"})
        job.AddPath(dir / pszName);
    std::vector<CBatchFileResult> results;
    job.SetFileCallback([&](std::size_t nIndex, const CBatchFileResult& result) {
        results.push_back(result);
        std::error_code ec;
        if (nIndex == 0)
            std::filesystem::remove_all(strOut, ec);
        else if (nIndex == 1)
            std::filesystem::create_directory(strOut, ec);
    });
    job.Run();
    ASSERT_EQ(3u, results.size());
    EXPECT_TRUE(results[0].bConverted);
    EXPECT_FALSE(results[1].bConverted);
    EXPECT_NE(std::string::npos, results[1].strError.find("cannot create a file in")) << results[1].strError;
    EXPECT_TRUE(results[2].bConverted) << results[2].strError;
    EXPECT_EQ("c.jpg", ListDir(strOut));
}

// The ceiling itself: where it lies and that it cannot wrap.
TEST(MemoryCeiling, Bounds)
{
    struct
    {
        std::uint64_t nWidth, nHeight;
        bool bFits;
    } cases[] = {
        {19000, 19000, true},        // 361 million pixels: 3.97 GB with its rendering
        {20000, 20000, false},       // 400 million: 4.4 GB
        {1, 390451572, true},        // 4 GiB / 11 bytes, rounded down
        {1, 390451573, false},
        {65500, 65500, false},
        {0xFFFFFFFFu, 0xFFFFFFFFu, false},  // the product would wrap 64 bits times 11
        {1000000, 390, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bFits, CImageCodec::FitsMemoryCeiling(c.nWidth, c.nHeight)) << c.nWidth << " x " << c.nHeight;
}

}  // namespace
