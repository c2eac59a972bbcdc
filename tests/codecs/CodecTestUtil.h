// Helpers of the codec tests: a scratch folder, and PNG and JPEG fixtures made
// on the spot with libpng and libjpeg (raw samples in, bytes out, and back).
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "../common/PngChunks.h"
#include "core/Dib.h"

namespace codectest
{

// A fresh folder under the system's temp folder, removed with its content.
class CTempDir
{
public:
    // The constructor creates the folder; if mkdtemp fails it throws, so no test runs without its
    // folder.
    CTempDir()
    {
        // mkdtemp replaces the trailing six X characters in place and creates the folder. That is
        // why the template lives in a writable std::string and is read back afterwards.
        std::string strTemplate = (std::filesystem::temp_directory_path() / "pondglass-codecs-XXXXXX").string();
        if (mkdtemp(strTemplate.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_strPath = strTemplate;
    }
    // Uses the error_code overload of remove_all, so a folder that cannot be removed never throws
    // out of the destructor.
    ~CTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_strPath, ec);
    }
    // Copies are deleted because every copy would remove the same folder when destroyed.
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    // Joins with a forward slash, giving a POSIX path; it does not create the file.
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

typedef std::vector<unsigned char> Bytes;

// Binary mode keeps the bytes as they are, and any existing file of that name is replaced.
inline void SaveFile(const std::string& strPath, const Bytes& data)
{
    std::ofstream out(strPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Reads every byte through stream buffer iterators in binary mode, so no newline translation takes
// place.
inline Bytes LoadFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------- PNG

// A picture as PNG stores it: rows of packed samples, top row first.
struct PngPicture
{
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    int nBitDepth = 8;
    int nColorType = PNG_COLOR_TYPE_RGB;
    int nInterlace = PNG_INTERLACE_NONE;
    std::vector<png_color> palette;  // colour type 3 only
    std::vector<Bytes> rows;         // packed, as png_write_row takes them
};

// Samples of 1, 2 or 4 bits packed into bytes, leftmost pixel in the high bits.
inline Bytes PackSamples(const std::vector<int>& samples, int nBitDepth)
{
    // At 8 bits each int is narrowed to one byte and nothing is packed.
    if (nBitDepth == 8)
        return Bytes(samples.begin(), samples.end());
    // Each row is rounded up to whole bytes, and unused low bits stay zero. Every sample must fit
    // in nBitDepth bits, or its high bits spill into its neighbour's field.
    Bytes out((samples.size() * nBitDepth + 7) / 8, 0);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const std::size_t nBit = i * nBitDepth;
        // Worked example at 2 bits with {0, 1, 2, 3, 3}: the shifts are 6, 4, 2, 0, giving 0x00 |
        // 0x10 | 0x08 | 0x03 = 0x1B. The fifth sample starts byte 1 at shift 6, giving 0xC0.
        out[nBit / 8] |= static_cast<unsigned char>(samples[i] << (8 - nBitDepth - nBit % 8));
    }
    return out;
}

// libpng's write callback. The I/O pointer is the Bytes that EncodePng registers, and each block
// of output is appended in the order libpng emits it.
inline void PngAppend(png_structp png, png_bytep pData, png_size_t nCount)
{
    Bytes* pOut = static_cast<Bytes*>(png_get_io_ptr(png));
    pOut->insert(pOut->end(), pData, pData + nCount);
}

inline Bytes EncodePng(const PngPicture& pic)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point. The handler frees both structs and
    // turns the error into an exception, so a bad fixture description fails the test instead of
    // yielding bytes.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("fixture PNG could not be made");
    }
    // Output goes to PngAppend with out as its target. The flush callback is null because a memory
    // buffer needs no flushing.
    png_set_write_fn(png, &out, PngAppend, nullptr);
    png_set_IHDR(png, info, pic.nWidth, pic.nHeight, pic.nBitDepth, pic.nColorType, pic.nInterlace,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // Only a picture with a palette gets a PLTE chunk, and the vector's size is passed as the
    // entry count.
    if (!pic.palette.empty())
        png_set_PLTE(png, info, pic.palette.data(), static_cast<int>(pic.palette.size()));
    png_write_info(png, info);
    // libpng takes non-const row pointers, hence the const_cast over the fixture's rows.
    std::vector<png_bytep> rows;
    for (const Bytes& row : pic.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    // png_write_image runs the Adam7 passes itself when nInterlace asks for them, so the rows are
    // full-width rows in both cases.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct PngMemSource
{
    // Read cursor for PngTake: pData is the whole file and nPos is the next byte to hand out. nPos
    // never passes pData->size().
    const Bytes* pData;
    std::size_t nPos;
};

inline void PngTake(png_structp png, png_bytep pDest, png_size_t nCount)
{
    PngMemSource* pSrc = static_cast<PngMemSource*>(png_get_io_ptr(png));
    // The check comes before the copy, so nPos cannot run past the data and the subtraction cannot
    // wrap. A request past the end raises png_error, which longjmps to DecodePngRaw's handler and
    // surfaces as runtime_error.
    if (pSrc->pData->size() - pSrc->nPos < nCount)
        png_error(png, "short");
    std::memcpy(pDest, pSrc->pData->data() + pSrc->nPos, nCount);
    pSrc->nPos += nCount;
}

// Decodes a PNG without any transformation: header fields and raw rows.
inline PngPicture DecodePngRaw(const Bytes& data)
{
    PngPicture pic;
    PngMemSource src{&data, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("PNG could not be decoded");
    }
    png_set_read_fn(png, &src, PngTake);
    // The header fields are taken straight from IHDR. With no transformation set, png_get_rowbytes
    // keeps the stored packing: for example, a 5-pixel row at 2 bits is 2 bytes.
    png_read_info(png, info);
    pic.nWidth = png_get_image_width(png, info);
    pic.nHeight = png_get_image_height(png, info);
    pic.nBitDepth = png_get_bit_depth(png, info);
    pic.nColorType = png_get_color_type(png, info);
    pic.nInterlace = png_get_interlace_type(png, info);
    png_read_update_info(png, info);
    const std::size_t nRowBytes = png_get_rowbytes(png, info);
    // One buffer per row, each nRowBytes long, and libpng fills them through the pointer array
    // below.
    pic.rows.assign(pic.nHeight, Bytes(nRowBytes));
    std::vector<png_bytep> rows;
    for (Bytes& row : pic.rows)
        rows.push_back(row.data());
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pic;
}

using pngchunks::Crc32;
using pngchunks::MendPngCrcs;
using pngchunks::PutBE32;

// Overwrites width and height in the IHDR of a PNG and mends its CRC, so
// that only libpng's own checks of the values stand in the way.
inline void PatchIhdrSize(Bytes& data, std::uint32_t nWidth, std::uint32_t nHeight)
{
    // Signature 8, length 4, "IHDR" 4: the fields start at 16, the CRC at 29.
    PutBE32(&data[16], nWidth);
    PutBE32(&data[20], nHeight);
    // The CRC covers the chunk type and the 13 data bytes, 17 bytes from offset 12. It sits right
    // after the data, at 29.
    PutBE32(&data[29], Crc32(&data[12], 17));
}

// Offset of the first byte of the first chunk of that type, or 0.
inline std::size_t FindChunk(const Bytes& data, const char* pszType)
{
    // The search starts after the 8-byte signature. No chunk can begin at 0, so 0 can serve as
    // "not found".
    std::size_t nPos = 8;
    // Each step needs the 4-byte length and the 4-byte type. A chunk spans 12 + length bytes
    // including its CRC, so an IHDR at 8 with length 13 puts the next chunk at 33.
    while (nPos + 8 <= data.size())
    {
        const std::uint32_t nLen = (std::uint32_t(data[nPos]) << 24) | (std::uint32_t(data[nPos + 1]) << 16) |
                                   (std::uint32_t(data[nPos + 2]) << 8) | data[nPos + 3];
        if (std::memcmp(&data[nPos + 4], pszType, 4) == 0)
            return nPos;
        // A damaged length jumps past the end and ends the search with 0.
        nPos += 12 + nLen;
    }
    return 0;
}

// ---------------------------------------------------------------- JPEG

// RGB samples (or grey / CMYK, by nComponents), top row first.
struct JpegPicture
{
    int nWidth = 0;
    int nHeight = 0;
    int nComponents = 3;
    // Rows are contiguous, so the vector holds nWidth * nComponents * nHeight bytes.
    Bytes samples;  // nWidth * nComponents per row
};

inline Bytes EncodeJpeg(const JpegPicture& pic, int nQuality, bool bProgressive = false)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* pOut = nullptr;
    unsigned long nOut = 0;
    // libjpeg allocates and grows the output buffer itself. pOut and nOut describe it once
    // jpeg_finish_compress has run, and the buffer is released with free after copying.
    jpeg_mem_dest(&cinfo, &pOut, &nOut);
    cinfo.image_width = static_cast<JDIMENSION>(pic.nWidth);
    cinfo.image_height = static_cast<JDIMENSION>(pic.nHeight);
    cinfo.input_components = pic.nComponents;
    // in_color_space must be set before jpeg_set_defaults, which chooses its colour and component
    // settings from it. A count of 1 is grey, 4 is CMYK, and any other count is taken as RGB.
    cinfo.in_color_space = pic.nComponents == 1 ? JCS_GRAYSCALE : pic.nComponents == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation tables to baseline 8-bit entries.
    jpeg_set_quality(&cinfo, nQuality, TRUE);
    // jpeg_simple_progression has to follow jpeg_set_defaults, which resets the scan script.
    if (bProgressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t nRow = static_cast<std::size_t>(pic.nWidth) * pic.nComponents;
    // next_scanline grows by one per call, so it also serves as the row index into samples.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pic.samples.data() + cinfo.next_scanline * nRow);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The result is copied into a vector so that the malloc'd buffer can be freed right away.
    Bytes out(pOut, pOut + nOut);
    std::free(pOut);
    return out;
}

// Decodes a colour JPEG to RGB samples with libjpeg's plain settings.
inline JpegPicture DecodeJpegRgb(const Bytes& data)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // The output colour space can only be chosen between jpeg_read_header and
    // jpeg_start_decompress. The output size is known only after the start.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    JpegPicture pic;
    pic.nWidth = static_cast<int>(cinfo.output_width);
    pic.nHeight = static_cast<int>(cinfo.output_height);
    pic.nComponents = 3;
    const std::size_t nRow = static_cast<std::size_t>(pic.nWidth) * 3;
    pic.samples.resize(nRow * pic.nHeight);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        // output_scanline is the index of the next row, and it grows by one per call.
        JSAMPROW row = pic.samples.data() + cinfo.output_scanline * nRow;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pic;
}

// A deterministic photo-like RGB picture: smooth gradients with some noise.
inline JpegPicture MakePhotoLike(int nWidth, int nHeight, std::uint32_t nSeed = 1)
{
    JpegPicture pic;
    pic.nWidth = nWidth;
    pic.nHeight = nHeight;
    pic.samples.resize(static_cast<std::size_t>(nWidth) * nHeight * 3);
    std::uint32_t s = nSeed;
    std::size_t i = 0;
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            // Linear congruential step; only the top byte is used for the noise.
            s = s * 1664525u + 1013904223u;
            // The top byte modulo 9, minus 4, gives noise from -4 to 4.
            const int n = static_cast<int>((s >> 24) % 9) - 4;
            // Red ramps from 0 at the left to 255 at the right: with width 203, x = 202 gives 202
            // * 255 / 202 = 255. The guard keeps a width of 1 from dividing by zero.
            const int r = x * 255 / (nWidth > 1 ? nWidth - 1 : 1);
            const int g = y * 255 / (nHeight > 1 ? nHeight - 1 : 1);
            // Blue stays below 127, because x + y never reaches nWidth + nHeight.
            const int b = (x + y) * 127 / (nWidth + nHeight);
            const int v[3] = {r + n, g - n, b + n};
            for (int c = 0; c < 3; ++c)
                pic.samples[i++] = static_cast<unsigned char>(v[c] < 0 ? 0 : v[c] > 255 ? 255 : v[c]);
        }
    }
    return pic;
}

// A 24-bit image from RGB samples (top row first).
inline void FillDibFromRgb(CDib& dib, const JpegPicture& pic)
{
    // Rows are copied one by one through Row, since the image rows may carry padding beyond 3 *
    // nWidth bytes.
    dib.Create(pic.nWidth, pic.nHeight, 24);
    for (int y = 0; y < pic.nHeight; ++y)
    {
        const unsigned char* pSrc = pic.samples.data() + static_cast<std::size_t>(y) * pic.nWidth * 3;
        std::uint8_t* pDest = dib.Row(y);
        for (int x = 0; x < pic.nWidth; ++x)
        {
            // The image stores blue, green, red, so each RGB triple is reversed.
            pDest[3 * x] = pSrc[3 * x + 2];
            pDest[3 * x + 1] = pSrc[3 * x + 1];
            pDest[3 * x + 2] = pSrc[3 * x];
        }
    }
}

}  // namespace codectest
