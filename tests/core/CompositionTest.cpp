// Composition of rendered images onto the preview canvas.
#include <gtest/gtest.h>

#include "core/Composition.h"
#include "core/Dib.h"

namespace
{

// Reads byte 0 of pixel x in row y, stepping 3 bytes per pixel, so it is only meaningful on 24-bit
// images.
std::uint8_t At(const CDib& dib, int x, int y)
{
    return dib.Row(y)[3 * x];
}

} // namespace

TEST(Composition, OpaqueImagesAreCentredOverTheBackground)
{
    // firstX..lastX and firstY..lastY are the canvas cells the image covers. For 5 pixels on 10,
    // left = (10 - 5) / 2 = 2, so columns 2..6 are covered, leaving 2 free on the left and 3 on
    // the right. For 15x20, left = -5 / 2 = -2 and top = -5, so the image is cropped evenly and
    // covers the whole canvas.
    struct Case { int iw, ih, firstX, lastX, firstY, lastY; } cases[] = {
        {4, 4, 3, 6, 3, 6},     // even surplus
        {5, 5, 2, 6, 2, 6},     // odd surplus: the extra column goes right
        {15, 20, 0, 9, 0, 9},   // larger than the canvas
    };
    for (const Case& c : cases)
    {
        CDib canvas, image;
        ASSERT_TRUE(canvas.Create(10, 10, 24));
        ASSERT_TRUE(image.Create(c.iw, c.ih, 24));
        // Each pixel gets x + 16 * y in byte 0. Inside the canvas the 15x20 case only shows image
        // columns 2..11 and rows 5..14, so the values compared stay below 256 and never wrap.
        for (int y = 0; y < c.ih; ++y)
            for (int x = 0; x < c.iw; ++x)
                image.Row(y)[3 * x] = static_cast<std::uint8_t>(x + 16 * y);
        ComposeOnto(canvas, image, MakeRGB(7, 8, 9));
        const int left = (10 - c.iw) / 2, top = (10 - c.ih) / 2;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
            {
                const bool inside = x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
                // Uncovered cells must hold 9, which shows that byte 0 of a canvas pixel receives
                // the third argument of MakeRGB.
                const int expected = inside ? (x - left) + 16 * (y - top) : 9;
                ASSERT_EQ(At(canvas, x, y), expected) << c.iw << "x" << c.ih << " at " << x << "," << y;
            }
    }
}

// A 32-bit image ignores the background colour passed in. Fully transparent pixels show a
// checkerboard of 16-pixel squares, grey 245 and white 255, with grey at the origin.
TEST(Composition, ImagesWithAlphaBlendOverTheCheckerboard)
{
    CDib canvas, image;
    ASSERT_TRUE(canvas.Create(40, 40, 24));
    ASSERT_TRUE(image.Create(40, 40, 32));  // all transparent black
    ComposeOnto(canvas, image, 0);
    EXPECT_EQ(At(canvas, 0, 0), 245);
    EXPECT_EQ(At(canvas, 15, 15), 245);
    EXPECT_EQ(At(canvas, 16, 0), 255);
    EXPECT_EQ(At(canvas, 0, 16), 255);
    EXPECT_EQ(At(canvas, 16, 16), 245);

    auto* px = reinterpret_cast<Pixel32*>(image.Row(0));
    // Byte 0 of a Pixel32 is alpha. At alpha 102 over grey: 245 * 153 / 255 = 147; over white: 255
    // * 153 / 255 = 153.
    px[0] = Pixel32{102, 0, 0, 0};   // over grey
    px[16] = Pixel32{102, 0, 0, 0};  // over white
    ComposeOnto(canvas, image, 0);
    EXPECT_EQ(At(canvas, 0, 0), 147);
    EXPECT_EQ(At(canvas, 16, 0), 153);
}

TEST(Composition, EmptyOrOddImagesLeaveTheCanvas)
{
    CDib canvas, empty, paletted;
    ASSERT_TRUE(canvas.Create(8, 8, 24));
    // Marker byte: it must survive both calls, and row 0 staying 0 shows the white background was
    // never painted.
    canvas.Row(3)[5] = 42;
    ComposeOnto(canvas, empty, 0xFFFFFF);
    ASSERT_TRUE(paletted.Create(2, 2, 8));
    ComposeOnto(canvas, paletted, 0xFFFFFF);
    EXPECT_EQ(canvas.Row(3)[5], 42);
    EXPECT_EQ(canvas.Row(0)[0], 0);
}
