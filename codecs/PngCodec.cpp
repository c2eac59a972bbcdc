// CPngCodec: PNG files on libpng 1.6. Reading gives 24-bit images (palette and
// grey widened in place, alpha laid over white); writing takes 24-bit and
// 32-bit images.
//
// libpng reports fatal errors by longjmp. Every libpng call that may fail runs
// inside one of the small functions below that set the jump point and hold
// plain data only, so a jump skips no destructor. The structures, files and
// buffers are owned by the C++ layer around them, which also turns the
// outcome into a result, a text or an exception; no C++ exception ever
// travels through libpng's frames.
#include "codecs/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/Dib.h"

extern const unsigned char g_resSAMPLE[];
extern const std::size_t g_resSAMPLE_size;
extern const unsigned char g_resICON[];
extern const std::size_t g_resICON_size;

namespace
{

const char* const TEXT_OPEN_FAILED = "ファイルのオープンに失敗しました。";
const char* const TEXT_READ_STRUCT_FAILED = "PNG構造体を作成出来ませんでした。";
const char* const TEXT_READ_INFO_FAILED = "PNG構造体を初期化出来ませんでした。";
const char* const TEXT_DEEP_PNG = "8ビットを超えるPNG画像には現在対応していません。";
const char* const TEXT_COLOR_TYPE = "カラータイプ %d には未対応です。";
const char* const TEXT_WRITE_STRUCT_FAILED = "PNG構造体の初期化に失敗しました。";
const char* const TEXT_WRITE_OPEN_FAILED = "ファイルを開けませんでした。";
// Largest width and height read (libpng's usual limit). Anything larger is
// refused in the header, before any picture memory is asked for.
const png_uint_32 MAX_PNG_SIZE = 1000000;
// libpng's own words for a failed write; also used when the file fails to close.
const char* const TEXT_WRITE_ERROR = "Write Error";

// Shared by a libpng structure and its callbacks (error and I/O pointer).
// Plain data, so that the callbacks can fill it without any C++ machinery.
struct PngCallState
{
    CReadStream* pStream;  // source of the reader, null when writing
    bool bEndOfFile;       // the source ended before the PNG data did
    char szMessage[256];   // libpng's message of the fatal error
};

void PngErrorFn(png_structp png, png_const_charp pszMessage)
{
    PngCallState* pState = static_cast<PngCallState*>(png_get_error_ptr(png));
    if (pState != nullptr)
        std::snprintf(pState->szMessage, sizeof(pState->szMessage), "%s", pszMessage != nullptr ? pszMessage : "");
    png_longjmp(png, 1);
}

void PngWarningFn(png_structp, png_const_charp)
{
    // libpng's warnings are not shown.
}

// libpng's read function: a source that gives fewer bytes than asked for is
// noted in the call state and ends the decoding with a libpng error; the
// C++ layer raises CEndOfFileException once libpng has been left.
void PngReadData(png_structp png, png_bytep pDest, png_size_t nCount)
{
    PngCallState* pState = static_cast<PngCallState*>(png_get_io_ptr(png));
    std::size_t nRead = 0;
    bool bFailed = false;
    try
    {
        nRead = pState->pStream->Read(pDest, nCount);
    }
    catch (...)
    {
        bFailed = true;  // nothing may be thrown through libpng
    }
    if (bFailed)
        png_error(png, "Read Error");
    if (nRead < nCount)
    {
        pState->bEndOfFile = true;
        png_error(png, "unexpected end of file");
    }
}

// Owns the read structures of one decoding.
struct CPngReadStructs
{
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;

    CPngReadStructs() = default;
    CPngReadStructs(const CPngReadStructs&) = delete;
    CPngReadStructs& operator=(const CPngReadStructs&) = delete;
    ~CPngReadStructs()
    {
        if (m_png != nullptr)
            png_destroy_read_struct(&m_png, m_info != nullptr ? &m_info : nullptr, nullptr);
    }
};

// Owns the write structures of one encoding.
struct CPngWriteStructs
{
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;

    CPngWriteStructs() = default;
    CPngWriteStructs(const CPngWriteStructs&) = delete;
    CPngWriteStructs& operator=(const CPngWriteStructs&) = delete;
    ~CPngWriteStructs()
    {
        if (m_png != nullptr)
            png_destroy_write_struct(&m_png, m_info != nullptr ? &m_info : nullptr);
    }
};

struct CFileCloser
{
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
typedef std::unique_ptr<std::FILE, CFileCloser> CFilePtr;

struct PngHeader
{
    png_uint_32 nWidth;
    png_uint_32 nHeight;
    int nBitDepth;
    int nColorType;
    int nInterlace;
};

// Reads the chunks before the pixel data and asks for the transformations of
// pictures up to 8 bits. False after a fatal libpng error.
bool ReadPngHeader(png_structp png, png_infop info, PngCallState* pState, PngHeader* pHeader)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, pState, PngReadData);
    png_set_user_limits(png, MAX_PNG_SIZE, MAX_PNG_SIZE);
    // Ancillary chunks are not used, so libpng skips them all (text, colour
    // profiles, palettes of suggestions...) unread: a 42-byte file whose text
    // chunk declares 1.9 GB would otherwise have libpng allocate and clear
    // that much before the data runs out, and a compressed one could inflate
    // to it.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_get_IHDR(png, info, &pHeader->nWidth, &pHeader->nHeight, &pHeader->nBitDepth, &pHeader->nColorType,
                 &pHeader->nInterlace, nullptr, nullptr);
    if (pHeader->nBitDepth <= 8)
    {
        png_set_packing(png);  // 1, 2 and 4-bit samples arrive as one byte each
        png_set_bgr(png);      // colour samples arrive as blue, green, red (, alpha)
    }
    return true;
}

// Reads all rows (all passes of an interlaced picture) and the chunks after them.
bool ReadPngRows(png_structp png, png_bytepp ppRows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, ppRows);
    png_read_end(png, nullptr);
    return true;
}

// Lays nWidth pixels of blue, green, red, alpha over white into 24-bit
// pixels: (c*a + 255*(255-a)) / 255, so alpha 0 gives white, 255 the colour,
// and colour 128 at alpha 128 gives 191.
void BlendOverWhite(const unsigned char* pSrc, std::uint8_t* pDest, std::int32_t nWidth)
{
    for (std::int32_t x = 0; x < nWidth; ++x, pSrc += 4, pDest += 3)
    {
        const unsigned a = pSrc[3];
        const unsigned nWhite = 255 * (255 - a);
        pDest[0] = static_cast<std::uint8_t>((pSrc[0] * a + nWhite) / 255);
        pDest[1] = static_cast<std::uint8_t>((pSrc[1] * a + nWhite) / 255);
        pDest[2] = static_cast<std::uint8_t>((pSrc[2] * a + nWhite) / 255);
    }
}

// Reads a non-interlaced picture with alpha one row at a time through one
// temporary row, each laid over white into its visual row, then the chunks
// after the rows.
bool ReadPngAlphaRows(png_structp png, png_bytep pTemp, CDib* pDib)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (std::int32_t y = 0; y < pDib->m_nHeight; ++y)
    {
        png_read_row(png, pTemp, nullptr);
        BlendOverWhite(pTemp, pDib->Row(y), pDib->m_nWidth);
    }
    png_read_end(png, nullptr);
    return true;
}

struct PngWriteJob
{
    std::FILE* pFile;
    png_uint_32 nWidth;
    png_uint_32 nHeight;
    int nColorType;
    png_bytepp ppRows;  // visual rows of the image, top row first
};

// Writes header, rows and end. The image's rows are handed over as they lie
// in memory; libpng copies each row before it reorders the bytes
// (blue, green, red -> red, green, blue; alpha, blue, green, red ->
// red, green, blue, alpha), so the image itself is not changed.
bool WritePngFile(png_structp png, png_infop info, const PngWriteJob* pJob)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, pJob->pFile);
    png_set_IHDR(png, info, pJob->nWidth, pJob->nHeight, 8, pJob->nColorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if (pJob->nColorType == PNG_COLOR_TYPE_RGB_ALPHA)
        png_set_swap_alpha(png);  // alpha first -> alpha last
    png_set_bgr(png);
    png_write_image(png, pJob->ppRows);
    png_write_end(png, nullptr);
    return true;
}

// Bytes of a table of nCount entries of nEach bytes; throws std::bad_alloc
// when the product does not fit.
std::size_t CheckedSize(std::size_t nCount, std::size_t nEach)
{
    if (nEach != 0 && nCount > SIZE_MAX / nEach)
        throw std::bad_alloc();
    return nCount * nEach;
}

}  // namespace

bool FindPngResource(int nResource, const unsigned char** ppData, std::size_t* pnSize)
{
    switch (nResource)
    {
    case IDR_SAMPLE_PNG:
        *ppData = g_resSAMPLE;
        *pnSize = g_resSAMPLE_size;
        return true;
    case IDI_MAIN:
        *ppData = g_resICON;
        *pnSize = g_resICON_size;
        return true;
    default:
        return false;
    }
}

bool CPngCodec::MatchExtension(const std::string& strExt)
{
    return IsExtension(strExt, ".png");
}

bool CPngCodec::Read(CDib& dib, const std::string& strPath)
{
    CFilePtr pFile(std::fopen(strPath.c_str(), "rb"));
    if (!pFile)
    {
        m_strError = TEXT_OPEN_FAILED;
        return false;
    }
    CFileReadStream stream(pFile.get());
    return ReadPngStream(dib, stream, m_strError);
}

bool CPngCodec::ReadPngStream(CDib& dib, CReadStream& stream, std::string& strError)
{
    PngCallState state;
    state.pStream = &stream;
    state.bEndOfFile = false;
    state.szMessage[0] = '\0';

    CPngReadStructs structs;
    structs.m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngErrorFn, PngWarningFn);
    if (structs.m_png == nullptr)
    {
        strError = TEXT_READ_STRUCT_FAILED;
        return false;
    }
    structs.m_info = png_create_info_struct(structs.m_png);
    if (structs.m_info == nullptr)
    {
        strError = TEXT_READ_INFO_FAILED;
        return false;
    }

    // A fatal libpng error: a source cut short leaves as CEndOfFileException
    // (structures released by their owner on the way), anything else as false.
    auto failed = [&]() -> bool {
        if (state.bEndOfFile)
            throw CEndOfFileException();
        strError = state.szMessage;
        return false;
    };

    PngHeader header = {};
    if (!ReadPngHeader(structs.m_png, structs.m_info, &state, &header))
        return failed();

    if (header.nBitDepth > 8)
    {
        strError = TEXT_DEEP_PNG;
        return false;
    }

    if (!FitsMemoryCeiling(header.nWidth, header.nHeight))
    {
        strError = TEXT_TOO_LARGE;
        return false;
    }

    // Both sizes are at most MAX_PNG_SIZE, so they fit 32-bit signed values;
    // Create refuses a block that does not fit its size fields with
    // std::bad_alloc.
    const std::int32_t nWidth = static_cast<std::int32_t>(header.nWidth);
    const std::int32_t nHeight = static_cast<std::int32_t>(header.nHeight);
    // Every colour-type path below writes every pixel byte of every row (or
    // fails), so the new image needs no clearing.
    if (!dib.CreateUninitialized(nWidth, nHeight, 24))
        return false;

    switch (header.nColorType)
    {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
    {
        // Entries blue, green, red; indices beyond a short palette stay black.
        unsigned char table[256][3];
        std::memset(table, 0, sizeof(table));
        if (header.nColorType == PNG_COLOR_TYPE_PALETTE)
        {
            png_colorp pPalette = nullptr;
            int nEntries = 0;
            if (png_get_PLTE(structs.m_png, structs.m_info, &pPalette, &nEntries) != 0 && pPalette != nullptr)
            {
                for (int i = 0; i < nEntries && i < 256; ++i)
                {
                    table[i][0] = pPalette[i].blue;
                    table[i][1] = pPalette[i].green;
                    table[i][2] = pPalette[i].red;
                }
            }
        }
        else
        {
            // Levels 0..2^d-1 spread to 0..255: steps of 255, 85 and 17 at 1, 2
            // and 4 bits, the value itself at 8 bits.
            const int nMax = (1 << header.nBitDepth) - 1;
            for (int v = 0; v <= nMax; ++v)
            {
                const unsigned char g = static_cast<unsigned char>(v * 255 / nMax);
                table[v][0] = g;
                table[v][1] = g;
                table[v][2] = g;
            }
        }

        std::vector<png_bytep> rows(header.nHeight);
        for (std::int32_t y = 0; y < nHeight; ++y)
            rows[y] = dib.Row(y);
        if (!ReadPngRows(structs.m_png, rows.data()))
            return failed();

        // Each row holds one index byte per pixel in its first width bytes.
        // Widening from the right end reads every index before a colour
        // overwrites it: pixel x writes bytes 3x..3x+2, all at or right of x.
        for (std::int32_t y = 0; y < nHeight; ++y)
        {
            std::uint8_t* pRow = dib.Row(y);
            for (std::int32_t x = nWidth - 1; x >= 0; --x)
            {
                const unsigned char* pEntry = table[pRow[x]];
                std::uint8_t* pPixel = pRow + static_cast<std::size_t>(x) * 3;
                pPixel[0] = pEntry[0];
                pPixel[1] = pEntry[1];
                pPixel[2] = pEntry[2];
            }
        }
        return true;
    }

    case PNG_COLOR_TYPE_RGB:
    {
        std::vector<png_bytep> rows(header.nHeight);
        for (std::int32_t y = 0; y < nHeight; ++y)
            rows[y] = dib.Row(y);
        if (!ReadPngRows(structs.m_png, rows.data()))
            return failed();
        return true;
    }

    case PNG_COLOR_TYPE_RGB_ALPHA:
    {
        // Temporary rows of blue, green, red, alpha, laid over white into the
        // image. Left uninitialised: libpng writes every byte, and pages of a
        // picture whose data ends early are never touched.
        const std::size_t nRowBytes = CheckedSize(header.nWidth, 4);
        if (header.nInterlace == PNG_INTERLACE_NONE)
        {
            // One row suffices: a picture whose data inflates to gigabytes
            // costs no more than its 24-bit image.
            std::unique_ptr<unsigned char[]> pRow(new unsigned char[nRowBytes]);
            if (!ReadPngAlphaRows(structs.m_png, pRow.get(), &dib))
                return failed();
            return true;
        }

        // Interlaced: the passes revisit every row, so all rows are kept.
        const std::size_t nBytes = CheckedSize(header.nHeight, nRowBytes);
        std::unique_ptr<unsigned char[]> pBuffer(new unsigned char[nBytes]);
        std::vector<png_bytep> rows(header.nHeight);
        for (std::size_t r = 0; r < header.nHeight; ++r)
            rows[r] = pBuffer.get() + r * nRowBytes;
        if (!ReadPngRows(structs.m_png, rows.data()))
            return failed();
        for (std::int32_t y = 0; y < nHeight; ++y)
            BlendOverWhite(rows[y], dib.Row(y), nWidth);
        return true;
    }

    default:
    {
        char szText[128];
        std::snprintf(szText, sizeof(szText), TEXT_COLOR_TYPE, header.nColorType);
        strError = szText;
        return false;
    }
    }
}

bool CPngCodec::ReadPngResource(CDib& dib, int nResource, std::string& strError)
{
    const unsigned char* pData = nullptr;
    std::size_t nSize = 0;
    if (!FindPngResource(nResource, &pData, &nSize))
        return false;
    CMemReadStream stream(pData, nSize);
    return ReadPngStream(dib, stream, strError);
}

bool CPngCodec::Write(const CDib& dib, const std::string& strPath)
{
    // The depth is checked before the file is opened, so that a refused image
    // does not truncate an existing file of that name.
    int nColorType;
    if (dib.IsEmpty())
        return false;
    if (dib.m_nBitCount == 24)
        nColorType = PNG_COLOR_TYPE_RGB;
    else if (dib.m_nBitCount == 32)
        nColorType = PNG_COLOR_TYPE_RGB_ALPHA;
    else
        return false;

    PngCallState state;
    state.pStream = nullptr;
    state.bEndOfFile = false;
    state.szMessage[0] = '\0';

    CPngWriteStructs structs;
    structs.m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, PngErrorFn, PngWarningFn);
    if (structs.m_png == nullptr)
    {
        m_strError = TEXT_WRITE_STRUCT_FAILED;
        return false;
    }
    structs.m_info = png_create_info_struct(structs.m_png);
    if (structs.m_info == nullptr)
    {
        m_strError = TEXT_WRITE_STRUCT_FAILED;
        return false;
    }

    CFilePtr pFile(std::fopen(strPath.c_str(), "wb"));
    if (!pFile)
    {
        m_strError = TEXT_WRITE_OPEN_FAILED;
        return false;
    }

    const std::int32_t nHeight = dib.m_nHeight > 0 ? dib.m_nHeight : 0;
    std::vector<png_bytep> rows(static_cast<std::size_t>(nHeight));
    for (std::int32_t y = 0; y < nHeight; ++y)
        rows[y] = const_cast<png_bytep>(dib.Row(y));

    PngWriteJob job;
    job.pFile = pFile.get();
    job.nWidth = static_cast<png_uint_32>(dib.m_nWidth);
    job.nHeight = static_cast<png_uint_32>(nHeight);
    job.nColorType = nColorType;
    job.ppRows = rows.data();
    if (!WritePngFile(structs.m_png, structs.m_info, &job))
    {
        m_strError = state.szMessage;
        return false;
    }

    // Data still in the stream's buffer reaches the disk only now: a full disk
    // shows up here, not in libpng's writes.
    const bool bFlushed = std::fflush(pFile.get()) == 0 && std::ferror(pFile.get()) == 0;
    const bool bClosed = std::fclose(pFile.release()) == 0;
    if (!bFlushed || !bClosed)
    {
        m_strError = TEXT_WRITE_ERROR;
        return false;
    }
    return true;
}
