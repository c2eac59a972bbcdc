// The PNG codec: colour types and depths, pixel order, damaged and hostile
// files, the embedded pictures, and writing.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "CodecTestUtil.h"
#include "codecs/PngCodec.h"
#include "codecs/ReadStream.h"
#include "core/Dib.h"

using namespace codectest;

namespace
{

// Reading and writing use different open-failure texts.
const std::string TEXT_OPEN_FAILED = "ファイルのオープンに失敗しました。";
const std::string TEXT_DEEP_PNG = "8ビットを超えるPNG画像には現在対応していません。";
const std::string TEXT_WRITE_OPEN_FAILED = "ファイルを開けませんでした。";

// Blue, green, red of visual pixel (x, y).
std::vector<int> Bgr(const CDib& dib, int x, int y)
{
    // Row(y) is taken as visual row y with 3 bytes per pixel, so this reads 24-bit images only.
    const std::uint8_t* p = dib.Row(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

bool DecodeMem(CDib& dib, const Bytes& data, std::string& strError)
{
    // Decodes from memory through the static ReadPngStream. No file is involved, and exceptions
    // reach the caller.
    CMemReadStream stream(data.data(), data.size());
    return CPngCodec::ReadPngStream(dib, stream, strError);
}

// The width is given separately because, with packed depths or several channels, the sample count
// is not the width. The two must still agree.
PngPicture OneRow(int nBitDepth, int nColorType, const std::vector<int>& samples, std::uint32_t nWidth)
{
    PngPicture pic;
    pic.nWidth = nWidth;
    pic.nHeight = 1;
    pic.nBitDepth = nBitDepth;
    pic.nColorType = nColorType;
    pic.rows.push_back(PackSamples(samples, nBitDepth));
    return pic;
}

// An RGB picture with every pixel different, for order and round-trip checks.
PngPicture Rgb8(std::uint32_t nWidth, std::uint32_t nHeight, int nInterlace = PNG_INTERLACE_NONE)
{
    PngPicture pic;
    pic.nWidth = nWidth;
    pic.nHeight = nHeight;
    pic.nInterlace = nInterlace;
    for (std::uint32_t y = 0; y < nHeight; ++y)
    {
        Bytes row;
        for (std::uint32_t x = 0; x < nWidth; ++x)
        {
            // Red changes with x, green with y and blue with both, all taken modulo 256.
            row.push_back(static_cast<unsigned char>(x * 7 + y));
            row.push_back(static_cast<unsigned char>(y * 13 + 1));
            row.push_back(static_cast<unsigned char>(x * y + 50));
        }
        pic.rows.push_back(row);
    }
    return pic;
}

struct GreyCase
{
    int nBitDepth;
    std::vector<int> samples;
    std::vector<int> greys;
};

TEST(PngRead, GreyLevelsSpreadToWhite)
{
    // The expected greys follow value * 255 / (2^depth - 1): at 2 bits 1 gives 85, at 4 bits 1, 8
    // and 14 give 17, 136 and 238. At 8 bits values pass unchanged.
    const GreyCase cases[] = {
        {1, {0, 1, 1, 0, 1, 0, 0, 1, 1}, {0, 255, 255, 0, 255, 0, 0, 255, 255}},
        {2, {0, 1, 2, 3, 3}, {0, 85, 170, 255, 255}},
        {4, {15, 0, 1, 8, 14}, {255, 0, 17, 136, 238}},
        {8, {7, 0, 255, 128}, {7, 0, 255, 128}},
    };
    for (const GreyCase& c : cases)
    {
        // Nine 1-bit samples pack into 2 bytes, so the row ends with 7 unused bits.
        const Bytes data = EncodePng(OneRow(c.nBitDepth, PNG_COLOR_TYPE_GRAY, c.samples,
                                            static_cast<std::uint32_t>(c.samples.size())));
        CDib dib;
        std::string strError;
        ASSERT_TRUE(DecodeMem(dib, data, strError)) << c.nBitDepth << " bits: " << strError;
        ASSERT_EQ(dib.m_nBitCount, 24);
        ASSERT_EQ(dib.m_nWidth, static_cast<int>(c.samples.size()));
        for (std::size_t x = 0; x < c.greys.size(); ++x)
        {
            const int g = c.greys[x];
            // Grey lands as three equal samples.
            EXPECT_EQ(Bgr(dib, static_cast<int>(x), 0), (std::vector<int>{g, g, g}))
                << c.nBitDepth << " bits, pixel " << x;
        }
    }
}

TEST(PngRead, PaletteIndicesGiveTheirColours)
{
    // 2-bit palette red, green, blue; index 3 lies beyond the palette.
    PngPicture pic = OneRow(2, PNG_COLOR_TYPE_PALETTE, {0, 1, 2, 1, 0}, 5);
    // The palette is given as red, green, blue, and the image holds each colour reversed.
    pic.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    CDib dib;
    std::string strError;
    ASSERT_TRUE(DecodeMem(dib, EncodePng(pic), strError)) << strError;
    EXPECT_EQ(Bgr(dib, 0, 0), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(Bgr(dib, 1, 0), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(Bgr(dib, 2, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(Bgr(dib, 3, 0), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(Bgr(dib, 4, 0), (std::vector<int>{0, 0, 255}));
}

TEST(PngRead, WideEightBitPaletteWidensInPlace)
{
    // 300 pixels of an 8-bit palette: the widening must not eat indices it
    // has not used yet.
    PngPicture pic;
    pic.nWidth = 300;
    pic.nHeight = 2;
    pic.nColorType = PNG_COLOR_TYPE_PALETTE;
    for (int i = 0; i < 256; ++i)
        pic.palette.push_back({static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i / 2)});
    for (int y = 0; y < 2; ++y)
    {
        Bytes row;
        for (int x = 0; x < 300; ++x)
            row.push_back(static_cast<unsigned char>((x * 37 + y) % 256));
        pic.rows.push_back(row);
    }
    CDib dib;
    std::string strError;
    ASSERT_TRUE(DecodeMem(dib, EncodePng(pic), strError)) << strError;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 300; ++x)
        {
            const int i = (x * 37 + y) % 256;
            // Expected blue, green, red is entry i reversed.
            ASSERT_EQ(Bgr(dib, x, y), (std::vector<int>{i / 2, 255 - i, i})) << x << "," << y;
        }
}

TEST(PngRead, RgbLandsAsBlueGreenRedTopRowFirst)
{
    const PngPicture pic = Rgb8(5, 3);
    CDib dib;
    std::string strError;
    ASSERT_TRUE(DecodeMem(dib, EncodePng(pic), strError)) << strError;
    ASSERT_EQ(dib.m_nWidth, 5);
    ASSERT_EQ(dib.m_nHeight, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const unsigned char* s = &pic.rows[y][3 * x];
            // Source row y, read reversed, must equal visual row y.
            EXPECT_EQ(Bgr(dib, x, y), (std::vector<int>{s[2], s[1], s[0]}));
        }
}

TEST(PngRead, AlphaIsLaidOverWhite)
{
    // red, green, blue, alpha -> expected blue, green, red
    struct AlphaCase
    {
        int rgba[4];
        int bgr[3];
    };
    // The expectations fit c * a / 255 truncated, plus 255 - a. Grey 128 at alpha 128 gives 64 +
    // 127 = 191; alpha 0 gives white and alpha 255 the colour itself.
    const AlphaCase cases[] = {
        {{255, 0, 0, 128}, {127, 127, 255}},
        {{10, 20, 30, 0}, {255, 255, 255}},
        {{10, 20, 30, 255}, {30, 20, 10}},
        {{128, 128, 128, 128}, {191, 191, 191}},
    };
    std::vector<int> samples;
    for (const AlphaCase& c : cases)
        samples.insert(samples.end(), c.rgba, c.rgba + 4);
    CDib dib;
    std::string strError;
    // The four cases make one row of 4 pixels, 16 samples.
    ASSERT_TRUE(DecodeMem(dib, EncodePng(OneRow(8, PNG_COLOR_TYPE_RGB_ALPHA, samples, 4)), strError)) << strError;
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Bgr(dib, x, 0), (std::vector<int>(cases[x].bgr, cases[x].bgr + 3))) << "pixel " << x;
}

// A 13 x 11 picture of that format with every sample different where the
// depth allows: odd sizes leave some Adam7 passes with partial rows.
PngPicture Varied(int nColorType, int nBitDepth)
{
    PngPicture pic;
    pic.nWidth = 13;
    pic.nHeight = 11;
    pic.nColorType = nColorType;
    pic.nBitDepth = nBitDepth;
    const int nChannels = nColorType == PNG_COLOR_TYPE_RGB ? 3 : nColorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
    // Palette pictures cycle through their 5 entries, and other types through every level the
    // depth allows.
    const int nLevels = nColorType == PNG_COLOR_TYPE_PALETTE ? 5 : 1 << nBitDepth;
    if (nColorType == PNG_COLOR_TYPE_PALETTE)
        pic.palette = {{200, 0, 0}, {0, 150, 0}, {0, 0, 100}, {9, 99, 199}, {255, 255, 0}};
    for (std::uint32_t y = 0; y < pic.nHeight; ++y)
    {
        std::vector<int> samples;
        for (std::uint32_t i = 0; i < pic.nWidth * nChannels; ++i)
            samples.push_back(static_cast<int>((i * 7 + y * 3 + i * y) % nLevels));
        pic.rows.push_back(PackSamples(samples, nBitDepth));
    }
    return pic;
}

TEST(PngRead, InterlacedReadsLikeItsTwin)
{
    const std::pair<int, int> formats[] = {{PNG_COLOR_TYPE_RGB, 8},     {PNG_COLOR_TYPE_RGB_ALPHA, 8},
                                           {PNG_COLOR_TYPE_GRAY, 8},    {PNG_COLOR_TYPE_GRAY, 1},
                                           {PNG_COLOR_TYPE_GRAY, 2},    {PNG_COLOR_TYPE_PALETTE, 4},
                                           {PNG_COLOR_TYPE_PALETTE, 8}};
    for (const auto& format : formats)
    {
        PngPicture pic = Varied(format.first, format.second);
        CDib plain;
        CDib interlaced;
        std::string strError;
        // Decodes the plain picture first, then the same picture written with Adam7.
        ASSERT_TRUE(DecodeMem(plain, EncodePng(pic), strError)) << strError;
        pic.nInterlace = PNG_INTERLACE_ADAM7;
        const Bytes data = EncodePng(pic);
        // Confirms the encoder really wrote Adam7; otherwise the comparison would show nothing.
        ASSERT_EQ(DecodePngRaw(data).nInterlace, PNG_INTERLACE_ADAM7);
        ASSERT_TRUE(DecodeMem(interlaced, data, strError)) << strError;
        // Compares all m_nSize bytes at m_pInfo, so header and pixels must agree.
        ASSERT_EQ(plain.m_nSize, interlaced.m_nSize);
        EXPECT_EQ(std::memcmp(plain.m_pInfo, interlaced.m_pInfo, plain.m_nSize), 0)
            << "colour type " << format.first << ", " << format.second << " bits";
    }
}

TEST(PngRead, RefusedFormatsGiveTheirText)
{
    struct RefusedCase
    {
        int nBitDepth;
        int nColorType;
        int nChannels;
        std::string strText;
    };
    const RefusedCase cases[] = {
        {16, PNG_COLOR_TYPE_RGB, 3, TEXT_DEEP_PNG},
        {16, PNG_COLOR_TYPE_GRAY, 1, TEXT_DEEP_PNG},
        // The depth is refused before the colour type is looked at.
        {16, PNG_COLOR_TYPE_GRAY_ALPHA, 2, TEXT_DEEP_PNG},
        {8, PNG_COLOR_TYPE_GRAY_ALPHA, 2, "カラータイプ 4 には未対応です。"},
    };
    for (const RefusedCase& c : cases)
    {
        PngPicture pic;
        pic.nWidth = 2;
        pic.nHeight = 2;
        pic.nBitDepth = c.nBitDepth;
        pic.nColorType = c.nColorType;
        // Rows are built directly, not through PackSamples, as 2 pixels × channels × depth / 8
        // bytes: 16-bit RGB gives 12 bytes.
        pic.rows.assign(2, Bytes(2 * c.nChannels * c.nBitDepth / 8, 0x40));
        CDib dib;
        std::string strError;
        EXPECT_FALSE(DecodeMem(dib, EncodePng(pic), strError));
        EXPECT_EQ(strError, c.strText);
    }
}

TEST(PngRead, FileReadOpensAndFailsToOpen)
{
    CTempDir dir;
    const PngPicture pic = Rgb8(4, 4);
    // The name holds non-ASCII characters and a space, so the path must reach the file system
    // unchanged.
    SaveFile(dir.File("写真 a.png"), EncodePng(pic));
    CPngCodec codec;
    CDib dib;
    ASSERT_TRUE(codec.Read(dib, dir.File("写真 a.png")));
    EXPECT_EQ(dib.m_nWidth, 4);
    // A successful read leaves no message behind.
    EXPECT_TRUE(codec.m_strError.empty());

    // The same codec is reused; the failed open must replace the empty message with the
    // open-failure text.
    EXPECT_FALSE(codec.Read(dib, dir.File("missing.png")));
    EXPECT_EQ(codec.m_strError, TEXT_OPEN_FAILED);
}

TEST(PngRead, SourceCutShortRaisesEndOfFile)
{
    CTempDir dir;
    for (const Bytes& whole : {EncodePng(Rgb8(64, 64)), EncodePng(Varied(PNG_COLOR_TYPE_RGB_ALPHA, 8))})
    {
        // Chunk offsets from FindChunk, used as cut points below. 20 lies inside IHDR's fields at
        // 16 to 28.
        const std::size_t nIdat = FindChunk(whole, "IDAT");
        ASSERT_NE(nIdat, 0u);
        const std::size_t nIend = FindChunk(whole, "IEND");
        // Inside the header, inside the pixel data, and before the end chunk.
        for (std::size_t nCut : {std::size_t(20), nIdat + 40, nIend})
        {
            const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(nCut));
            CDib dib;
            std::string strError;
            // A source that runs dry throws CEndOfFileException on both the memory and the file
            // path, rather than returning false.
            EXPECT_THROW(DecodeMem(dib, part, strError), CEndOfFileException) << "cut at " << nCut;

            SaveFile(dir.File("cut.png"), part);
            CPngCodec codec;
            EXPECT_THROW(codec.Read(dib, dir.File("cut.png")), CEndOfFileException) << "cut at " << nCut;
        }
    }
}

TEST(PngRead, DamagedDataFailsWithoutException)
{
    const Bytes whole = EncodePng(Rgb8(32, 32));
    const std::size_t nIdat = FindChunk(whole, "IDAT");

    Bytes badCrc = whole;
    badCrc[nIdat + 12] ^= 0x55;  // a byte of the compressed data; the CRC no longer fits

    Bytes badSignature = whole;
    // Damages the second signature byte, so the data is no longer a PNG.
    badSignature[1] = 'X';

    Bytes badIhdrCrc = whole;
    // Damages the first byte of IHDR's CRC.
    badIhdrCrc[29] ^= 0xFF;

    const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'};

    for (const Bytes* pData : std::vector<const Bytes*>{&badCrc, &badSignature, &badIhdrCrc, &text})
    {
        CDib dib;
        std::string strError;
        EXPECT_FALSE(DecodeMem(dib, *pData, strError));
        // Each case returns false with a message and throws nothing, unlike the cut sources above.
        EXPECT_FALSE(strError.empty());
    }
}

TEST(PngRead, HostileSizesFailWithoutCrash)
{
    struct SizeCase
    {
        std::uint32_t nWidth;
        std::uint32_t nHeight;
        int nColorType;
    };
    const SizeCase cases[] = {
        {0, 10, PNG_COLOR_TYPE_RGB},                     // zero width
        {10, 0, PNG_COLOR_TYPE_RGB},                     // zero height
        {0x7FFFFFFF, 0x7FFFFFFF, PNG_COLOR_TYPE_RGB},    // beyond libpng's limits
        {0x80000000, 1, PNG_COLOR_TYPE_RGB},             // beyond the 31-bit range
        {1000000, 1000000, PNG_COLOR_TYPE_RGB},          // image size beyond 32 bits
        {1000000, 1000000, PNG_COLOR_TYPE_RGB_ALPHA},
        {40000, 40000, PNG_COLOR_TYPE_PALETTE},          // 4.8 GB at 24 bits
        {20000, 20000, PNG_COLOR_TYPE_RGB_ALPHA},        // fits: the data ends long before
    };
    for (const SizeCase& c : cases)
    {
        // Each case starts from a valid 4 x 4 file and only its header changes, so the claimed
        // size cannot be filled by the data.
        PngPicture pic = Rgb8(4, 4);
        pic.nColorType = c.nColorType;
        if (c.nColorType == PNG_COLOR_TYPE_RGB_ALPHA)
            for (Bytes& row : pic.rows)
                row.resize(16, 0xFF);
        if (c.nColorType == PNG_COLOR_TYPE_PALETTE)
        {
            // A one-entry palette with every index 0.
            pic.palette = {{1, 2, 3}};
            for (Bytes& row : pic.rows)
                row.assign(4, 0);
        }
        Bytes data = EncodePng(pic);
        PatchIhdrSize(data, c.nWidth, c.nHeight);
        CDib dib;
        std::string strError;
        // bResult starts true. Only a false return, bad_alloc or CEndOfFileException lets the case
        // pass.
        bool bResult = true;
        try
        {
            bResult = DecodeMem(dib, data, strError);
        }
        catch (const std::bad_alloc&)
        {
            bResult = false;
        }
        catch (const CEndOfFileException&)
        {
            bResult = false;
        }
        EXPECT_FALSE(bResult) << c.nWidth << " x " << c.nHeight;
    }
}

TEST(PngRead, EmbeddedPictures)
{
    CDib dib;
    std::string strError;
    // A stored picture loaded by resource id must come out as a 24-bit image of 180 x 144.
    ASSERT_TRUE(CPngCodec::ReadPngResource(dib, IDR_SAMPLE_PNG, strError)) << strError;
    EXPECT_EQ(dib.m_nWidth, 180);
    EXPECT_EQ(dib.m_nHeight, 144);
    EXPECT_EQ(dib.m_nBitCount, 24);

    CDib icon;
    EXPECT_TRUE(CPngCodec::ReadPngResource(icon, IDI_MAIN, strError));
    EXPECT_FALSE(icon.IsEmpty());

    CDib none;
    // An id with no picture gives false. The message stays empty after the successful calls above.
    EXPECT_FALSE(CPngCodec::ReadPngResource(none, 999, strError));
    EXPECT_TRUE(strError.empty());
}

// ---------------------------------------------------------------- writing

TEST(PngWrite, SampleOrderOf24And32Bits)
{
    CTempDir dir;
    CPngCodec codec;

    CDib rgb;
    rgb.Create(2, 2, 24);
    // Blue, green, red of the top-left pixel.
    const std::uint8_t bgr[3] = {1, 2, 3};
    std::memcpy(rgb.Row(0), bgr, 3);
    ASSERT_TRUE(codec.Write(rgb, dir.File("rgb.png")));
    PngPicture pic = DecodePngRaw(LoadFile(dir.File("rgb.png")));
    EXPECT_EQ(pic.nColorType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(pic.nBitDepth, 8);
    EXPECT_EQ(pic.nInterlace, PNG_INTERLACE_NONE);
    // The first PNG row comes from Row(0), with samples reversed to red, green, blue.
    EXPECT_EQ(Bytes(pic.rows[0].begin(), pic.rows[0].begin() + 3), (Bytes{3, 2, 1}));
    // The second row holds zeros, as Create left it.
    EXPECT_EQ(Bytes(pic.rows[1].begin(), pic.rows[1].begin() + 3), (Bytes{0, 0, 0}));

    CDib argb;
    argb.Create(2, 2, 32);
    // For a 32-bit pixel the first byte is alpha, followed by blue, green, red.
    const std::uint8_t abgr[4] = {200, 1, 2, 3};
    std::memcpy(argb.Row(0), abgr, 4);
    ASSERT_TRUE(codec.Write(argb, dir.File("rgba.png")));
    pic = DecodePngRaw(LoadFile(dir.File("rgba.png")));
    EXPECT_EQ(pic.nColorType, PNG_COLOR_TYPE_RGB_ALPHA);
    // Written out as red, green, blue, alpha.
    EXPECT_EQ(Bytes(pic.rows[0].begin(), pic.rows[0].begin() + 4), (Bytes{3, 2, 1, 200}));
    // The image itself is left as it was.
    EXPECT_EQ(std::memcmp(argb.Row(0), abgr, 4), 0);
}

TEST(PngWrite, RoundTrips)
{
    CTempDir dir;
    CPngCodec codec;

    // 24 bits: the same pixels back. An odd width puts padding in the rows.
    CDib rgb;
    rgb.Create(7, 5, 24);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 21; ++x)
            rgb.Row(y)[x] = static_cast<std::uint8_t>(x * 11 + y * 50);
    ASSERT_TRUE(codec.Write(rgb, dir.File("rgb.png")));
    CDib back;
    ASSERT_TRUE(codec.Read(back, dir.File("rgb.png")));
    ASSERT_EQ(back.m_nSize, rgb.m_nSize);
    // Comparing the whole block means header, pixels and padding all return unchanged.
    EXPECT_EQ(std::memcmp(back.m_pInfo, rgb.m_pInfo, rgb.m_nSize), 0);

    // 32 bits: the colours laid over white.
    CDib argb;
    argb.Create(3, 1, 32);
    // Three pixels, alpha first: opaque red 10, green 20, blue 30; fully transparent; and
    // half-transparent pure red.
    const std::uint8_t pixels[12] = {255, 30, 20, 10, 0, 30, 20, 10, 128, 0, 0, 255};
    std::memcpy(argb.Row(0), pixels, 12);
    ASSERT_TRUE(codec.Write(argb, dir.File("rgba.png")));
    // back is reused, and the 32-bit file reads back as 24 bits with alpha laid over white.
    ASSERT_TRUE(codec.Read(back, dir.File("rgba.png")));
    EXPECT_EQ(Bgr(back, 0, 0), (std::vector<int>{30, 20, 10}));
    EXPECT_EQ(Bgr(back, 1, 0), (std::vector<int>{255, 255, 255}));
    // Half-transparent red gives 127, 127, 255, the same blend as in the reading test.
    EXPECT_EQ(Bgr(back, 2, 0), (std::vector<int>{127, 127, 255}));
}

TEST(PngWrite, Failures)
{
    CTempDir dir;
    CPngCodec codec;
    CDib rgb;
    rgb.Create(4, 4, 24);

    EXPECT_FALSE(codec.Write(rgb, dir.File("no such folder/a.png")));
    // Writing has its own open-failure text.
    EXPECT_EQ(codec.m_strError, TEXT_WRITE_OPEN_FAILED);

    // Other depths are refused, and an existing file of that name is kept.
    const Bytes keep = {'k', 'e', 'e', 'p'};
    SaveFile(dir.File("old.png"), keep);
    codec.m_strError.clear();
    // 8-bit and 16-bit images are refused, as is an empty one, before the target is opened and
    // without a message.
    for (int nBits : {8, 16})
    {
        CDib other;
        other.Create(4, 4, nBits);
        EXPECT_FALSE(codec.Write(other, dir.File("old.png")));
    }
    CDib empty;
    EXPECT_FALSE(codec.Write(empty, dir.File("old.png")));
    EXPECT_TRUE(codec.m_strError.empty());
    EXPECT_EQ(LoadFile(dir.File("old.png")), keep);

    // A zero-width image is refused by libpng.
    CDib flat;
    // A width of 0 passes the codec's own checks but is refused by libpng, with a message.
    flat.Create(0, 4, 24);
    EXPECT_FALSE(codec.Write(flat, dir.File("flat.png")));
    EXPECT_FALSE(codec.m_strError.empty());
}

TEST(PngWrite, FullDiskIsAFailure)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CPngCodec codec;
    // Small: everything stays in the stream's buffer until the file is closed.
    CDib small;
    small.Create(4, 4, 24);
    // The failure only shows when buffered data is flushed at close, and the codec must still
    // report it with a message.
    EXPECT_FALSE(codec.Write(small, "/dev/full"));
    EXPECT_FALSE(codec.m_strError.empty());
    // Large: libpng's own writes fail.
    CDib large;
    // 512 x 512 at 32 bits is large enough to outgrow the stream's buffer.
    large.Create(512, 512, 32);
    // Multiplying by a large odd constant scatters the byte values, so the data compresses poorly
    // and libpng has to write while the image is still being encoded.
    for (std::uint32_t i = 0; i < large.m_nSize - 44; ++i)
        large.m_pBits[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    EXPECT_FALSE(codec.Write(large, "/dev/full"));
}

}  // namespace
