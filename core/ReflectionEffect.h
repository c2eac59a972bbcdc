// CReflectionEffect: the settings record of the reflection effect and its
// renderer (Apply). The fields keep the names of their keys in "Config.ini".
#pragma once

#include <cstdint>
#include <string>

#include "core/Dib.h"

class CProgressSink;

class CReflectionEffect
{
public:
    enum { HEIGHT_PIXEL = 0, HEIGHT_PERCENT = 1 };
    enum { BLUR_NONE = 0, BLUR_WEAK = 1 };
    enum { OUTPUT_JPEG = 0, OUTPUT_PNG = 1, OUTPUT_PNG_ALPHA = 2 };

    CReflectionEffect();
    virtual ~CReflectionEffect() = default;

    // Renders the source (8- or 24-bit) into dest: the picture, Distance gap
    // rows and the fading mirror band. 24-bit result, or 32-bit with alpha for
    // OUTPUT_PNG_ALPHA. False when the band would be shorter than 2 rows (dest
    // untouched) or the source depth is unsupported (dest created, all zero).
    bool Apply(const CDib& src, CDib& dest, CProgressSink* pSink) const;

    // Loads the nine fields from "Config.ini" beside the program (bSave false)
    // or saves them there (bSave true).
    void ExchangeProfile(bool bSave);
    // The same with an explicit profile path.
    void ExchangeProfile(bool bSave, const std::string& strPath);

    // The number of reflection rows Apply makes for a picture of nHeight rows.
    std::int32_t ReflectionRows(std::int32_t nHeight) const;

    COLORREF BGColor;
    std::int32_t Height;
    std::int32_t HeightUnit;
    std::int32_t AlphaBegin;
    std::int32_t AlphaEnd;
    std::int32_t Distance;
    std::int32_t BlurMode;
    std::int32_t OutputMode;
    std::int32_t JpegQuality;
};
