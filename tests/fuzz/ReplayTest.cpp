// Replays every seed and every kept crash input of the fuzz targets through
// the same entry points, in the normal build: a fault once found by fuzzing
// stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzEntries.h"

namespace
{

std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    {
        if (entry.is_regular_file() && entry.path().filename() != "README.md")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class FuzzReplay : public ::testing::TestWithParam<fuzz::CEntry>
{
};

TEST_P(FuzzReplay, SeedsAndRegressionsRunClean)
{
    const fuzz::CEntry& entry = GetParam();
    const std::filesystem::path root(PONDGLASS_FUZZ_DIR);
    std::size_t nFiles = 0;
    for (const char* pszKind : {"corpus", "regressions"})
    {
        for (const auto& path : FilesUnder(root / pszKind / entry.pszName))
        {
            SCOPED_TRACE(path.string());
            const std::vector<std::uint8_t> data = ReadAll(path);
            // An input that breaks an invariant aborts the whole program,
            // which CTest reports with the trace above on stderr.
            std::fprintf(stderr, "%s\n", path.filename().string().c_str());
            entry.fn(data.data(), data.size());
            ++nFiles;
        }
    }
    EXPECT_GT(nFiles, 0u) << "no seed files for " << entry.pszName;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzz::g_entries),
                         [](const ::testing::TestParamInfo<fuzz::CEntry>& info) { return std::string(info.param.pszName); });

}  // namespace
