// CReflectionEffect: the defaults of the settings record and the renderer.
//
// All pixel arithmetic is done as the effect is defined: doubles, truncation
// toward zero, integer division truncating. The hot loops do not repeat the
// double arithmetic per byte: for a given row opacity a and background channel
// b the blended value depends only on the picture byte v, so each row first
// tabulates the 256 possible results per channel with the very same formula,
// and the row kernels (RowKernels.h) reproduce that table exactly, in vector
// form where they can. The output is byte for byte that of the formula.
#include "core/ReflectionEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/ProgressSink.h"
#include "core/RowKernels.h"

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

// Opacity of reflection row y of n. Row 0 gives exactly begin / 100, row n - 1
// exactly end / 100; the weight of begin falls as (1 - t)^2.2.
double RowOpacity(std::int32_t y, std::int32_t n, std::int32_t nBegin, std::int32_t nEnd)
{
    const double t = static_cast<double>(y) / static_cast<double>(n - 1);
    const double c = std::pow(1.0 - t, 2.2);
    const double k = 1.0 - c;
    return ((1.0 - k) * nBegin + k * nEnd) * 0.01;
}

// Sums of the five taps around pixel x of the centre row, with the number of
// taps that are absent. pUp and pLow are null where those rows do not exist.
int GatherTaps(const BYTE* pCentre, const BYTE* pUp, const BYTE* pLow, std::int32_t x, std::int32_t W, int* s)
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

// Blurred values of one reflection row before blending. Opaque: absent taps
// count as background pixels, v = (s + m * b) / 5. With alpha: absent taps
// are transparent, the colour is s / (5 - m) and the alpha ((5 - m) * A) / 5,
// stored in pAlpha for the pixels with absent taps (pAlpha null when opaque).
void BlurRow(const BYTE* pCentre, const BYTE* pUp, const BYTE* pLow, std::int32_t W, const int* bg, BYTE* pMean,
    BYTE* pEdgeAlpha, int A)
{
    auto edge = [&](std::int32_t x) {
        int s[3];
        const int m = GatherTaps(pCentre, pUp, pLow, x, W, s);
        for (int ch = 0; ch < 3; ++ch)
            pMean[3 * x + ch] = static_cast<BYTE>(pEdgeAlpha != nullptr ? s[ch] / (5 - m) : (s[ch] + m * bg[ch]) / 5);
        if (pEdgeAlpha != nullptr)
            pEdgeAlpha[x] = static_cast<BYTE>(((5 - m) * A) / 5);
    };
    if (pUp == nullptr || pLow == nullptr || W < 3)
    {
        for (std::int32_t x = 0; x < W; ++x)
            edge(x);
        return;
    }
    BlurInteriorMeans(pCentre, pUp, pLow, pMean, W);
    edge(0);
    edge(W - 1);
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
    // Every pixel of the destination is written below.
    dest.CreateUninitialized(W, static_cast<std::int32_t>(nTotal), nOutBits);

    CDib expanded;
    const CDib* pPic = &src;
    if (src.m_nBitCount == 8)
    {
        Expand8To24(src, expanded);
        pPic = &expanded;
    }
    const CDib& pic = *pPic;

    const int bg[3] = {GetBValue(BGColor), GetGValue(BGColor), GetRValue(BGColor)};
    const std::int32_t D = Distance;
    // Opacities outside 0..100 would leave the byte range; the dialog and the
    // converter clamp them before they get here.
    const std::int32_t nBegin = std::clamp(AlphaBegin, 0, 100);
    const std::int32_t nEnd = std::clamp(AlphaEnd, 0, 100);
    const bool bBlur = BlurMode == BLUR_WEAK;
    const std::size_t nPixelBytes = static_cast<std::size_t>(W) * (bAlpha ? 4 : 3);
    // The blurred row before blending, and the alphas of the end pixels.
    std::vector<BYTE> mean(bBlur ? static_cast<std::size_t>(W) * 3 : 0);
    std::vector<BYTE> edgeAlpha(bBlur && bAlpha ? static_cast<std::size_t>(W) : 0);

    if (!bAlpha)
    {
        // Picture: the bottom-up rows of source and destination have the same
        // stride and order, so the picture is one block copy.
        std::memcpy(dest.Row(H - 1), pic.m_pBits, static_cast<std::size_t>(pic.m_nStride) * H);

        // Gap: the first pixel, repeated along the row.
        for (std::int32_t i = H; i < H + D; ++i)
        {
            BYTE* p = dest.Row(i);
            p[0] = static_cast<BYTE>(bg[0]);
            p[1] = static_cast<BYTE>(bg[1]);
            p[2] = static_cast<BYTE>(bg[2]);
            for (std::size_t k = 3; k < nPixelBytes; ++k)
                p[k] = p[k - 3];
        }

        BlendChannel channels[3];
        for (std::int32_t y = 0; y < n; ++y)
        {
            const double a = RowOpacity(y, n, nBegin, nEnd);
            PrepareBlendChannel(channels[0], a, bg[0]);
            for (int ch = 1; ch < 3; ++ch)
            {
                if (bg[ch] == bg[0])
                    channels[ch] = channels[0];  // a grey background: one channel serves all
                else
                    PrepareBlendChannel(channels[ch], a, bg[ch]);
            }
            const std::int32_t r = H - 1 - y;
            BYTE* pDst = dest.Row(H + D + y);
            const BYTE* pRow = pic.Row(r);
            if (bBlur)
            {
                BlurRow(pRow, r >= 1 ? pic.Row(r - 1) : nullptr, r + 1 < H ? pic.Row(r + 1) : nullptr, W, bg,
                    mean.data(), nullptr, 0);
                pRow = mean.data();
            }
            BlendRow(pRow, pDst, W, channels);
            ReportRow(pSink, y, n);
        }
        return true;
    }

    // Result with alpha: rows of W * 4 bytes, never padded.
    for (std::int32_t i = 0; i < H; ++i)
        ExpandToAlpha(pic.Row(i), dest.Row(i), W, 255);
    for (std::int32_t i = H; i < H + D; ++i)
        std::memset(dest.Row(i), 0, nPixelBytes);
    for (std::int32_t y = 0; y < n; ++y)
    {
        const double a = RowOpacity(y, n, nBegin, nEnd);
        const int A = static_cast<int>(a * 255);
        const std::int32_t r = H - 1 - y;
        BYTE* pDst = dest.Row(H + D + y);
        if (bBlur)
        {
            const BYTE* pUp = r >= 1 ? pic.Row(r - 1) : nullptr;
            const BYTE* pLow = r + 1 < H ? pic.Row(r + 1) : nullptr;
            BlurRow(pic.Row(r), pUp, pLow, W, bg, mean.data(), edgeAlpha.data(), A);
            ExpandToAlpha(mean.data(), pDst, W, static_cast<BYTE>(A));
            // Pixels with absent taps carry less alpha.
            if (pUp == nullptr || pLow == nullptr || W < 3)
            {
                for (std::int32_t x = 0; x < W; ++x)
                    pDst[4 * x] = edgeAlpha[static_cast<std::size_t>(x)];
            }
            else
            {
                pDst[0] = edgeAlpha[0];
                pDst[4 * (W - 1)] = edgeAlpha[static_cast<std::size_t>(W - 1)];
            }
        }
        else
        {
            ExpandToAlpha(pic.Row(r), pDst, W, static_cast<BYTE>(A));
        }
        ReportRow(pSink, y, n);
    }
    return true;
}
