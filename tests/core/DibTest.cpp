// Layout of the raster image: strides, block sizes, rows, palettes, pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "core/Dib.h"

// The stride is width * bits rounded up to whole bytes, then to a multiple of 4. For example, 33
// one-bit pixels take 5 bytes, which become 8; 3 eight-bit pixels take 3 bytes, which become 4; a
// zero width gives 0.
TEST(CalcStride, RoundsRowsUpToWholeWords)
{
    struct Case { int width, bits, stride; } cases[] = {
        {1, 24, 4}, {3, 24, 12}, {4, 24, 12}, {180, 24, 540}, {33, 1, 8}, {3, 8, 4}, {5, 32, 20}, {0, 24, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcStride(c.width, c.bits), c.stride) << c.width << " x " << c.bits;
}

TEST(CalcStride, RowsThatOverflowAreRejected)
{
    EXPECT_EQ(CalcStride(0x7FFFFFFF, 24), -1);
    // The byte count here, 400,000,000, would fit, but width * bits is 3,200,000,000. That is past
    // the signed 32-bit range, and it is rejected just the same.
    EXPECT_EQ(CalcStride(100000000, 32), -1);
}

TEST(Dib, CreateLaysOutHeaderTableAndRows)
{
    CDib dib;
    ASSERT_TRUE(dib.Create(180, 144, 24));
    EXPECT_EQ(dib.m_nStride, 540);
    // 40 header bytes + a 4-byte table slot + 540 * 144 rows = 77804, so the rows start at offset
    // 44 and even a 24-bit image keeps one table entry after the header.
    EXPECT_EQ(dib.m_nSize, 77804u);
    const auto* pBlock = reinterpret_cast<const std::uint8_t*>(dib.m_pInfo);
    EXPECT_EQ(dib.m_pBits - pBlock, 44);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(dib.m_pPalette) - pBlock, 40);
    const BITMAPINFOHEADER& h = dib.m_pInfo->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 180);
    EXPECT_EQ(h.biHeight, 144);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, 0u);
    // Everything after the header, meaning the table and all row bytes including padding, starts
    // zeroed.
    for (std::uint32_t i = 40; i < dib.m_nSize; ++i)
        ASSERT_EQ(pBlock[i], 0) << "byte " << i;

    CDib pal;
    ASSERT_TRUE(pal.Create(10, 10, 8));
    EXPECT_EQ(pal.m_nStride, 12);
    // An 8-bit image has a full 256-entry table: 40 + 1024 + 12 * 10 = 1184.
    EXPECT_EQ(pal.m_nSize, 1184u);
    RGBQUAD table[256];
    // Pre-filling with 0xAB proves that CopyPalette overwrote all 256 entries with zeros.
    std::memset(table, 0xAB, sizeof table);
    pal.CopyPalette(table);
    for (const RGBQUAD& q : table)
        ASSERT_TRUE(q.rgbBlue == 0 && q.rgbGreen == 0 && q.rgbRed == 0 && q.rgbReserved == 0);
}

TEST(Dib, LargeBlocksAreZeroAlsoWhenReused)
{
    // Large blocks are kept for reuse after Destroy; a new image must still
    // start all zero.
    for (int round = 0; round < 3; ++round)
    {
        CDib dib;
        ASSERT_TRUE(dib.Create(1500, 1000, 24));
        for (std::int32_t y = 0; y < dib.m_nHeight; y += 97)
            for (std::int32_t i = 0; i < dib.m_nStride; ++i)
                ASSERT_EQ(dib.Row(y)[i], 0) << "round " << round << " row " << y;
        // Dirtying the whole pixel area means the next round would see 0x5A if a reused block were
        // not cleared.
        std::memset(dib.m_pBits, 0x5A, static_cast<std::size_t>(dib.m_nStride) * dib.m_nHeight);
    }
}

TEST(Dib, UnsupportedBitCountsLeaveTheImageEmpty)
{
    for (int bits : {2, 15, 0, -24, 48})
    {
        CDib dib;
        ASSERT_TRUE(dib.Create(4, 4, 24));
        // A failed Create on an image that already holds pixels leaves it empty; the old 4x4 image
        // is not kept.
        EXPECT_FALSE(dib.Create(4, 4, bits)) << bits;
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_EQ(dib.m_nWidth, 0);
        EXPECT_EQ(dib.m_nStride, 0);
    }
}

TEST(Dib, SizesBeyondThe32BitFieldsFailLikeAnAllocation)
{
    // These sizes throw std::bad_alloc instead of returning false. 65536 * 65536 is exactly 2^32
    // bytes, one more than a 32-bit size can hold, and a negative width counts as oversized.
    struct Case { int w, h, bits; } cases[] = {
        {100000, 100000, 24},   // 30 GB of rows
        {0x7FFFFFFF, 1, 24},     // row size overflows
        {1073741824, 2, 32},     // width * 4 overflows 32 bits
        {65536, 65536, 8},       // exactly 4 GiB of rows
        {-5, 10, 24},
    };
    for (const Case& c : cases)
    {
        CDib dib;
        EXPECT_THROW(dib.Create(c.w, c.h, c.bits), std::bad_alloc) << c.w << " x " << c.h;
        EXPECT_TRUE(dib.IsEmpty());
    }
}

TEST(Dib, ZeroSizedImagesHoldHeaderAndTableOnly)
{
    CDib dib;
    ASSERT_TRUE(dib.Create(0, 7, 24));
    // With zero width the block is the header plus the one-entry table (40 + 4). With zero height
    // and 8 bits it is the header plus the 256-entry table (40 + 1024).
    EXPECT_EQ(dib.m_nSize, 44u);
    ASSERT_TRUE(dib.Create(7, 0, 8));
    EXPECT_EQ(dib.m_nSize, 1064u);
}

TEST(Dib, TopVisualRowIsTheLastRowInMemory)
{
    CDib dib;
    ASSERT_TRUE(dib.Create(1, 2, 24));
    // Rows are stored bottom-up: with a stride of 4, visual row 0 begins one stride past m_pBits,
    // and the last visual row begins at m_pBits.
    EXPECT_EQ(dib.Row(0), dib.m_pBits + 4);
    EXPECT_EQ(dib.Row(1), dib.m_pBits);
}

TEST(Dib, Expand8To24UsesTheColourTable)
{
    CDib src;
    ASSERT_TRUE(src.Create(3, 2, 8));
    for (int i = 0; i < 256; ++i)
        src.m_pPalette[i] = RGBQUAD{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(2 * i),
            static_cast<std::uint8_t>(3 * i), 99};
    // Entry i of the table is {i, 2i, 3i, 99}, so index 5 expands to 5, 10, 15. The fourth byte,
    // 99, is dropped, and p[3] is the next pixel, which is index 0.
    src.Row(0)[0] = 5;
    src.Row(1)[2] = 80;
    CDib dst;
    Expand8To24(src, dst);
    ASSERT_EQ(dst.m_nBitCount, 24);
    ASSERT_EQ(dst.m_nWidth, 3);
    ASSERT_EQ(dst.m_nHeight, 2);
    const std::uint8_t* p = dst.Row(0);
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(p[1], 10);
    EXPECT_EQ(p[2], 15);
    EXPECT_EQ(p[3], 0);
    // Pixel 2 of row 1 sits at byte 6. The stride is 12, so bytes 9..11 of each row are padding.
    p = dst.Row(1) + 6;
    EXPECT_EQ(p[0], 80);
    EXPECT_EQ(p[1], 160);
    EXPECT_EQ(p[2], 240);
    EXPECT_EQ(dst.Row(1)[9], 0) << "row padding stays zero";
}

TEST(Pixel32, SetFromBGRIsOpaque)
{
    const std::uint8_t bgr[3] = {10, 20, 30};
    Pixel32 px{};
    px.SetFromBGR(bgr);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&px);
    // SetFromBGR puts alpha 255 in byte 0 and copies the three input bytes unchanged into bytes
    // 1..3.
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 10);
    EXPECT_EQ(bytes[2], 20);
    EXPECT_EQ(bytes[3], 30);
}

TEST(Pixel32, BlendOntoTruncates)
{
    struct Case { std::uint8_t alpha, value, canvas, expected; } cases[] = {
        {102, 0, 255, 153}, {102, 0, 245, 147}, {128, 0, 255, 127}, {255, 17, 200, 17}, {0, 17, 200, 200},
    };
    for (const Case& c : cases)
    {
        Pixel32 px{c.alpha, c.value, c.value, c.value};
        std::uint8_t canvas[3] = {c.canvas, c.canvas, c.canvas};
        px.BlendOnto(canvas);
        EXPECT_EQ(canvas[0], c.expected) << int(c.alpha);
        EXPECT_EQ(canvas[1], c.expected);
        EXPECT_EQ(canvas[2], c.expected);
    }
}

TEST(Dib, UninitializedImagesStillHaveZeroHeaderTablesAndPadding)
{
    for (int round = 0; round < 2; ++round)
    {
        // A large block comes back from the cache dirty the second time.
        CDib dib;
        // 1501 * 3 = 4503 bytes round up to a stride of 4504, leaving one padding byte per row.
        // That byte, the header and the table must be zeroed even though the pixel bytes are not.
        ASSERT_TRUE(dib.CreateUninitialized(1501, 1000, 24));
        EXPECT_EQ(dib.m_nStride, 4504);
        for (std::int32_t y = 0; y < dib.m_nHeight; ++y)
            for (std::int32_t i = 1501 * 3; i < dib.m_nStride; ++i)
                ASSERT_EQ(dib.Row(y)[i], 0) << "row " << y;
        EXPECT_EQ(dib.m_pPalette[0].rgbBlue, 0);
        EXPECT_EQ(dib.m_pInfo->bmiHeader.biWidth, 1501);
        // Smears the whole block, header included, so that round two reuses dirty memory.
        std::memset(dib.m_pInfo, 0xEE, dib.m_nSize);
    }
}
