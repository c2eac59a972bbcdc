// Row kernels of the reflection renderer; see RowKernels.h.
#include "core/RowKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#define PONDGLASS_SSE2 1
#endif

void PrepareBlendChannel(BlendChannel& ch, double a, int b)
{
    for (int v = 0; v < 256; ++v)
        ch.table[v] = static_cast<BYTE>(static_cast<int>(static_cast<double>(v - b) * a + b));

    // Look for integers M, C with floor((v * M + C) / 65536) = table[v] for
    // every v. For a given M that asks e(v) = table[v] * 65536 - v * M <= C <
    // e(v) + 65536 of every v, which a C meets exactly when the e(v) span less
    // than 65536. The results are nearly a * v + b * (1 - a), so M lies next
    // to a * 65536; the nearest candidates are tried first.
    ch.bFitted = false;
    const int nGuess = static_cast<int>(a * 65536.0);
    static const int offsets[] = {0, 1, -1, 2, -2};
    for (int nOffset : offsets)
    {
        const int nMul = nGuess + nOffset;
        if (nMul < 0 || nMul > 65535)
            continue;
        // Every e(v) lies within +-2^24: plain 32-bit arithmetic.
        std::int32_t nMin = 0x7FFFFFFF;
        std::int32_t nMax = -0x7FFFFFFF;
        for (int v = 0; v < 256; ++v)
        {
            const std::int32_t e = static_cast<std::int32_t>(ch.table[v]) * 65536 - v * nMul;
            nMin = e < nMin ? e : nMin;
            nMax = e > nMax ? e : nMax;
        }
        if (nMax - nMin < 65536 && nMax >= 0)
        {
            ch.bFitted = true;
            ch.nMul = static_cast<std::uint16_t>(nMul);
            ch.nAdd = static_cast<std::uint32_t>(nMax);
            return;
        }
    }
}

namespace
{

void BlendRowTable(const BYTE* pSrc, BYTE* pDst, std::int32_t nFrom, std::int32_t nTo, const BlendChannel* pCh)
{
    for (std::int32_t i = nFrom; i < nTo; ++i)
        pDst[i] = pCh[i % 3].table[pSrc[i]];
}

#ifdef PONDGLASS_SSE2
// Eight 16-bit lanes of v in 0..255 mapped by floor((v * M + C) / 65536),
// lane by lane: the low and high halves of v * M, the carry of adding the
// fraction of C, and the whole part of C.
inline __m128i MapLanes(__m128i v, __m128i mul, __m128i addFrac, __m128i addWhole)
{
    const __m128i lo = _mm_mullo_epi16(v, mul);
    const __m128i hi = _mm_mulhi_epu16(v, mul);
    const __m128i sum = _mm_add_epi16(lo, addFrac);
    const __m128i sign = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i carry = _mm_cmplt_epi16(_mm_xor_si128(sum, sign), _mm_xor_si128(lo, sign));
    return _mm_add_epi16(_mm_sub_epi16(hi, carry), addWhole);
}

struct LaneCoefficients
{
    __m128i mul[3], addFrac[3], addWhole[3];
};

// Byte j of a 24-byte group belongs to channel j % 3; vector k holds bytes
// 8k .. 8k + 7 of the group.
void LoadCoefficients(LaneCoefficients& lc, const BlendChannel* pCh)
{
    for (int k = 0; k < 3; ++k)
    {
        alignas(16) std::uint16_t mul[8], frac[8], whole[8];
        for (int lane = 0; lane < 8; ++lane)
        {
            const BlendChannel& ch = pCh[(8 * k + lane) % 3];
            mul[lane] = ch.nMul;
            frac[lane] = static_cast<std::uint16_t>(ch.nAdd & 0xFFFF);
            whole[lane] = static_cast<std::uint16_t>(ch.nAdd >> 16);
        }
        lc.mul[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(mul));
        lc.addFrac[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(frac));
        lc.addWhole[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(whole));
    }
}
#endif

} // namespace

void BlendRow(const BYTE* pSrc, BYTE* pDst, std::int32_t W, const BlendChannel* pCh)
{
    const std::int32_t nBytes = W * 3;
    std::int32_t i = 0;
#ifdef PONDGLASS_SSE2
    if (pCh[0].bFitted && pCh[1].bFitted && pCh[2].bFitted)
    {
        LaneCoefficients lc;
        LoadCoefficients(lc, pCh);
        const __m128i zero = _mm_setzero_si128();
        // 48 bytes a step: six vectors of eight lanes, coefficients 0 1 2 0 1 2.
        for (; i + 48 <= nBytes; i += 48)
        {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + i + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + i + 32));
            const __m128i r0 = MapLanes(_mm_unpacklo_epi8(a, zero), lc.mul[0], lc.addFrac[0], lc.addWhole[0]);
            const __m128i r1 = MapLanes(_mm_unpackhi_epi8(a, zero), lc.mul[1], lc.addFrac[1], lc.addWhole[1]);
            const __m128i r2 = MapLanes(_mm_unpacklo_epi8(b, zero), lc.mul[2], lc.addFrac[2], lc.addWhole[2]);
            const __m128i r3 = MapLanes(_mm_unpackhi_epi8(b, zero), lc.mul[0], lc.addFrac[0], lc.addWhole[0]);
            const __m128i r4 = MapLanes(_mm_unpacklo_epi8(c, zero), lc.mul[1], lc.addFrac[1], lc.addWhole[1]);
            const __m128i r5 = MapLanes(_mm_unpackhi_epi8(c, zero), lc.mul[2], lc.addFrac[2], lc.addWhole[2]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + i), _mm_packus_epi16(r0, r1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + i + 16), _mm_packus_epi16(r2, r3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + i + 32), _mm_packus_epi16(r4, r5));
        }
    }
#endif
    BlendRowTable(pSrc, pDst, i, nBytes, pCh);
}

void BlurInteriorMeans(const BYTE* pCentre, const BYTE* pUp, const BYTE* pLow, BYTE* pMean, std::int32_t W)
{
    // Bytes 3 .. 3W - 4 are the interior pixels; each tap is the same byte of
    // the pixel to the left (-3), right (+3), above and below.
    const std::int32_t nEnd = 3 * W - 3;
    std::int32_t i = 3;
#ifdef PONDGLASS_SSE2
    const __m128i zero = _mm_setzero_si128();
    // floor(s / 5) = (s * 13108) >> 16 for every sum s of five bytes (0..1275).
    const __m128i fifth = _mm_set1_epi16(13108);
    for (; i + 16 <= nEnd; i += 16)
    {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pCentre + i));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pCentre + i - 3));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pCentre + i + 3));
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pUp + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pLow + i));
        __m128i sumLo = _mm_add_epi16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(l, zero));
        __m128i sumHi = _mm_add_epi16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(l, zero));
        sumLo = _mm_add_epi16(sumLo, _mm_add_epi16(_mm_unpacklo_epi8(r, zero), _mm_unpacklo_epi8(u, zero)));
        sumHi = _mm_add_epi16(sumHi, _mm_add_epi16(_mm_unpackhi_epi8(r, zero), _mm_unpackhi_epi8(u, zero)));
        sumLo = _mm_add_epi16(sumLo, _mm_unpacklo_epi8(d, zero));
        sumHi = _mm_add_epi16(sumHi, _mm_unpackhi_epi8(d, zero));
        const __m128i meanLo = _mm_mulhi_epu16(sumLo, fifth);
        const __m128i meanHi = _mm_mulhi_epu16(sumHi, fifth);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pMean + i), _mm_packus_epi16(meanLo, meanHi));
    }
#endif
    for (; i < nEnd; ++i)
    {
        const unsigned s = pCentre[i] + pCentre[i - 3] + pCentre[i + 3] + pUp[i] + pLow[i];
        pMean[i] = static_cast<BYTE>(s / 5);
    }
}

namespace
{

void ExpandToAlphaScalar(const BYTE* pSrc, BYTE* pDst, std::int32_t nFrom, std::int32_t nTo, BYTE nAlpha)
{
    for (std::int32_t x = nFrom; x < nTo; ++x)
    {
        pDst[4 * x] = nAlpha;
        pDst[4 * x + 1] = pSrc[3 * x];
        pDst[4 * x + 2] = pSrc[3 * x + 1];
        pDst[4 * x + 3] = pSrc[3 * x + 2];
    }
}

#if defined(PONDGLASS_SSE2) && (defined(__GNUC__) || defined(__clang__))
#define PONDGLASS_SSSE3_DISPATCH 1
// Four pixels a step: the twelve colour bytes move one place up in each
// 4-byte pixel and the alpha fills the first byte.
__attribute__((target("ssse3"))) std::int32_t ExpandToAlphaSsse3(const BYTE* pSrc, BYTE* pDst, std::int32_t W,
    BYTE nAlpha)
{
    const __m128i shuffle = _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
    const __m128i alpha = _mm_set1_epi32(nAlpha);
    std::int32_t x = 0;
    // A 16-byte load reads four bytes past the twelve it uses: stop early.
    for (; x + 6 <= W; x += 4)
    {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + 4 * x), _mm_or_si128(_mm_shuffle_epi8(px, shuffle), alpha));
    }
    return x;
}

bool HaveSsse3()
{
    static const bool bHave = __builtin_cpu_supports("ssse3");
    return bHave;
}
#endif

} // namespace

void ExpandToAlpha(const BYTE* pSrc, BYTE* pDst, std::int32_t W, BYTE nAlpha)
{
    std::int32_t x = 0;
#ifdef PONDGLASS_SSSE3_DISPATCH
    if (HaveSsse3())
        x = ExpandToAlphaSsse3(pSrc, pDst, W, nAlpha);
#endif
    ExpandToAlphaScalar(pSrc, pDst, x, W, nAlpha);
}
