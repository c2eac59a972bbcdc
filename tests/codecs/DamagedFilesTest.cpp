// Damaged files of every kind: deterministic byte flips and cuts of small
// valid PNG and JPEG files. Reading may fail (false, end of file, out of
// memory) but must neither crash nor leak; run under the sanitizers, this is
// the codecs' hostile-input sweep.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

#include "CodecTestUtil.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "codecs/ReadStream.h"
#include "core/Dib.h"

using namespace codectest;

namespace
{

struct CRandom
{
    // State of a linear congruential generator, advanced once per Next.
    std::uint32_t m_nState;
    explicit CRandom(std::uint32_t nSeed) : m_nState(nSeed) {}
    std::uint32_t Next(std::uint32_t nBelow)
    {
        m_nState = m_nState * 1664525u + 1013904223u;
        // The top 24 bits of the state are scaled into [0, nBelow) by a multiply and shift: top
        // bits 0x800000 with nBelow 4 give 2, and nBelow 0 gives 0. Only the high bits are used,
        // since the low bits of such a generator repeat with short periods.
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(m_nState >> 8) * nBelow) >> 24);
    }
};

// Flips a few bytes, sometimes cuts the tail off.
Bytes Mutate(const Bytes& original, CRandom& rnd, std::size_t nKeepHead)
{
    // The first nKeepHead bytes are never touched, so the signature survives (8 for PNG, 2 for
    // JPEG below) and the damage gets past the format check. original must be longer than
    // nKeepHead.
    Bytes data = original;
    // Makes 1 to 4 flips. Each writes a random byte, which may equal the old one.
    const int nFlips = 1 + static_cast<int>(rnd.Next(4));
    for (int i = 0; i < nFlips; ++i)
    {
        const std::size_t nPos = nKeepHead + rnd.Next(static_cast<std::uint32_t>(data.size() - nKeepHead));
        data[nPos] = static_cast<unsigned char>(rnd.Next(256));
    }
    // On average one call in four cuts the file to a length from nKeepHead up to one byte short of
    // its size.
    if (rnd.Next(4) == 0)
        data.resize(nKeepHead + rnd.Next(static_cast<std::uint32_t>(data.size() - nKeepHead)));
    return data;
}


// A 9 x 7 picture whose samples cycle through the depth's levels. Palette indices stay below 3,
// inside the 3-entry palette.
PngPicture SmallPng(int nColorType, int nBitDepth, int nInterlace)
{
    PngPicture pic;
    pic.nWidth = 9;
    pic.nHeight = 7;
    pic.nBitDepth = nBitDepth;
    pic.nColorType = nColorType;
    pic.nInterlace = nInterlace;
    int nChannels = 1;
    if (nColorType == PNG_COLOR_TYPE_RGB)
        nChannels = 3;
    else if (nColorType == PNG_COLOR_TYPE_RGB_ALPHA)
        nChannels = 4;
    if (nColorType == PNG_COLOR_TYPE_PALETTE)
        pic.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    for (std::uint32_t y = 0; y < pic.nHeight; ++y)
    {
        std::vector<int> samples;
        for (std::uint32_t i = 0; i < pic.nWidth * nChannels; ++i)
            samples.push_back(static_cast<int>((i * 5 + y * 3) % (nColorType == PNG_COLOR_TYPE_PALETTE ? 3 : (1 << nBitDepth))));
        pic.rows.push_back(PackSamples(samples, nBitDepth));
    }
    return pic;
}

TEST(DamagedFiles, PngNeverCrashes)
{
    const Bytes originals[] = {
        EncodePng(SmallPng(PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE)),
        EncodePng(SmallPng(PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_ADAM7)),
        EncodePng(SmallPng(PNG_COLOR_TYPE_PALETTE, 2, PNG_INTERLACE_NONE)),
        EncodePng(SmallPng(PNG_COLOR_TYPE_GRAY, 4, PNG_INTERLACE_ADAM7)),
    };
    CRandom rnd(20261215);
    int nRead = 0;
    for (const Bytes& original : originals)
    {
        for (int i = 0; i < 400; ++i)
        {
            Bytes data = Mutate(original, rnd, 8);
            // Every second mutant goes through MendPngCrcs, so both mended and raw damage are
            // tried.
            if (i % 2 == 0)
                MendPngCrcs(data);
            // Each round gets a fresh image, so nothing left from an earlier mutant can make a
            // success pass.
            CDib dib;
            std::string strError;
            try
            {
                CMemReadStream stream(data.data(), data.size());
                if (CPngCodec::ReadPngStream(dib, stream, strError))
                {
                    // A read that succeeds must still yield a 24-bit image, whatever the damage.
                    ++nRead;
                    EXPECT_EQ(dib.m_nBitCount, 24);
                }
            }
            catch (const CEndOfFileException&)
            {
            }
            catch (const std::bad_alloc&)
            {
            }
        }
    }
    EXPECT_GT(nRead, 0);  // some damage is harmless
}

TEST(DamagedFiles, JpegNeverCrashes)
{
    const JpegPicture pic = MakePhotoLike(37, 29, 3);
    const Bytes originals[] = {EncodeJpeg(pic, 75, false), EncodeJpeg(pic, 75, true)};
    CTempDir dir;
    const std::string strPath = dir.File("damaged.jpg");
    CRandom rnd(4242);
    int nRead = 0;
    for (const Bytes& original : originals)
    {
        for (int i = 0; i < 400; ++i)
        {
            // The JPEG codec reads only from a path, so every mutant overwrites the same file.
            SaveFile(strPath, Mutate(original, rnd, 2));
            // A fresh codec per round starts with an empty m_strError, so a false result must
            // carry its own message. Only bad_alloc is tolerated on this path.
            CJpegCodec codec;
            CDib dib;
            try
            {
                if (codec.Read(dib, strPath))
                {
                    ++nRead;
                    EXPECT_EQ(dib.m_nBitCount, 24);
                }
                else
                {
                    EXPECT_FALSE(codec.m_strError.empty());
                }
            }
            catch (const std::bad_alloc&)
            {
            }
        }
    }
    EXPECT_GT(nRead, 0);
}

}  // namespace
