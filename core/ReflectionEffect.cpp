// CReflectionEffect: the defaults of the settings record and the renderer.
//
// All pixel arithmetic is done as the effect is defined: doubles, truncation
// toward zero, integer division truncating. The hot loops do not repeat the
// double arithmetic per byte: for a given row opacity a and background channel
// b the blended value depends only on the picture byte v, so each row first
// tabulates the 256 possible results per channel with the very same formula
// and then looks bytes up. The output is byte for byte that of the formula.
#include "core/ReflectionEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/ProgressSink.h"

CReflectionEffect::CReflectionEffect()
    : BGColor(0x00FFFFFF), Height(50), HeightUnit(HEIGHT_PERCENT), AlphaBegin(40), AlphaEnd(0), Distance(2),
      BlurMode(BLUR_NONE), OutputMode(OUTPUT_PNG), JpegQuality(90)
{
}

std::int32_t CReflectionEffect::ReflectionRows(std::int32_t nHeight) const
{
    // 64-bit so that a tall picture with a large percentage cannot overflow.
    std::int64_t n = HeightUnit == HEIGHT_PERCENT ? static_cast<std::int64_t>(Height) * nHeight / 100 : Height;
    if (n > nHeight)
        n = nHeight;
    return static_cast<std::int32_t>(std::max<std::int64_t>(n, std::numeric_limits<std::int32_t>::min()));
}

namespace
{

typedef std::uint8_t BYTE;

// Opacity of reflection row y of n. Row 0 gives exactly begin / 100, row n - 1
// exactly end / 100; the weight of begin falls as (1 - t)^2.2.
double RowOpacity(std::int32_t y, std::int32_t n, std::int32_t nBegin, std::int32_t nEnd)
{
    const double t = static_cast<double>(y) / static_cast<double>(n - 1);
    const double c = std::pow(1.0 - t, 2.2);
    const double k = 1.0 - c;
    return ((1.0 - k) * nBegin + k * nEnd) * 0.01;
}

// The 256 results of trunc((v - b) * a + b) for v = 0..255. With a in 0..1
// every result lies in 0..255.
void FillBlendTable(BYTE* pTable, double a, int b)
{
    for (int v = 0; v < 256; ++v)
        pTable[v] = static_cast<BYTE>(static_cast<int>(static_cast<double>(v - b) * a + b));
}

struct Band
{
    std::int32_t W, H, D, n;
    int bg[3];  // blue, green, red
};

// One reflection row of an opaque result without blur.
void BlendRow(const BYTE* pSrc, BYTE* pDst, std::int32_t W, const BYTE (*table)[256], bool bGrey)
{
    if (bGrey)
    {
        const BYTE* t = table[0];
        const std::int32_t nBytes = W * 3;
        for (std::int32_t i = 0; i < nBytes; ++i)
            pDst[i] = t[pSrc[i]];
        return;
    }
    const BYTE* tb = table[0];
    const BYTE* tg = table[1];
    const BYTE* tr = table[2];
    for (std::int32_t x = 0; x < W; ++x)
    {
        pDst[0] = tb[pSrc[0]];
        pDst[1] = tg[pSrc[1]];
        pDst[2] = tr[pSrc[2]];
        pSrc += 3;
        pDst += 3;
    }
}

// Sums of the five taps around pixel x of the centre row, with the number of
// taps that are absent. pUp and pLow are null where those rows do not exist.
inline int GatherTaps(const BYTE* pCentre, const BYTE* pUp, const BYTE* pLow, std::int32_t x, std::int32_t W,
    int* s)
{
    const BYTE* c = pCentre + 3 * x;
    s[0] = c[0];
    s[1] = c[1];
    s[2] = c[2];
    int m = 0;
    if (x >= 1) { s[0] += c[-3]; s[1] += c[-2]; s[2] += c[-1]; } else ++m;
    if (x + 1 < W) { s[0] += c[3]; s[1] += c[4]; s[2] += c[5]; } else ++m;
    if (pUp != nullptr) { const BYTE* u = pUp + 3 * x; s[0] += u[0]; s[1] += u[1]; s[2] += u[2]; } else ++m;
    if (pLow != nullptr) { const BYTE* l = pLow + 3 * x; s[0] += l[0]; s[1] += l[1]; s[2] += l[2]; } else ++m;
    return m;
}

// One reflection row of an opaque result with the weak blur: absent taps
// count as background pixels, v = (s + m * b) / 5, then the blend.
void BlurBlendRow(const BYTE* pCentre, const BYTE* pUp, const BYTE* pLow, BYTE* pDst, const Band& band,
    const BYTE (*table)[256])
{
    const std::int32_t W = band.W;
    auto edge = [&](std::int32_t x) {
        int s[3];
        int m = GatherTaps(pCentre, pUp, pLow, x, W, s);
        for (int ch = 0; ch < 3; ++ch)
            pDst[3 * x + ch] = table[ch][(s[ch] + m * band.bg[ch]) / 5];
    };
    if (pUp == nullptr || pLow == nullptr || W < 3)
    {
        for (std::int32_t x = 0; x < W; ++x)
            edge(x);
        return;
    }
    edge(0);
    const BYTE* tb = table[0];
    const BYTE* tg = table[1];
    const BYTE* tr = table[2];
    for (std::int32_t x = 1; x < W - 1; ++x)
    {
        const std::int32_t i = 3 * x;
        const unsigned sb = pCentre[i] + pCentre[i - 3] + pCentre[i + 3] + pUp[i] + pLow[i];
        const unsigned sg = pCentre[i + 1] + pCentre[i - 2] + pCentre[i + 4] + pUp[i + 1] + pLow[i + 1];
        const unsigned sr = pCentre[i + 2] + pCentre[i - 1] + pCentre[i + 5] + pUp[i + 2] + pLow[i + 2];
        pDst[i] = tb[sb / 5];
        pDst[i + 1] = tg[sg / 5];
        pDst[i + 2] = tr[sr / 5];
    }
    edge(W - 1);
}

// One reflection row of a result with alpha and the weak blur: absent taps are
// transparent; the colour is the mean of the present taps and the alpha
// ((5 - m) * A) / 5.
void BlurAlphaRow(const BYTE* pCentre, const BYTE* pUp, const BYTE* pLow, BYTE* pDst, std::int32_t W, int A)
{
    for (std::int32_t x = 0; x < W; ++x)
    {
        int s[3];
        const int m = GatherTaps(pCentre, pUp, pLow, x, W, s);
        const int nPresent = 5 - m;
        BYTE* d = pDst + 4 * x;
        d[0] = static_cast<BYTE>((nPresent * A) / 5);
        d[1] = static_cast<BYTE>(s[0] / nPresent);
        d[2] = static_cast<BYTE>(s[1] / nPresent);
        d[3] = static_cast<BYTE>(s[2] / nPresent);
    }
}

void ReportRow(CProgressSink* pSink, std::int32_t y, std::int32_t n)
{
    if (pSink != nullptr)
        pSink->OnProgress(static_cast<float>(static_cast<double>(y) / static_cast<double>(n - 1)));
}

} // namespace

bool CReflectionEffect::Apply(const CDib& src, CDib& dest, CProgressSink* pSink) const
{
    const std::int32_t W = src.m_nWidth;
    const std::int32_t H = src.m_nHeight;
    const std::int32_t n = ReflectionRows(H);
    // A picture without pixels, or a negative gap (the settings record checks
    // nothing), has no sensible band; refuse it like a band under 2 rows.
    if (n < 2 || W <= 0 || Distance < 0)
        return false;
    const std::int64_t nTotal = static_cast<std::int64_t>(H) + Distance + n;
    if (nTotal > std::numeric_limits<std::int32_t>::max())
        return false;
    const bool bAlpha = OutputMode == OUTPUT_PNG_ALPHA;
    const std::int32_t nOutBits = bAlpha ? 32 : 24;

    if (src.m_nBitCount != 8 && src.m_nBitCount != 24)
    {
        dest.Create(W, static_cast<std::int32_t>(nTotal), nOutBits);
        return false;
    }
    // Every byte of the destination, row padding included, is written below.
    dest.CreateUninitialized(W, static_cast<std::int32_t>(nTotal), nOutBits);

    CDib expanded;
    const CDib* pPic = &src;
    if (src.m_nBitCount == 8)
    {
        Expand8To24(src, expanded);
        pPic = &expanded;
    }
    const CDib& pic = *pPic;

    Band band;
    band.W = W;
    band.H = H;
    band.D = Distance;
    band.n = n;
    band.bg[0] = GetBValue(BGColor);
    band.bg[1] = GetGValue(BGColor);
    band.bg[2] = GetRValue(BGColor);
    // Opacities outside 0..100 would leave the byte range; the dialog and the
    // converter clamp them before they get here.
    const std::int32_t nBegin = std::clamp(AlphaBegin, 0, 100);
    const std::int32_t nEnd = std::clamp(AlphaEnd, 0, 100);
    const bool bBlur = BlurMode == BLUR_WEAK;
    const std::size_t nPixelBytes = static_cast<std::size_t>(W) * (bAlpha ? 4 : 3);
    const std::size_t nPad = static_cast<std::size_t>(dest.m_nStride) - nPixelBytes;

    if (!bAlpha)
    {
        // Picture: the bottom-up rows of source and destination have the same
        // stride and order, so the picture is one block copy.
        std::memcpy(dest.Row(H - 1), pic.m_pBits, static_cast<std::size_t>(pic.m_nStride) * H);

        // Gap: the first pixel, repeated along the row.
        for (std::int32_t i = H; i < H + band.D; ++i)
        {
            BYTE* p = dest.Row(i);
            p[0] = static_cast<BYTE>(band.bg[0]);
            p[1] = static_cast<BYTE>(band.bg[1]);
            p[2] = static_cast<BYTE>(band.bg[2]);
            for (std::size_t k = 3; k < nPixelBytes; ++k)
                p[k] = p[k - 3];
            std::memset(p + nPixelBytes, 0, nPad);
        }

        BYTE table[3][256];
        const bool bGrey = band.bg[0] == band.bg[1] && band.bg[1] == band.bg[2];
        for (std::int32_t y = 0; y < n; ++y)
        {
            const double a = RowOpacity(y, n, nBegin, nEnd);
            FillBlendTable(table[0], a, band.bg[0]);
            if (bGrey)
            {
                std::memcpy(table[1], table[0], 256);
                std::memcpy(table[2], table[0], 256);
            }
            else
            {
                FillBlendTable(table[1], a, band.bg[1]);
                FillBlendTable(table[2], a, band.bg[2]);
            }
            const std::int32_t r = H - 1 - y;
            BYTE* pDst = dest.Row(H + band.D + y);
            if (bBlur)
                BlurBlendRow(pic.Row(r), r >= 1 ? pic.Row(r - 1) : nullptr, r + 1 < H ? pic.Row(r + 1) : nullptr,
                    pDst, band, table);
            else
                BlendRow(pic.Row(r), pDst, W, table, bGrey);
            std::memset(pDst + nPixelBytes, 0, nPad);
            ReportRow(pSink, y, n);
        }
        return true;
    }

    // Result with alpha: rows of W * 4 bytes, never padded.
    for (std::int32_t i = 0; i < H; ++i)
    {
        const BYTE* pSrc = pic.Row(i);
        Pixel32* pDst = reinterpret_cast<Pixel32*>(dest.Row(i));
        for (std::int32_t x = 0; x < W; ++x)
            pDst[x].SetFromBGR(pSrc + 3 * x);
    }
    for (std::int32_t i = H; i < H + band.D; ++i)
        std::memset(dest.Row(i), 0, nPixelBytes);
    for (std::int32_t y = 0; y < n; ++y)
    {
        const double a = RowOpacity(y, n, nBegin, nEnd);
        const int A = static_cast<int>(a * 255);
        const std::int32_t r = H - 1 - y;
        BYTE* pDst = dest.Row(H + band.D + y);
        if (bBlur)
        {
            BlurAlphaRow(pic.Row(r), r >= 1 ? pic.Row(r - 1) : nullptr, r + 1 < H ? pic.Row(r + 1) : nullptr, pDst,
                W, A);
        }
        else
        {
            const BYTE* pSrc = pic.Row(r);
            for (std::int32_t x = 0; x < W; ++x)
            {
                pDst[4 * x] = static_cast<BYTE>(A);
                pDst[4 * x + 1] = pSrc[3 * x];
                pDst[4 * x + 2] = pSrc[3 * x + 1];
                pDst[4 * x + 3] = pSrc[3 * x + 2];
            }
        }
        ReportRow(pSink, y, n);
    }
    return true;
}
