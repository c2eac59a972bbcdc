// CDib and the helpers of the bitmap layout.
#include "core/Dib.h"

#include <cstring>
#include <limits>
#include <new>

#include "core/BlockPool.h"

std::int32_t CalcStride(std::int32_t nWidth, std::int32_t nBitCount)
{
    // width * bits rounded up to a multiple of 32 bits, in bytes; -1 when that
    // does not fit 32-bit signed arithmetic.
    std::int64_t nBits = static_cast<std::int64_t>(nWidth) * nBitCount;
    // A negative width makes nBits negative. The -31 keeps nBits + 31 within int32; for example,
    // 100000000 pixels at 24 bits fail with -1.
    if (nBits < 0 || nBits > std::numeric_limits<std::int32_t>::max() - 31)
        return -1;
    // (5, 24) gives 120 + 31 = 151 bits, 151 / 32 = 4 words, so 16 bytes.
    return static_cast<std::int32_t>(((nBits + 31) / 32) * 4);
}

void Pixel32::BlendOnto(std::uint8_t* pBGR) const
{
    // Alpha 255 gives f = 1, which copies the pixel; alpha 0 keeps the canvas byte.
    const double f = alpha * (1.0 / 255.0);
    // Red, green, blue in this order; each truncated toward zero.
    pBGR[2] = static_cast<std::uint8_t>(static_cast<int>((static_cast<double>(red) - pBGR[2]) * f + pBGR[2]));
    pBGR[1] = static_cast<std::uint8_t>(static_cast<int>((static_cast<double>(green) - pBGR[1]) * f + pBGR[1]));
    pBGR[0] = static_cast<std::uint8_t>(static_cast<int>((static_cast<double>(blue) - pBGR[0]) * f + pBGR[0]));
}

CDib::CDib()
    : m_nSize(0), m_pInfo(nullptr), m_nWidth(0), m_nHeight(0), m_nBitCount(0), m_pPalette(nullptr),
      m_pBits(nullptr), m_nStride(0)
{
}

CDib::~CDib()
{
    Destroy();
}

void CDib::Destroy()
{
    // The same size that was allocated goes back, which FreeBlock needs to tell heap blocks from
    // large ones. Afterwards IsEmpty is true.
    FreeBlock(m_pInfo, m_nSize);
    m_nSize = 0;
    m_pInfo = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
    m_nBitCount = 0;
    m_pPalette = nullptr;
    m_pBits = nullptr;
    m_nStride = 0;
}

bool CDib::Create(std::int32_t nWidth, std::int32_t nHeight, std::int32_t nBitCount)
{
    return CreateBlock(nWidth, nHeight, nBitCount, true);
}

bool CDib::CreateUninitialized(std::int32_t nWidth, std::int32_t nHeight, std::int32_t nBitCount)
{
    return CreateBlock(nWidth, nHeight, nBitCount, false);
}

bool CDib::CreateBlock(std::int32_t nWidth, std::int32_t nHeight, std::int32_t nBitCount, bool bZeroRows)
{
    // Destroying first means a rejected bit count or a thrown bad_alloc leaves the image empty.
    Destroy();
    switch (nBitCount)
    {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return false;
    }

    // Sizes that do not fit the 32-bit fields fail like an allocation, so that
    // no reader fills a block smaller than the picture it asked for.
    std::int32_t nStride = CalcStride(nWidth, nBitCount);
    if (nStride < 0 || nHeight < 0)
        throw std::bad_alloc();
    // Up to 8 bits the table holds 2^bits entries of 4 bytes (1024 bytes at 8 bits); deeper images
    // keep one 4-byte entry.
    const std::uint32_t nTable = nBitCount <= 8 ? (4u << nBitCount) : 4u;
    // A 6000 x 4000 picture at 24 bits gives 40 + 4 + 18000 * 4000 = 72,000,044 bytes.
    const std::uint64_t nSize64 = sizeof(BITMAPINFOHEADER) + nTable + static_cast<std::uint64_t>(nStride) * static_cast<std::uint64_t>(nHeight);
    if (nSize64 > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    const std::uint32_t nSize = static_cast<std::uint32_t>(nSize64);

    auto* pBlock = static_cast<std::uint8_t*>(AllocBlock(nSize, bZeroRows));
    const std::size_t nHead = sizeof(BITMAPINFOHEADER) + nTable;
    // Header fields not set below, such as biSizeImage and biClrUsed, must read zero, so the head
    // is cleared even when the rows are not.
    if (!bZeroRows)
        std::memset(pBlock, 0, nHead);

    m_nSize = nSize;
    m_pInfo = reinterpret_cast<BITMAPINFO*>(pBlock);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBitCount = nBitCount;
    m_nStride = nStride;
    m_pPalette = reinterpret_cast<RGBQUAD*>(pBlock + sizeof(BITMAPINFOHEADER));
    m_pBits = pBlock + nHead;

    BITMAPINFOHEADER& bih = m_pInfo->bmiHeader;
    bih.biSize = sizeof(BITMAPINFOHEADER);
    bih.biWidth = nWidth;
    bih.biHeight = nHeight;
    bih.biPlanes = 1;
    bih.biBitCount = static_cast<std::uint16_t>(nBitCount);
    bih.biCompression = BI_RGB;

    if (!bZeroRows)
    {
        // A width of 3 at 24 bits gives 9 pixel bytes, a stride of 12 and a padding of 3; a width
        // of 33 at 1 bit gives 5 bytes, a stride of 8 and a padding of 3.
        const std::size_t nPixelBytes = (static_cast<std::size_t>(nWidth) * nBitCount + 7) / 8;
        const std::size_t nPadding = static_cast<std::size_t>(nStride) - nPixelBytes;
        if (nPadding != 0)
        {
            for (std::int32_t y = 0; y < nHeight; ++y)
                std::memset(m_pBits + static_cast<std::size_t>(y) * nStride + nPixelBytes, 0, nPadding);
        }
    }
    return true;
}

void CDib::CopyPalette(RGBQUAD* pDest) const
{
    if (m_nBitCount <= 0 || m_nBitCount > 8 || m_pPalette == nullptr)
        return;
    // 4 << 8 = 1024 bytes at 8 bits; the destination must hold 2^bits entries.
    std::memcpy(pDest, m_pPalette, sizeof(RGBQUAD) << m_nBitCount);
}

void Expand8To24(const CDib& src, CDib& dest)
{
    // Every destination pixel is written below, so the rows need no zero fill.
    dest.CreateUninitialized(src.m_nWidth, src.m_nHeight, 24);
    // 256 entries cover every value a source byte can take.
    RGBQUAD table[256];
    src.CopyPalette(table);
    for (std::int32_t y = 0; y < src.m_nHeight; ++y)
    {
        const std::uint8_t* pSrc = src.Row(y);
        std::uint8_t* pDst = dest.Row(y);
        for (std::int32_t x = 0; x < src.m_nWidth; ++x)
        {
            // Each byte indexes the palette, and its colour is written in blue, green, red order.
            const RGBQUAD& entry = table[pSrc[x]];
            *pDst++ = entry.rgbBlue;
            *pDst++ = entry.rgbGreen;
            *pDst++ = entry.rgbRed;
        }
    }
}
