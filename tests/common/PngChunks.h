// Chunk-level helpers for tests that make or damage PNG files byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pngchunks
{

// The CRC-32 that PNG chunks carry.
inline std::uint32_t Crc32(const unsigned char* p, std::size_t n)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
    {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

inline void PutBE32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// Sets the CRC of every whole chunk right, so that damage reaches the chunk
// contents behind libpng's checksum test. False when nothing changed.
inline bool MendPngCrcs(std::vector<unsigned char>& data)
{
    bool bChanged = false;
    std::size_t nPos = 8;
    while (nPos + 12 <= data.size())
    {
        const std::uint32_t nLen = (std::uint32_t(data[nPos]) << 24) | (std::uint32_t(data[nPos + 1]) << 16) |
                                   (std::uint32_t(data[nPos + 2]) << 8) | data[nPos + 3];
        if (nLen > data.size() - nPos - 12)
            break;
        unsigned char crc[4];
        PutBE32(crc, Crc32(&data[nPos + 4], nLen + 4));
        if (std::memcmp(&data[nPos + 8 + nLen], crc, 4) != 0)
        {
            std::memcpy(&data[nPos + 8 + nLen], crc, 4);
            bChanged = true;
        }
        nPos += 12 + nLen;
    }
    return bChanged;
}

} // namespace pngchunks
