// CPngCodec: PNG files on libpng. Reading gives a 24-bit image (palette and
// grey widened, alpha laid over white); writing takes 24-bit (RGB) and 32-bit
// (RGB with alpha) images.
#pragma once

#include <string>

#include "codecs/ImageCodec.h"
#include "codecs/ReadStream.h"

// Resource numbers of the embedded files.
const int IDI_MAIN = 128;
const int IDR_SAMPLE_PNG = 132;

class CPngCodec : public CImageCodec
{
public:
    bool MatchExtension(const std::string& strExt) override;
    // May throw CEndOfFileException (file cut short) or std::bad_alloc.
    bool Read(CDib& dib, const std::string& strPath) override;
    bool Write(const CDib& dib, const std::string& strPath) override;

    // The decoder: reads PNG data from the stream into a 24-bit image.
    static bool ReadPngStream(CDib& dib, CReadStream& stream, std::string& strError);
    // Decodes the embedded PNG of that number (IDR_SAMPLE_PNG, IDI_MAIN).
    static bool ReadPngResource(CDib& dib, int nResource, std::string& strError);
};

// The bytes of an embedded resource of type "PNG"; false when there is none.
bool FindPngResource(int nResource, const unsigned char** ppData, std::size_t* pnSize);
