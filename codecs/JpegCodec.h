// CJpegCodec: full-colour JPEG files on libjpeg (6b interface, version 62).
#pragma once

#include <string>

#include "codecs/ImageCodec.h"

class CJpegCodec : public CImageCodec
{
public:
    CJpegCodec() = default;

    bool MatchExtension(const std::string& strExt) override;
    bool Read(CDib& dib, const std::string& strPath) override;
    // Writes a 24-bit image with m_nQuality.
    bool Write(const CDib& dib, const std::string& strPath) override;

    int m_nQuality = 90;
};
