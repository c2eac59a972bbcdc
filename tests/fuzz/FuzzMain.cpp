// The libFuzzer program of one entry point, chosen at build time by
// PONDGLASS_FUZZ_ENTRY (fuzz::PngRead, fuzz::JpegRead, ...).
#include <cstddef>
#include <cstdint>

#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    return PONDGLASS_FUZZ_ENTRY(pData, nSize);
}
