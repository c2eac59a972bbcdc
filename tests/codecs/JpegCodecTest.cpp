// The JPEG codec: the decoded and encoded bytes against libjpeg's plain RGB
// path, refused and damaged files, and failing writes.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "CodecTestUtil.h"
#include "codecs/JpegCodec.h"
#include "core/Dib.h"

using namespace codectest;

namespace
{

// These texts are compared exactly with m_strError. The library prefix is followed by libjpeg's
// own message.
const std::string TEXT_OPEN_FAILED = "ファイルのオープンに失敗しました。";
const std::string TEXT_NOT_FULL_COLOR = "現在のバージョンではフルカラーJPEG以外は読み込めません。";
const std::string TEXT_LIBRARY_PREFIX = "JPEGファイル読み込み中にエラーが発生しました。\n原文：";

bool StartsWith(const std::string& str, const std::string& strPrefix)
{
    // If str is shorter than the prefix, the compare covers only str, differs, and gives false.
    return str.compare(0, strPrefix.size(), strPrefix) == 0;
}

// True when the image holds exactly the RGB samples, swapped to blue, green, red.
::testing::AssertionResult SameAsRgb(const CDib& dib, const JpegPicture& pic)
{
    // There is no tolerance: the codec must decode exactly as libjpeg's default RGB path does,
    // down to each byte.
    if (dib.m_nBitCount != 24 || dib.m_nWidth != pic.nWidth || dib.m_nHeight != pic.nHeight)
        return ::testing::AssertionFailure() << "size " << dib.m_nWidth << " x " << dib.m_nHeight;
    for (int y = 0; y < pic.nHeight; ++y)
    {
        const std::uint8_t* pRow = dib.Row(y);
        const unsigned char* pSrc = pic.samples.data() + static_cast<std::size_t>(y) * pic.nWidth * 3;
        for (int x = 0; x < pic.nWidth; ++x)
        {
            // The image holds blue first, so each source triple is compared reversed.
            if (pRow[3 * x] != pSrc[3 * x + 2] || pRow[3 * x + 1] != pSrc[3 * x + 1] || pRow[3 * x + 2] != pSrc[3 * x])
                return ::testing::AssertionFailure() << "pixel " << x << "," << y;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(JpegRead, DecodesLikeLibjpegsRgbPath)
{
    // Odd sizes leave partial blocks at the right and bottom edges.
    const JpegPicture pic = MakePhotoLike(203, 117);
    CTempDir dir;
    // Both scan modes go through the same file name in turn.
    for (bool bProgressive : {false, true})
    {
        const Bytes data = EncodeJpeg(pic, 85, bProgressive);
        SaveFile(dir.File("photo.jpg"), data);
        CJpegCodec codec;
        CDib dib;
        ASSERT_TRUE(codec.Read(dib, dir.File("photo.jpg"))) << codec.m_strError;
        EXPECT_TRUE(SameAsRgb(dib, DecodeJpegRgb(data))) << (bProgressive ? "progressive" : "baseline");
        // A successful read must leave no message behind.
        EXPECT_TRUE(codec.m_strError.empty());
    }
}

TEST(JpegRead, FlatColourLandsAsBlueGreenRed)
{
    JpegPicture pic;
    pic.nWidth = 16;
    pic.nHeight = 16;
    for (int i = 0; i < 256; ++i)
        pic.samples.insert(pic.samples.end(), {200, 100, 50});
    CTempDir dir;
    SaveFile(dir.File("flat.jpg"), EncodeJpeg(pic, 95));
    CJpegCodec codec;
    CDib dib;
    ASSERT_TRUE(codec.Read(dib, dir.File("flat.jpg")));
    // Pixel (9, 7) lies away from the edges. The tolerance of 2 allows for lossy coding.
    const std::uint8_t* p = dib.Row(7) + 3 * 9;
    EXPECT_NEAR(p[0], 50, 2);
    EXPECT_NEAR(p[1], 100, 2);
    EXPECT_NEAR(p[2], 200, 2);
}

TEST(JpegRead, GreyAndCmykAreRefused)
{
    CTempDir dir;
    for (int nComponents : {1, 4})
    {
        JpegPicture pic;
        pic.nWidth = 8;
        pic.nHeight = 8;
        pic.nComponents = nComponents;
        // 8 * 8 pixels of nComponents samples each, all 90.
        pic.samples.assign(static_cast<std::size_t>(8 * 8 * nComponents), 90);
        SaveFile(dir.File("other.jpg"), EncodeJpeg(pic, 90));
        CJpegCodec codec;
        CDib dib;
        EXPECT_FALSE(codec.Read(dib, dir.File("other.jpg")));
        EXPECT_EQ(codec.m_strError, TEXT_NOT_FULL_COLOR) << nComponents << " components";
    }
}

TEST(JpegRead, NotAJpegGivesTheLibrarysMessage)
{
    CTempDir dir;
    const std::string strText = "this is a text file\n";
    SaveFile(dir.File("note.jpg"), Bytes(strText.begin(), strText.end()));
    SaveFile(dir.File("empty.jpg"), Bytes());
    // These are libjpeg's own messages for a missing start marker and for no data at all.
    const std::pair<const char*, const char*> cases[] = {{"note.jpg", "Not a JPEG file"}, {"empty.jpg", "Empty input file"}};
    for (const auto& c : cases)
    {
        CJpegCodec codec;
        CDib dib;
        EXPECT_FALSE(codec.Read(dib, dir.File(c.first)));
        // rfind with position 0 only finds a match at the start, so a result of 0 means the prefix
        // and message begin the string.
        EXPECT_EQ(codec.m_strError.rfind(TEXT_LIBRARY_PREFIX + c.second, 0), 0u) << codec.m_strError;
    }

    CJpegCodec codec;
    CDib dib;
    // A missing file gets the open-failure text, not the library prefix.
    EXPECT_FALSE(codec.Read(dib, dir.File("missing.jpg")));
    EXPECT_EQ(codec.m_strError, TEXT_OPEN_FAILED);
}

TEST(JpegRead, CutOffDataStillReads)
{
    CTempDir dir;
    const JpegPicture pic = MakePhotoLike(120, 90);
    for (bool bProgressive : {false, true})
    {
        const Bytes whole = EncodeJpeg(pic, 90, bProgressive);
        // Only the first half of the bytes is kept. The read must still succeed at full size.
        SaveFile(dir.File("cut.jpg"), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)));
        CJpegCodec codec;
        CDib dib;
        EXPECT_TRUE(codec.Read(dib, dir.File("cut.jpg"))) << codec.m_strError;
        EXPECT_EQ(dib.m_nWidth, 120);
        EXPECT_EQ(dib.m_nHeight, 90);
    }
}

TEST(JpegRead, HostileSizesFailWithoutCrash)
{
    // A 65000 x 65000 frame header over the data of a small picture.
    Bytes data = EncodeJpeg(MakePhotoLike(16, 16), 90);
    std::size_t nSof = 0;
    // Looks for the SOF0 marker after the 2-byte start marker. Its segment is marker 2, length 2,
    // precision 1, height 2, width 2 bytes, so height is at +5 and +6 and width at +7 and +8, and
    // i + 9 < size keeps +8 in range.
    for (std::size_t i = 2; i + 9 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == 0xC0)
        {
            nSof = i;
            break;
        }
    ASSERT_NE(nSof, 0u);
    // 0xFDE8 is 65000.
    data[nSof + 5] = 0xFD;  // height 65000
    data[nSof + 6] = 0xE8;
    data[nSof + 7] = 0xFD;  // width 65000
    data[nSof + 8] = 0xE8;
    CTempDir dir;
    SaveFile(dir.File("huge.jpg"), data);
    CJpegCodec codec;
    CDib dib;
    // bResult starts true, so the test passes only on a false return or a bad_alloc.
    bool bResult = true;
    try
    {
        bResult = codec.Read(dib, dir.File("huge.jpg"));
    }
    catch (const std::bad_alloc&)
    {
        bResult = false;
    }
    EXPECT_FALSE(bResult);
}

// ---------------------------------------------------------------- writing

TEST(JpegWrite, EncodesLikeLibjpegsRgbPath)
{
    const JpegPicture pic = MakePhotoLike(203, 117, 7);
    CDib dib;
    // The codec and EncodeJpeg get the same pixels. Equal bytes then mean the codec writes with
    // libjpeg's defaults and baseline tables and adds nothing else.
    FillDibFromRgb(dib, pic);
    CTempDir dir;
    // Qualities go to libjpeg as they are (0 is taken as 1 there).
    for (int nQuality : {0, 1, 50, 90, 100})
    {
        CJpegCodec codec;
        codec.m_nQuality = nQuality;
        ASSERT_TRUE(codec.Write(dib, dir.File("out.jpg"))) << codec.m_strError;
        EXPECT_EQ(LoadFile(dir.File("out.jpg")), EncodeJpeg(pic, nQuality)) << "quality " << nQuality;
    }
}

TEST(JpegWrite, TwoByTwoRoundTripKeepsRowOrder)
{
    CDib dib;
    dib.Create(2, 2, 24);
    // At 24 bits, row 0 of a 2 x 2 image is 6 bytes, so both top pixels become white. Row 1 stays
    // as Create made it.
    std::memset(dib.Row(0), 255, 6);  // top row white, bottom row black
    CTempDir dir;
    CJpegCodec codec;
    ASSERT_TRUE(codec.Write(dib, dir.File("tiny.jpg")));
    CDib back;
    ASSERT_TRUE(codec.Read(back, dir.File("tiny.jpg"))) << codec.m_strError;
    ASSERT_EQ(back.m_nWidth, 2);
    ASSERT_EQ(back.m_nHeight, 2);
    // The margins of 200 and 55 leave room for lossy coding while still telling white from black.
    EXPECT_GT(back.Row(0)[0], 200);
    EXPECT_LT(back.Row(1)[0], 55);
    // The written file reads in libjpeg's own order the same way.
    const JpegPicture pic = DecodeJpegRgb(LoadFile(dir.File("tiny.jpg")));
    EXPECT_GT(pic.samples[0], 200);
    // samples[6] is the first red sample of the second row: 2 pixels of 3 samples come before it.
    EXPECT_LT(pic.samples[6], 55);
}

TEST(JpegWrite, Failures)
{
    CTempDir dir;
    CJpegCodec codec;
    CDib dib;
    dib.Create(4, 4, 24);

    // The missing folder makes the open fail, and the text is exact.
    EXPECT_FALSE(codec.Write(dib, dir.File("no such folder/a.jpg")));
    EXPECT_EQ(codec.m_strError, TEXT_OPEN_FAILED);

    // Other depths are refused, and an existing file of that name is kept.
    const Bytes keep = {'k', 'e', 'e', 'p'};
    SaveFile(dir.File("old.jpg"), keep);
    codec.m_strError.clear();
    CDib argb;
    argb.Create(4, 4, 32);
    // A 32-bit image and an empty one are refused before the target is opened. No message is set
    // and the old file keeps its bytes.
    EXPECT_FALSE(codec.Write(argb, dir.File("old.jpg")));
    CDib empty;
    EXPECT_FALSE(codec.Write(empty, dir.File("old.jpg")));
    EXPECT_TRUE(codec.m_strError.empty());
    EXPECT_EQ(LoadFile(dir.File("old.jpg")), keep);

    // libjpeg refuses an image without rows.
    CDib flat;
    // A height of 0 reaches libjpeg, so its message arrives behind the library prefix.
    flat.Create(4, 0, 24);
    EXPECT_FALSE(codec.Write(flat, dir.File("flat.jpg")));
    EXPECT_TRUE(StartsWith(codec.m_strError, TEXT_LIBRARY_PREFIX)) << codec.m_strError;

    if (std::filesystem::exists("/dev/full"))
    {
        // Clearing first ensures the message checked comes from this write. /dev/full rejects
        // writes for lack of space.
        codec.m_strError.clear();
        EXPECT_FALSE(codec.Write(dib, "/dev/full"));
        EXPECT_TRUE(StartsWith(codec.m_strError, TEXT_LIBRARY_PREFIX)) << codec.m_strError;
    }
}

}  // namespace
