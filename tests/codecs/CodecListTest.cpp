// The codec list: choice of the reader by extension, ownership of the codecs,
// and the do-nothing base codec.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "codecs/CodecList.h"
#include "codecs/ImageCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Dib.h"

namespace
{

// Which of the two codecs FindCodec should return; the cases cannot hold codec pointers, since the
// codecs are made inside each test run.
enum EFound
{
    FOUND_NONE,
    FOUND_PNG,
    FOUND_JPEG
};

struct FindCase
{
    const char* pszPath;
    EFound eFound;
};

// googletest calls this to show a case as its quoted path in failure messages.
void PrintTo(const FindCase& c, std::ostream* pOut)
{
    *pOut << '"' << c.pszPath << '"';
}

class FindCodecTest : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindCodecTest, PicksTheReaderByTheLastDotOfTheFileName)
{
    CCodecList list;
    // The list takes these codecs and deletes them, as the DeletesEachCodecOnce test checks.
    CPngCodec* pPng = new CPngCodec;
    CJpegCodec* pJpeg = new CJpegCodec;
    list.AddCodec(pPng);
    list.AddCodec(pJpeg);

    const FindCase& c = GetParam();
    CImageCodec* pExpected = c.eFound == FOUND_PNG ? static_cast<CImageCodec*>(pPng)
                             : c.eFound == FOUND_JPEG ? static_cast<CImageCodec*>(pJpeg)
                                                      : nullptr;
    EXPECT_EQ(list.FindCodec(c.pszPath), pExpected) << c.pszPath;
}

INSTANTIATE_TEST_SUITE_P(Paths, FindCodecTest,
                         ::testing::Values(FindCase{"photo.JPG", FOUND_JPEG}, FindCase{"photo.Jpeg", FOUND_JPEG},
                                           FindCase{"dir/a.jpg", FOUND_JPEG}, FindCase{"C:\\pics\\a.jpg", FOUND_JPEG},
                                           FindCase{"/home/u/写真 1.jpeg", FOUND_JPEG},
                                           FindCase{"image.PNG", FOUND_PNG}, FindCase{"a.b/c.png", FOUND_PNG},
                                           FindCase{"readme", FOUND_NONE}, FindCase{"archive.png.bak", FOUND_NONE},
                                           FindCase{"picture.gif", FOUND_NONE}, FindCase{"photo.jpe", FOUND_NONE},
                                           FindCase{"photo.jpgx", FOUND_NONE}, FindCase{"photo.pn", FOUND_NONE},
                                           FindCase{"my.pictures/photo", FOUND_NONE},
                                           FindCase{"C:\\my.pictures\\photo", FOUND_NONE},
                                           FindCase{"dir.png/", FOUND_NONE}, FindCase{"png", FOUND_NONE},
                                           FindCase{"", FOUND_NONE}, FindCase{".", FOUND_NONE}));

// Counts the destructions of its instances.
class CCountedCodec : public CImageCodec
{
public:
    // pDeleted is the caller's counter, raised by one when this codec is destroyed; bMatch is the
    // answer MatchExtension always gives.
    explicit CCountedCodec(int* pDeleted, bool bMatch = false) : m_pDeleted(pDeleted), m_bMatch(bMatch) {}
    ~CCountedCodec() override { ++*m_pDeleted; }
    bool MatchExtension(const std::string&) override
    {
        // Counts calls so a test can see which codecs were asked.
        ++m_nAsked;
        return m_bMatch;
    }

    int m_nAsked = 0;

private:
    int* m_pDeleted;
    bool m_bMatch;
};

TEST(CodecList, DeletesEachCodecOnce)
{
    int nDeletedA = 0;
    int nDeletedB = 0;
    {
        CCodecList list;
        list.AddCodec(new CCountedCodec(&nDeletedA));
        list.AddCodec(new CCountedCodec(&nDeletedB));
    }
    EXPECT_EQ(nDeletedA, 1);
    EXPECT_EQ(nDeletedB, 1);
    {
        CCodecList empty;  // destroying an empty list is harmless
    }
}

TEST(CodecList, AsksInOrderAndStopsAtTheFirstMatch)
{
    int nDeleted = 0;
    CCodecList list;
    CCountedCodec* pFirst = new CCountedCodec(&nDeleted, false);
    CCountedCodec* pSecond = new CCountedCodec(&nDeleted, true);
    CCountedCodec* pThird = new CCountedCodec(&nDeleted, true);
    list.AddCodec(pFirst);
    list.AddCodec(pSecond);
    list.AddCodec(pThird);
    // pSecond is the first to answer true, so it is returned, and pThird, though it would match
    // too, is never asked.
    EXPECT_EQ(list.FindCodec("x.any"), pSecond);
    EXPECT_EQ(pFirst->m_nAsked, 1);
    EXPECT_EQ(pThird->m_nAsked, 0);
}

TEST(ImageCodec, BaseDoesNothing)
{
    CImageCodec codec;
    CDib dib;
    dib.Create(2, 2, 24);
    EXPECT_FALSE(codec.MatchExtension(".png"));
    EXPECT_FALSE(codec.MatchExtension(""));
    EXPECT_FALSE(codec.Read(dib, "/nonexistent/a.png"));
    EXPECT_FALSE(codec.Write(dib, "/nonexistent/a.png"));
    // The base codec refuses every request without setting an error message.
    EXPECT_TRUE(codec.m_strError.empty());
}

TEST(ImageCodec, ExtensionsOfTheCodecs)
{
    CPngCodec png;
    CJpegCodec jpeg;
    EXPECT_TRUE(png.MatchExtension(".png"));
    EXPECT_TRUE(png.MatchExtension(".pNg"));
    // The extension must include its leading dot; matching ignores letter case, and a new JPEG
    // codec writes at quality 90.
    EXPECT_FALSE(png.MatchExtension("png"));
    EXPECT_FALSE(png.MatchExtension(".jpg"));
    EXPECT_TRUE(jpeg.MatchExtension(".JPG"));
    EXPECT_TRUE(jpeg.MatchExtension(".jpeg"));
    EXPECT_FALSE(jpeg.MatchExtension(".jpe"));
    EXPECT_FALSE(jpeg.MatchExtension(""));
    EXPECT_EQ(jpeg.m_nQuality, 90);
}

}  // namespace
