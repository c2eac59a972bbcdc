// CImageCodec: the base of the image readers and writers. Failures give the
// result false and leave the reason (UTF-8 Japanese text) in m_strError.
#pragma once

#include <cstdint>
#include <string>

class CDib;

class CImageCodec
{
public:
    CImageCodec() = default;
    virtual ~CImageCodec() = default;

    // strExt is a file name's extension with its dot (".PNG"), possibly empty.
    virtual bool MatchExtension(const std::string& strExt);
    // Reads the file into a new 24-bit image. The base returns false.
    virtual bool Read(CDib& dib, const std::string& strPath);
    // Writes the image to a new file (an existing one is overwritten).
    virtual bool Write(const CDib& dib, const std::string& strPath);

    std::string m_strError;

    // The ceiling on the memory of one picture. Its decoded image takes 3
    // bytes a pixel; its rendering is at most about twice as tall (picture,
    // gap, reflection) with 4 bytes a pixel, so 8 bytes a pixel of the
    // picture. Together they may take MAX_PICTURE_BYTES (4 GiB), about 390
    // million pixels (19,700 x 19,700); the readers refuse a larger picture
    // with TEXT_TOO_LARGE as soon as its header is known, before anything is
    // allocated for it, so a small file that declares a huge picture costs
    // neither the memory nor the time of decoding it.
    static const std::uint64_t MAX_PICTURE_BYTES;
    static const std::uint64_t BYTES_PER_PIXEL;
    static const char* const TEXT_TOO_LARGE;
    static bool FitsMemoryCeiling(std::uint64_t nWidth, std::uint64_t nHeight);

protected:
    // True when strExt equals pszWanted ("." and lower-case ASCII letters),
    // ignoring ASCII case: ".JPG" matches ".jpg".
    static bool IsExtension(const std::string& strExt, const char* pszWanted);
};
