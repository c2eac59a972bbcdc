// The fuzzing entry points: each takes one input of arbitrary bytes and feeds
// it to one reader of outside data. They are shared by the libFuzzer programs
// (clang, with the sanitizers) and by the replay test of the normal build,
// which runs every seed and every kept crash input through them.
//
// An entry point returns normally for every outcome the program expects
// (false, an end-of-file or out-of-memory exception); it calls FuzzFail,
// which aborts, when an invariant of the reader does not hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz
{

// CPngCodec::ReadPngStream on a CMemReadStream over the bytes; a decoded
// picture of modest size is rendered once as well.
int PngRead(const std::uint8_t* pData, std::size_t nSize);

// CJpegCodec::Read on the bytes, written to a temporary file first.
int JpegRead(const std::uint8_t* pData, std::size_t nSize);

// CIniFile over a profile file whose text is the first part of the input:
// integer reads, then writes of an integer and a string (names and value
// from the rest of the input), which must read back as written and leave no
// temporary file behind.
int IniFile(const std::uint8_t* pData, std::size_t nSize);

// CBatchJob::MakeOutputPath on arbitrary path text: an input that a reader
// accepts must give a name directly inside the Output folder.
int OutputName(const std::uint8_t* pData, std::size_t nSize);

typedef int (*EntryFn)(const std::uint8_t* pData, std::size_t nSize);

struct CEntry
{
    const char* pszName;  // folder name under corpus/ and regressions/
    EntryFn fn;
};

// The four entry points with their folder names: "png", "jpeg", "ini", "outname".
extern const CEntry g_entries[4];

// Reports a broken invariant on stderr and aborts.
[[noreturn]] void FuzzFail(const char* pszWhat);

}  // namespace fuzz
