// CCodecList: owns the reading codecs of a run and finds one by extension.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "codecs/ImageCodec.h"

class CCodecList
{
public:
    CCodecList() = default;
    virtual ~CCodecList();

    CCodecList(const CCodecList&) = delete;
    CCodecList& operator=(const CCodecList&) = delete;

    // Appends a codec; the list owns it from now on.
    void AddCodec(CImageCodec* pCodec);
    // The first codec that accepts the extension of strPath, or null.
    CImageCodec* FindCodec(const std::string& strPath) const;

private:
    std::vector<CImageCodec*> m_codecs;
};
