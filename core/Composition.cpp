// Composition of a rendered image onto the preview canvas.
#include "core/Composition.h"

#include <algorithm>
#include <cstring>

// Any canvas that is not 24-bit, an empty one included, is left as it is, because each pixel is
// written as three bytes.
void FillCheckerboard(CDib& canvas)
{
    if (canvas.IsEmpty() || canvas.m_nBitCount != 24)
        return;
    for (std::int32_t y = 0; y < canvas.m_nHeight; ++y)
    {
        std::uint8_t* p = canvas.Row(y);
        // Pixel (20, 3) gives 20 ^ 3 = 23 with bit 4 set, so it is white (255); pixel (20, 17)
        // gives 5, so it is grey (245).
        for (std::int32_t x = 0; x < canvas.m_nWidth; ++x)
        {
            // Grey where bit 4 of x equals bit 4 of y: the top-left cell is grey.
            const std::uint8_t v = ((x ^ y) & 16) == 0 ? 245 : 255;
            p[3 * x] = p[3 * x + 1] = p[3 * x + 2] = v;
        }
    }
}

void ComposeOnto(CDib& canvas, const CDib& image, COLORREF crBackground)
{
    if (canvas.IsEmpty() || canvas.m_nBitCount != 24)
        return;
    if (image.IsEmpty() || (image.m_nBitCount != 24 && image.m_nBitCount != 32))
        return;

    const std::int32_t cw = canvas.m_nWidth;
    const std::int32_t ch = canvas.m_nHeight;
    const std::int32_t iw = image.m_nWidth;
    const std::int32_t ih = image.m_nHeight;
    // Centred, the odd pixel going to the right or the bottom.
    const std::int32_t left = (cw - iw) / 2;
    const std::int32_t top = (ch - ih) / 2;
    // The visible span is clipped to the canvas: a 121-pixel image on a 100-pixel canvas gives
    // left = -21 / 2 = -10, x0 = 0, x1 = 100, so image columns 10 to 109 are shown.
    const std::int32_t x0 = std::max(left, 0);
    const std::int32_t y0 = std::max(top, 0);
    const std::int32_t x1 = std::min(left + iw, cw);
    const std::int32_t y1 = std::min(top + ih, ch);

    if (image.m_nBitCount == 24)
    {
        // Bytes are in blue, green, red order, matching the 24-bit row layout, so each pixel is
        // one 3-byte copy.
        const std::uint8_t bg[3] = {GetBValue(crBackground), GetGValue(crBackground), GetRValue(crBackground)};
        for (std::int32_t y = 0; y < ch; ++y)
        {
            std::uint8_t* p = canvas.Row(y);
            for (std::int32_t x = 0; x < cw; ++x)
                std::memcpy(p + 3 * x, bg, 3);
        }
        // The background fills the whole canvas first; the image rows are then copied over the
        // overlap only.
        if (x0 < x1)
        {
            for (std::int32_t y = y0; y < y1; ++y)
                std::memcpy(canvas.Row(y) + 3 * x0, image.Row(y - top) + 3 * (x0 - left),
                    static_cast<std::size_t>(x1 - x0) * 3);
        }
        return;
    }

    // For 32-bit images the checkerboard shows through transparent pixels and stays untouched
    // outside the image.
    FillCheckerboard(canvas);
    for (std::int32_t y = y0; y < y1; ++y)
    {
        std::uint8_t* pCanvas = canvas.Row(y);
        // Image row y - top and column x - left map canvas coordinates back to the image.
        const Pixel32* pImage = reinterpret_cast<const Pixel32*>(image.Row(y - top));
        for (std::int32_t x = x0; x < x1; ++x)
            pImage[x - left].BlendOnto(pCanvas + 3 * x);
    }
}
