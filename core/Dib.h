// CDib: the program's one raster image, a device-independent bitmap held in a
// single zero-filled block (header, colour table, bottom-up pixel rows).
// Also the 4-byte pixel of 32-bit images and the helpers around the layout.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::uint32_t COLORREF;  // 0x00BBGGRR

inline std::uint8_t GetRValue(COLORREF cr) { return static_cast<std::uint8_t>(cr & 0xFF); }
inline std::uint8_t GetGValue(COLORREF cr) { return static_cast<std::uint8_t>((cr >> 8) & 0xFF); }
inline std::uint8_t GetBValue(COLORREF cr) { return static_cast<std::uint8_t>((cr >> 16) & 0xFF); }
inline COLORREF MakeRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

#pragma pack(push, 1)
struct BITMAPINFOHEADER
{
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};

struct RGBQUAD
{
    std::uint8_t rgbBlue;
    std::uint8_t rgbGreen;
    std::uint8_t rgbRed;
    std::uint8_t rgbReserved;
};

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
#pragma pack(pop)

static_assert(sizeof(BITMAPINFOHEADER) == 40, "the header is 40 bytes");
static_assert(sizeof(RGBQUAD) == 4, "a colour-table entry is 4 bytes");

const std::uint32_t BI_RGB = 0;

// Bytes per pixel row: width * bits rounded up to whole 32-bit words.
// (3, 24) gives 12, (180, 24) gives 540, (33, 1) gives 8. Returns -1 when
// width * bits does not fit 32-bit signed arithmetic.
std::int32_t CalcStride(std::int32_t nWidth, std::int32_t nBitCount);

// The pixel of a 32-bit image, in memory order alpha, blue, green, red.
struct Pixel32
{
    std::uint8_t alpha;
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;

    // Colour from three bytes blue, green, red; alpha 255.
    void SetFromBGR(const std::uint8_t* pBGR)
    {
        alpha = 255;
        blue = pBGR[0];
        green = pBGR[1];
        red = pBGR[2];
    }

    // Blends this pixel over a 24-bit canvas pixel (blue, green, red), in
    // double precision truncated toward zero: black at alpha 102 over white
    // gives 153, at alpha 128 over white 127.
    void BlendOnto(std::uint8_t* pBGR) const;
};
static_assert(sizeof(Pixel32) == 4, "a 32-bit pixel is 4 bytes");

class CDib
{
public:
    CDib();
    virtual ~CDib();

    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // Replaces the content by a new zero-filled image. False (and empty) for a
    // bit count other than 1, 4, 8, 16, 24, 32. Throws std::bad_alloc (leaving
    // the image empty) when the block cannot be had, also when its size does
    // not fit the 32-bit size fields.
    bool Create(std::int32_t nWidth, std::int32_t nHeight, std::int32_t nBitCount);

    // As Create, but the pixels are left as the allocator hands them out;
    // header, colour table and the padding at the end of every row are still
    // zero. For writers that store every pixel before anyone reads it.
    bool CreateUninitialized(std::int32_t nWidth, std::int32_t nHeight, std::int32_t nBitCount);

    void Destroy();
    bool IsEmpty() const { return m_pInfo == nullptr; }

    // Copies the 2^bits colour-table entries (bit counts up to 8 only).
    void CopyPalette(RGBQUAD* pDest) const;

    // Visual row y (0 = top row).
    std::uint8_t* Row(std::int32_t y) { return m_pBits + static_cast<std::ptrdiff_t>(m_nHeight - 1 - y) * m_nStride; }
    const std::uint8_t* Row(std::int32_t y) const
    {
        return m_pBits + static_cast<std::ptrdiff_t>(m_nHeight - 1 - y) * m_nStride;
    }

    std::uint32_t m_nSize;
    BITMAPINFO* m_pInfo;
    std::int32_t m_nWidth;
    std::int32_t m_nHeight;
    std::int32_t m_nBitCount;
    RGBQUAD* m_pPalette;
    std::uint8_t* m_pBits;
    std::int32_t m_nStride;

private:
    bool CreateBlock(std::int32_t nWidth, std::int32_t nHeight, std::int32_t nBitCount, bool bZeroRows);
};

// Makes pDest a 24-bit copy of the 8-bit paletted source.
void Expand8To24(const CDib& src, CDib& dest);
