// CImageCodec: the base codec reads and writes nothing.
#include "codecs/ImageCodec.h"

const std::uint64_t CImageCodec::MAX_PICTURE_BYTES = std::uint64_t(4) << 30;
const std::uint64_t CImageCodec::BYTES_PER_PIXEL = 3 + 2 * 4;
const char* const CImageCodec::TEXT_TOO_LARGE = "画像が大きすぎます。";

bool CImageCodec::FitsMemoryCeiling(std::uint64_t nWidth, std::uint64_t nHeight)
{
    // Sizes of up to 32 bits each: the product cannot wrap in 64 bits, but
    // the product with the bytes per pixel can, so divide instead.
    const std::uint64_t nMaxPixels = MAX_PICTURE_BYTES / BYTES_PER_PIXEL;
    if (nWidth == 0 || nHeight == 0)
        return true;  // the readers refuse these with their own texts
    return nWidth <= nMaxPixels && nHeight <= nMaxPixels / nWidth;
}

bool CImageCodec::MatchExtension(const std::string& /*strExt*/)
{
    return false;
}

bool CImageCodec::Read(CDib& /*dib*/, const std::string& /*strPath*/)
{
    return false;
}

bool CImageCodec::Write(const CDib& /*dib*/, const std::string& /*strPath*/)
{
    return false;
}

bool CImageCodec::IsExtension(const std::string& strExt, const char* pszWanted)
{
    std::size_t i = 0;
    for (; i < strExt.size(); ++i)
    {
        if (pszWanted[i] == '\0')
            return false;
        char c = strExt[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != pszWanted[i])
            return false;
    }
    return pszWanted[i] == '\0';
}
