// CJpegCodec: full-colour JPEG files on libjpeg-turbo's 6b interface.
//
// libjpeg reports fatal errors through JpegErrorExit, which formats the
// library's message and longjmps back into the small function that made the
// failing call. Those functions hold plain data only, so the jump skips no
// destructor; the structures and files are owned by the C++ layer around
// them. No C++ exception ever travels through libjpeg's frames.
//
// Pixels travel in libjpeg-turbo's extended colour space JCS_EXT_BGR: the
// decoder writes blue, green, red straight into the image's rows and the
// encoder takes them from there. The bytes are the same as those of JCS_RGB
// with the samples swapped afterwards (the same conversion, another output
// order), without a row buffer and a copy loop.
#include "codecs/JpegCodec.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include "core/Dib.h"

namespace
{

const char* const TEXT_OPEN_FAILED = "ファイルのオープンに失敗しました。";
const char* const TEXT_NOT_FULL_COLOR = "現在のバージョンではフルカラーJPEG以外は読み込めません。";
const char* const TEXT_LIBRARY_ERROR = "JPEGファイル読み込み中にエラーが発生しました。\n原文：%s";

// Rows handed to libjpeg per call.
const int ROWS_PER_CALL = 16;

// libjpeg's error manager with the jump point and the formatted message.
struct JpegErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jbReturn;
    char szMessage[JMSG_LENGTH_MAX];
};

void JpegOutputMessage(j_common_ptr)
{
    // Warnings and trace messages are not shown.
}

// Never returns: the library's message goes into the error manager, and the
// jump leads back to the function that made the failing call. The structure
// is destroyed afterwards by its owner, exactly once.
void JpegErrorExit(j_common_ptr pInfo)
{
    JpegErrorManager* pErr = reinterpret_cast<JpegErrorManager*>(pInfo->err);
    (*pInfo->err->output_message)(pInfo);
    (*pInfo->err->format_message)(pInfo, pErr->szMessage);
    std::longjmp(pErr->jbReturn, 1);
}

void InitErrorManager(JpegErrorManager* pErr)
{
    jpeg_std_error(&pErr->pub);
    pErr->pub.error_exit = JpegErrorExit;
    pErr->pub.output_message = JpegOutputMessage;
    pErr->szMessage[0] = '\0';
}

// Owns a decompressor; destroying one that was never created is harmless.
struct CJpegDecompressor
{
    jpeg_decompress_struct m_info;
    JpegErrorManager m_err;

    CJpegDecompressor()
    {
        std::memset(&m_info, 0, sizeof(m_info));
        InitErrorManager(&m_err);
        m_info.err = &m_err.pub;
    }
    CJpegDecompressor(const CJpegDecompressor&) = delete;
    CJpegDecompressor& operator=(const CJpegDecompressor&) = delete;
    ~CJpegDecompressor() { jpeg_destroy_decompress(&m_info); }
};

struct CJpegCompressor
{
    jpeg_compress_struct m_info;
    JpegErrorManager m_err;

    CJpegCompressor()
    {
        std::memset(&m_info, 0, sizeof(m_info));
        InitErrorManager(&m_err);
        m_info.err = &m_err.pub;
    }
    CJpegCompressor(const CJpegCompressor&) = delete;
    CJpegCompressor& operator=(const CJpegCompressor&) = delete;
    ~CJpegCompressor() { jpeg_destroy_compress(&m_info); }
};

struct CFileCloser
{
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
typedef std::unique_ptr<std::FILE, CFileCloser> CFilePtr;

std::string LibraryErrorText(const char* pszMessage)
{
    char szText[JMSG_LENGTH_MAX + 128];
    std::snprintf(szText, sizeof(szText), TEXT_LIBRARY_ERROR, pszMessage);
    return szText;
}

// Creates the decompressor on the file and reads the header.
bool JpegReadHeader(jpeg_decompress_struct* pInfo, JpegErrorManager* pErr, std::FILE* pFile)
{
    if (setjmp(pErr->jbReturn))
        return false;
    jpeg_create_decompress(pInfo);
    jpeg_stdio_src(pInfo, pFile);
    jpeg_read_header(pInfo, TRUE);
    return true;
}

// Decodes all rows straight into the image (visual row r = JPEG row r).
bool JpegReadRows(jpeg_decompress_struct* pInfo, JpegErrorManager* pErr, CDib* pDib)
{
    if (setjmp(pErr->jbReturn))
        return false;
    jpeg_start_decompress(pInfo);
    while (pInfo->output_scanline < pInfo->output_height)
    {
        JSAMPROW rows[ROWS_PER_CALL];
        const JDIMENSION nFirst = pInfo->output_scanline;
        JDIMENSION nCount = pInfo->output_height - nFirst;
        if (nCount > ROWS_PER_CALL)
            nCount = ROWS_PER_CALL;
        for (JDIMENSION i = 0; i < nCount; ++i)
            rows[i] = pDib->Row(static_cast<std::int32_t>(nFirst + i));
        if (jpeg_read_scanlines(pInfo, rows, nCount) == 0)
            break;  // no progress (a suspending source); finish_decompress reports it
    }
    jpeg_finish_decompress(pInfo);
    return true;
}

struct JpegWriteJob
{
    std::FILE* pFile;
    const CDib* pDib;
    int nQuality;
};

// Creates the compressor on the file and encodes the whole image.
bool JpegWriteFile(jpeg_compress_struct* pInfo, JpegErrorManager* pErr, const JpegWriteJob* pJob)
{
    if (setjmp(pErr->jbReturn))
        return false;
    jpeg_create_compress(pInfo);
    jpeg_stdio_dest(pInfo, pJob->pFile);
    pInfo->image_width = static_cast<JDIMENSION>(pJob->pDib->m_nWidth);
    pInfo->image_height = static_cast<JDIMENSION>(pJob->pDib->m_nHeight);
    pInfo->input_components = 3;
    pInfo->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(pInfo);
    jpeg_set_quality(pInfo, pJob->nQuality, TRUE);
    jpeg_start_compress(pInfo, TRUE);
    while (pInfo->next_scanline < pInfo->image_height)
    {
        JSAMPROW rows[ROWS_PER_CALL];
        const JDIMENSION nFirst = pInfo->next_scanline;
        JDIMENSION nCount = pInfo->image_height - nFirst;
        if (nCount > ROWS_PER_CALL)
            nCount = ROWS_PER_CALL;
        for (JDIMENSION i = 0; i < nCount; ++i)
            rows[i] = const_cast<JSAMPROW>(pJob->pDib->Row(static_cast<std::int32_t>(nFirst + i)));
        if (jpeg_write_scanlines(pInfo, rows, nCount) == 0)
            break;  // no progress (a suspending destination); finish_compress reports it
    }
    // Flushes the stream and fails on a write error, a full disk included.
    jpeg_finish_compress(pInfo);
    return true;
}

}  // namespace

bool CJpegCodec::MatchExtension(const std::string& strExt)
{
    return IsExtension(strExt, ".jpg") || IsExtension(strExt, ".jpeg");
}

bool CJpegCodec::Read(CDib& dib, const std::string& strPath)
{
    CFilePtr pFile(std::fopen(strPath.c_str(), "rb"));
    if (!pFile)
    {
        m_strError = TEXT_OPEN_FAILED;
        return false;
    }

    CJpegDecompressor dec;
    if (!JpegReadHeader(&dec.m_info, &dec.m_err, pFile.get()))
    {
        m_strError = LibraryErrorText(dec.m_err.szMessage);
        return false;
    }

    // Files of three components (YCbCr or RGB) decode to RGB; grey and CMYK
    // files are refused here.
    if (dec.m_info.out_color_space != JCS_RGB || dec.m_info.quantize_colors)
    {
        m_strError = TEXT_NOT_FULL_COLOR;
        return false;
    }
    dec.m_info.out_color_space = JCS_EXT_BGR;

    // libjpeg completes a file cut short, so a few hundred bytes that declare
    // 60000 x 60000 pixels would otherwise cost the time and memory of a
    // picture of that size.
    if (!FitsMemoryCeiling(dec.m_info.image_width, dec.m_info.image_height))
    {
        m_strError = TEXT_TOO_LARGE;
        return false;
    }

    // At most 65500 x 65500 (libjpeg's limit); Create refuses a block that
    // does not fit its size fields with std::bad_alloc.
    // The decoder writes every pixel byte of every row (a file cut short is
    // completed by libjpeg), so the new image needs no clearing.
    const std::int32_t nWidth = static_cast<std::int32_t>(dec.m_info.image_width);
    const std::int32_t nHeight = static_cast<std::int32_t>(dec.m_info.image_height);
    if (!dib.CreateUninitialized(nWidth, nHeight, 24))
        return false;

    if (!JpegReadRows(&dec.m_info, &dec.m_err, &dib))
    {
        m_strError = LibraryErrorText(dec.m_err.szMessage);
        return false;
    }
    return true;
}

bool CJpegCodec::Write(const CDib& dib, const std::string& strPath)
{
    // Only 24-bit images; checked before the file is opened, so that a refused
    // image does not truncate an existing file of that name.
    if (dib.IsEmpty() || dib.m_nBitCount != 24)
        return false;

    CFilePtr pFile(std::fopen(strPath.c_str(), "wb"));
    if (!pFile)
    {
        m_strError = TEXT_OPEN_FAILED;
        return false;
    }

    CJpegCompressor enc;
    JpegWriteJob job;
    job.pFile = pFile.get();
    job.pDib = &dib;
    job.nQuality = m_nQuality;
    if (!JpegWriteFile(&enc.m_info, &enc.m_err, &job))
    {
        m_strError = LibraryErrorText(enc.m_err.szMessage);
        return false;
    }

    // A full disk can still show up when the file is closed.
    if (std::fclose(pFile.release()) != 0)
    {
        jpeg_error_mgr errDefault;
        jpeg_std_error(&errDefault);
        m_strError = LibraryErrorText(errDefault.jpeg_message_table[JERR_FILE_WRITE]);
        return false;
    }
    return true;
}
