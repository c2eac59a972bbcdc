// The reflection renderer: sizes, golden pixels, progress, and byte-for-byte
// agreement with a plain per-pixel evaluation of the effect.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/Dib.h"
#include "core/ProgressSink.h"
#include "core/ReflectionEffect.h"

namespace
{

// Records every progress fraction in call order, so tests can check the count and the exact float
// values.
class CRecordingSink : public CProgressSink
{
public:
    void OnProgress(float fDone) override { m_calls.push_back(fDone); }
    std::vector<float> m_calls;
};

// Writes only the width * bits / 8 used bytes of each row, so padding stays zero. A fixed seed
// keeps each case reproducible.
void FillRandom(CDib& dib, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    for (std::int32_t y = 0; y < dib.m_nHeight; ++y)
        for (std::int32_t i = 0; i < dib.m_nWidth * dib.m_nBitCount / 8; ++i)
            dib.Row(y)[i] = static_cast<std::uint8_t>(rng());
}

// Assumes 24-bit rows and writes the three given bytes into every pixel.
void FillFlat(CDib& dib, std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    for (std::int32_t y = 0; y < dib.m_nHeight; ++y)
        for (std::int32_t x = 0; x < dib.m_nWidth; ++x)
        {
            dib.Row(y)[3 * x] = b;
            dib.Row(y)[3 * x + 1] = g;
            dib.Row(y)[3 * x + 2] = r;
        }
}

// The effect evaluated pixel by pixel straight from its definition, into a
// zero-filled image: the renderer must match it byte for byte.
void Reference(const CReflectionEffect& fx, const CDib& pic, CDib& out)
{
    const int W = pic.m_nWidth, H = pic.m_nHeight, D = fx.Distance;
    // Band height: with unit 1 it is a percentage of the picture height, with integer truncation,
    // so 50% of 23 rows gives 11. It is then capped at the picture height.
    int n = fx.HeightUnit == 1 ? fx.Height * H / 100 : fx.Height;
    if (n > H)
        n = H;
    const bool alpha = fx.OutputMode == 2;
    ASSERT_TRUE(out.Create(W, H + D + n, alpha ? 32 : 24));
    const int bg[3] = {GetBValue(fx.BGColor), GetGValue(fx.BGColor), GetRValue(fx.BGColor)};
    auto px = [&](int x, int y) { return pic.Row(y) + 3 * x; };
    for (int i = 0; i < H; ++i)
        for (int x = 0; x < W; ++x)
        {
            if (alpha)
                reinterpret_cast<Pixel32*>(out.Row(i))[x].SetFromBGR(px(x, i));
            else
                std::memcpy(out.Row(i) + 3 * x, px(x, i), 3);
        }
    // Gap rows take the background colour in opaque output. In alpha output they stay zero, which
    // is fully transparent.
    for (int i = H; i < H + D; ++i)
        for (int x = 0; x < W; ++x)
            for (int ch = 0; ch < 3; ++ch)
                if (!alpha)
                    out.Row(i)[3 * x + ch] = static_cast<std::uint8_t>(bg[ch]);
    for (int y = 0; y < n; ++y)
    {
        const double t = static_cast<double>(y) / static_cast<double>(n - 1);
        // t runs from 0 on the first band row to 1 on the last, and k = 1 - (1 - t)^2.2 moves
        // fastest near the top. With n = 3 and y = 1: k = 0.7824, so a = 0.2176 * 40 * 0.01 =
        // 0.0870 and A = 22.
        const double k = 1.0 - std::pow(1.0 - t, 2.2);
        const double a = ((1.0 - k) * fx.AlphaBegin + k * fx.AlphaEnd) * 0.01;
        const int A = static_cast<int>(a * 255);
        // Mirror source row: band row 0 copies the bottom picture row and moves upward from there.
        const int r = H - 1 - y;
        std::uint8_t* d = out.Row(H + D + y);
        for (int x = 0; x < W; ++x)
        {
            int s[3] = {0, 0, 0};
            int m = 0;
            // Blur taps: the centre, its left and right neighbours, and the pixels above and below
            // it in the source. Taps outside the picture are counted in m instead of summed.
            const int taps[5][2] = {{x, r}, {x - 1, r}, {x + 1, r}, {x, r - 1}, {x, r + 1}};
            for (const auto& tap : taps)
            {
                if (tap[0] < 0 || tap[0] >= W || tap[1] < 0 || tap[1] >= H)
                {
                    ++m;
                    continue;
                }
                for (int ch = 0; ch < 3; ++ch)
                    s[ch] += px(tap[0], tap[1])[ch];
            }
            for (int ch = 0; ch < 3; ++ch)
            {
                const int v0 = px(x, r)[ch];
                if (alpha)
                    d[4 * x + 1 + ch] = static_cast<std::uint8_t>(fx.BlurMode == 1 ? s[ch] / (5 - m) : v0);
                else
                {
                    // In opaque output a missing tap counts as the background colour, and the
                    // divisor is always 5. The result then moves toward the background by opacity
                    // a, and the int cast truncates toward zero. For black over 255 at a = 0.087,
                    // that gives 232.
                    const int v = fx.BlurMode == 1 ? (s[ch] + m * bg[ch]) / 5 : v0;
                    d[3 * x + ch] = static_cast<std::uint8_t>(static_cast<int>((v - bg[ch]) * a + bg[ch]));
                }
            }
            if (alpha)
                d[4 * x] = static_cast<std::uint8_t>(fx.BlurMode == 1 ? ((5 - m) * A) / 5 : A);
        }
    }
}

// Compares the whole block byte by byte (header, table, pixels and padding), not just the visible
// pixels.
void ExpectSameBlock(const CDib& a, const CDib& b)
{
    ASSERT_EQ(a.m_nWidth, b.m_nWidth);
    ASSERT_EQ(a.m_nHeight, b.m_nHeight);
    ASSERT_EQ(a.m_nBitCount, b.m_nBitCount);
    ASSERT_EQ(a.m_nSize, b.m_nSize);
    const auto* pa = reinterpret_cast<const std::uint8_t*>(a.m_pInfo);
    const auto* pb = reinterpret_cast<const std::uint8_t*>(b.m_pInfo);
    for (std::uint32_t i = 0; i < a.m_nSize; ++i)
        ASSERT_EQ(pa[i], pb[i]) << "byte " << i << " of " << a.m_nSize;
}

} // namespace

TEST(ReflectionEffect, DefaultsAreThoseOfAFreshInstall)
{
    CReflectionEffect fx;
    EXPECT_EQ(fx.BGColor, 0xFFFFFFu);
    EXPECT_EQ(fx.Height, 50);
    EXPECT_EQ(fx.HeightUnit, CReflectionEffect::HEIGHT_PERCENT);
    EXPECT_EQ(fx.AlphaBegin, 40);
    EXPECT_EQ(fx.AlphaEnd, 0);
    EXPECT_EQ(fx.Distance, 2);
    EXPECT_EQ(fx.BlurMode, CReflectionEffect::BLUR_NONE);
    EXPECT_EQ(fx.OutputMode, CReflectionEffect::OUTPUT_PNG);
    EXPECT_EQ(fx.JpegQuality, 90);
}

TEST(ReflectionEffect, MatchesThePerPixelDefinitionByteForByte)
{
    // Odd widths give row padding; colour and grey backgrounds take the two
    // table paths; tiny pictures exercise every blur edge.
    struct Case { int w, h, height, unit, begin, end, dist, blur, output; COLORREF bg; } cases[] = {
        {37, 23, 50, 1, 40, 0, 2, 0, 1, 0xFFFFFF},
        {37, 23, 50, 1, 40, 0, 2, 1, 1, 0xFFFFFF},
        {37, 23, 50, 1, 40, 0, 2, 0, 2, 0xFFFFFF},
        {37, 23, 50, 1, 40, 0, 2, 1, 2, 0xFFFFFF},
        {33, 17, 9999, 0, 100, 100, 0, 1, 0, 0x204080},
        {33, 17, 9999, 0, 73, 11, 5, 0, 0, 0x204080},
        {1, 9, 9, 0, 100, 0, 1, 1, 1, 0x123456},
        {1, 9, 9, 0, 100, 0, 1, 1, 2, 0x123456},
        {2, 2, 2, 0, 0, 100, 0, 1, 1, 0x000000},
        {5, 4, 150, 1, 55, 100, 3, 1, 2, 0xFFFFFF},
        {64, 40, 30, 1, 0, 0, 100, 1, 0, 0xFF00FF},
        // Hundreds of distinct row opacities over several backgrounds.
        {203, 300, 300, 0, 100, 0, 0, 0, 0, 0x3C7FE1},
        {203, 300, 300, 0, 100, 0, 0, 1, 0, 0xFFFFFF},
        {203, 300, 300, 0, 7, 93, 0, 0, 1, 0x000000},
        {203, 300, 300, 0, 100, 1, 0, 1, 2, 0xFFFFFF},
    };
    for (const Case& c : cases)
    {
        CDib pic;
        ASSERT_TRUE(pic.Create(c.w, c.h, 24));
        // The seed depends only on the size, so equal-sized cases see the same picture.
        FillRandom(pic, static_cast<std::uint32_t>(c.w * 131 + c.h));
        CReflectionEffect fx;
        fx.Height = c.height;
        fx.HeightUnit = c.unit;
        fx.AlphaBegin = c.begin;
        fx.AlphaEnd = c.end;
        fx.Distance = c.dist;
        fx.BlurMode = c.blur;
        fx.OutputMode = c.output;
        fx.BGColor = c.bg;
        CDib expected, actual;
        Reference(fx, pic, expected);
        // A null progress sink is accepted.
        ASSERT_TRUE(fx.Apply(pic, actual, nullptr));
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " blur " << c.blur << " output " << c.output);
        ExpectSameBlock(actual, expected);
    }
}

TEST(ReflectionEffect, SampleSizedPictureWithDefaults)
{
    CDib pic;
    ASSERT_TRUE(pic.Create(180, 144, 24));
    for (int output : {CReflectionEffect::OUTPUT_PNG, CReflectionEffect::OUTPUT_PNG_ALPHA})
    {
        CReflectionEffect fx;
        fx.OutputMode = output;
        CDib out;
        // The default 50% of 144 gives 72 band rows, plus a gap of 2, so 144 + 2 + 72 = 218 rows.
        ASSERT_TRUE(fx.Apply(pic, out, nullptr));
        EXPECT_EQ(out.m_nWidth, 180);
        EXPECT_EQ(out.m_nHeight, 218);
        EXPECT_EQ(out.m_nBitCount, output == CReflectionEffect::OUTPUT_PNG_ALPHA ? 32 : 24);
    }
}

TEST(ReflectionEffect, BlackOnWhiteGoldenValues)
{
    // A black picture: row 0 of the band holds 153 (alpha 102), the last row
    // pure background (alpha 0); with n = 3 the middle row has a = 0.087055...,
    // giving 232 and alpha 22.
    CDib pic;
    ASSERT_TRUE(pic.Create(4, 3, 24));
    CReflectionEffect fx;
    fx.HeightUnit = CReflectionEffect::HEIGHT_PIXEL;
    fx.Height = 3;
    fx.Distance = 0;
    CDib opaque, alpha;
    ASSERT_TRUE(fx.Apply(pic, opaque, nullptr));
    fx.OutputMode = CReflectionEffect::OUTPUT_PNG_ALPHA;
    ASSERT_TRUE(fx.Apply(pic, alpha, nullptr));
    const std::uint8_t expectedValue[3] = {153, 232, 255};
    const std::uint8_t expectedAlpha[3] = {102, 22, 0};
    for (int y = 0; y < 3; ++y)
    {
        EXPECT_EQ(opaque.Row(3 + y)[0], expectedValue[y]) << y;
        EXPECT_EQ(opaque.Row(3 + y)[11], expectedValue[y]) << y;
        // In the alpha output byte 0 of a pixel is alpha, not colour.
        EXPECT_EQ(alpha.Row(3 + y)[0], expectedAlpha[y]) << y;
    }
}

TEST(ReflectionEffect, GapAndMirrorOrder)
{
    // Rows of distinct greys: the band starts with the bottom row and runs up;
    // with full opacity the mirror repeats the picture exactly.
    CDib pic;
    ASSERT_TRUE(pic.Create(3, 4, 24));
    for (int y = 0; y < 4; ++y)
        std::memset(pic.Row(y), 10 * (y + 1), 9);
    CReflectionEffect fx;
    fx.HeightUnit = CReflectionEffect::HEIGHT_PIXEL;
    // A band height of 9999 pixels is capped at the picture's 4 rows, so the mirror is the whole
    // picture.
    fx.Height = 9999;
    fx.AlphaBegin = fx.AlphaEnd = 100;
    fx.Distance = 2;
    fx.BGColor = MakeRGB(1, 2, 3);
    CDib out;
    ASSERT_TRUE(fx.Apply(pic, out, nullptr));
    ASSERT_EQ(out.m_nHeight, 4 + 2 + 4);
    for (int i = 4; i < 6; ++i)
    {
        // Byte 0 takes the third MakeRGB argument. Byte 7 is the middle byte of pixel 2, and byte
        // 9 starts the row's 3 padding bytes.
        EXPECT_EQ(out.Row(i)[0], 3);  // blue
        EXPECT_EQ(out.Row(i)[7], 2);  // green of the last pixel
        EXPECT_EQ(out.Row(i)[9], 0);  // padding
    }
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(out.Row(6 + y)[4], 10 * (4 - y)) << "band row " << y;
}

TEST(ReflectionEffect, TooShortBandLeavesTheDestinationAlone)
{
    CDib pic;
    ASSERT_TRUE(pic.Create(10, 144, 24));
    CDib keep;
    ASSERT_TRUE(keep.Create(2, 2, 24));
    // Every case yields a band under two rows: 1% of 144 is 1 row, 0 and 1 pixel are direct, and
    // 100% of a 1-row picture is 1. Apply must then fail before touching the destination or
    // reporting progress.
    struct Case { int height, unit, picHeight; } cases[] = {{1, 1, 144}, {0, 0, 144}, {1, 0, 144}, {100, 1, 1}};
    for (const Case& c : cases)
    {
        CDib src;
        ASSERT_TRUE(src.Create(10, c.picHeight, 24));
        CReflectionEffect fx;
        fx.Height = c.height;
        fx.HeightUnit = c.unit;
        CRecordingSink sink;
        CDib empty;
        EXPECT_FALSE(fx.Apply(src, empty, &sink));
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_FALSE(fx.Apply(src, keep, &sink));
        EXPECT_EQ(keep.m_nWidth, 2);
        EXPECT_TRUE(sink.m_calls.empty());
    }
}

TEST(ReflectionEffect, UnsupportedSourceDepthGivesAZeroImageOfTheOutputSize)
{
    for (int bits : {16, 32})
    {
        CDib src;
        ASSERT_TRUE(src.Create(6, 10, bits));
        // At these depths Apply fails but still gives an all-zero image of the output size: 10
        // rows + a 2-row gap + 50% of 10 = 17.
        std::memset(src.m_pBits, 0x77, static_cast<std::size_t>(src.m_nStride) * 10);
        CReflectionEffect fx;
        CDib out;
        EXPECT_FALSE(fx.Apply(src, out, nullptr));
        ASSERT_EQ(out.m_nWidth, 6);
        ASSERT_EQ(out.m_nHeight, 17);
        for (std::int32_t i = 0; i < out.m_nStride * out.m_nHeight; ++i)
            ASSERT_EQ(out.m_pBits[i], 0);
    }
}

TEST(ReflectionEffect, PalettedSourceRendersLikeItsExpansion)
{
    CDib pal;
    ASSERT_TRUE(pal.Create(13, 11, 8));
    FillRandom(pal, 7);
    for (int i = 0; i < 256; ++i)
        pal.m_pPalette[i] = RGBQUAD{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
            static_cast<std::uint8_t>(i * 7), 0};
    CDib wide;
    Expand8To24(pal, wide);
    CReflectionEffect fx;
    fx.BlurMode = CReflectionEffect::BLUR_WEAK;
    CDib a, b;
    ASSERT_TRUE(fx.Apply(pal, a, nullptr));
    ASSERT_TRUE(fx.Apply(wide, b, nullptr));
    // An 8-bit source must give exactly what its own 24-bit expansion gives.
    ExpectSameBlock(a, b);
}

TEST(ReflectionEffect, BlurAtTheLeftEndOfTheFirstBandRow)
{
    // Left and lower taps are absent: (centre + right + upper + 2 x bg) / 5.
    CDib pic;
    ASSERT_TRUE(pic.Create(3, 4, 24));
    FillFlat(pic, 0, 0, 0);
    pic.Row(3)[0] = 100;  // centre (x 0 of the bottom row)
    pic.Row(3)[3] = 50;   // right
    pic.Row(2)[0] = 20;   // upper
    CReflectionEffect fx;
    fx.HeightUnit = CReflectionEffect::HEIGHT_PIXEL;
    fx.Height = 2;
    fx.Distance = 0;
    fx.AlphaBegin = 100;
    fx.BlurMode = CReflectionEffect::BLUR_WEAK;
    fx.BGColor = 0;
    CDib opaque, alpha;
    ASSERT_TRUE(fx.Apply(pic, opaque, nullptr));
    // In opaque output with full opacity the first band row is unchanged, so the expected byte is
    // (100 + 50 + 20 + 2 * 0) / 5 = 34.
    EXPECT_EQ(opaque.Row(4)[0], (100 + 50 + 20) / 5);
    fx.OutputMode = CReflectionEffect::OUTPUT_PNG_ALPHA;
    ASSERT_TRUE(fx.Apply(pic, alpha, nullptr));
    // Two of five taps are missing, so alpha is 3 * 255 / 5 = 153 and the colour is averaged over
    // the 3 present taps: 170 / 3 = 56.
    EXPECT_EQ(alpha.Row(4)[0], (3 * 255) / 5);
    EXPECT_EQ(alpha.Row(4)[1], (100 + 50 + 20) / 3);
}

TEST(ReflectionEffect, ProgressReportsEachRowInOrder)
{
    CDib pic;
    ASSERT_TRUE(pic.Create(5, 8, 24));
    CReflectionEffect fx;
    fx.HeightUnit = CReflectionEffect::HEIGHT_PIXEL;
    fx.Height = 4;
    CRecordingSink sink;
    CDib out;
    ASSERT_TRUE(fx.Apply(pic, out, &sink));
    // One call per band row, giving y / (n - 1) for n = 4 rows. The exact float comparisons need
    // each value to equal the double quotient cast to float.
    ASSERT_EQ(sink.m_calls.size(), 4u);
    EXPECT_EQ(sink.m_calls[0], 0.0f);
    EXPECT_EQ(sink.m_calls[1], static_cast<float>(1.0 / 3.0));
    EXPECT_EQ(sink.m_calls[2], static_cast<float>(2.0 / 3.0));
    EXPECT_EQ(sink.m_calls[3], 1.0f);
}

TEST(ReflectionEffect, HostileSettingsNeverWriteOutsideTheImage)
{
    CDib pic;
    ASSERT_TRUE(pic.Create(4, 4, 24));
    // ok is what Apply must return. Out-of-range opacities are held to 0..100, and a huge
    // percentage is capped at the picture height, so those cases succeed. A negative gap, a
    // negative height and a gap that would overflow the row count all fail.
    struct Case { int height, unit, begin, end, dist; bool ok; } cases[] = {
        {2, 0, 1000, -1000, 0, true},        // opacities beyond 0..100 are held to it
        {2, 0, 40, 0, -3, false},            // a negative gap
        {0x7FFFFFFF, 1, 40, 0, 0, true},     // a percentage that would overflow
        {-50, 0, 40, 0, 0, false},
        {4, 0, 40, 0, 0x7FFFFFFE, false},    // more rows than an image can have
    };
    for (const Case& c : cases)
    {
        CReflectionEffect fx;
        fx.Height = c.height;
        fx.HeightUnit = c.unit;
        fx.AlphaBegin = c.begin;
        fx.AlphaEnd = c.end;
        fx.Distance = c.dist;
        CDib out;
        EXPECT_EQ(fx.Apply(pic, out, nullptr), c.ok) << c.height << " " << c.dist;
    }
}
