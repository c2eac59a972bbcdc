// Row kernels of the reflection renderer. Each works on one pixel row and
// gives exactly the bytes of the per-pixel definition of the effect; the
// vector forms are chosen at run time where the processor has them.
#pragma once

#include <cstdint>

typedef std::uint8_t BYTE;

// For one background channel b and one row opacity a, the 256 results of
// trunc((v - b) * a + b). Where these can be reproduced exactly by the 16-bit
// fixed-point form floor((v * nMul + nAdd) / 65536), bFitted is set and the
// vector kernels use it; otherwise they look the bytes up.
struct BlendChannel
{
    BYTE table[256];
    bool bFitted;
    std::uint16_t nMul;
    std::uint32_t nAdd;  // below 2^24
};

void PrepareBlendChannel(BlendChannel& ch, double a, int b);

// Blends W pixels (blue, green, red) through the three channels' results.
void BlendRow(const BYTE* pSrc, BYTE* pDst, std::int32_t W, const BlendChannel* pChannels);

// floor(s / 5) of the five-tap sums of the interior pixels 1 .. W - 2 of a
// row whose upper and lower neighbour rows both exist, written to the same
// byte positions of pMean. The end pixels are left to the caller.
void BlurInteriorMeans(const BYTE* pCentre, const BYTE* pUp, const BYTE* pLow, BYTE* pMean, std::int32_t W);

// Writes W pixels alpha, blue, green, red from blue, green, red and one alpha.
void ExpandToAlpha(const BYTE* pSrc, BYTE* pDst, std::int32_t W, BYTE nAlpha);
