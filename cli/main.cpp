// pondglass-cli: converts pictures given on the command line with the
// reflection settings of the desktop program.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#ifdef _WIN32
#include <io.h>
#define PONDGLASS_ISATTY(f) _isatty(_fileno(f))
#else
#include <unistd.h>
// Decides below whether stderr gets the progress bar; a pipe or a file gets only the error lines.
#define PONDGLASS_ISATTY(f) isatty(fileno(f))
#endif

#include "batch/Folders.h"
#include "cli/CliOptions.h"
#include "cli/ParallelBatch.h"

#ifndef PONDGLASS_VERSION
// Used when the build defines no version, so --version still prints something.
#define PONDGLASS_VERSION "0"
#endif

namespace
{
const char* const PROGRAM = "pondglass-cli";
// Usage errors and unusable settings exit with 2, while an unusable output folder and failed files
// exit with 1.
const int EXIT_USAGE = 2;

// The bar drawn on a terminal: "[#########-----------]  45%  9/20".
void DrawBar(int nPercent, std::size_t nDone, std::size_t nTotal)
{
    const int nWidth = 30;
    char szBar[nWidth + 1];
    // Only whole '#' cells are drawn: 45 percent of 30 cells gives 13.
    int nFilled = nPercent * nWidth / 100;
    for (int i = 0; i < nWidth; ++i)
        szBar[i] = i < nFilled ? '#' : '-';
    szBar[nWidth] = '\0';
    // The leading carriage return rewrites the same terminal line on each call.
    std::fprintf(stderr, "\r[%s] %3d%%  %zu/%zu", szBar, nPercent, nDone, nTotal);
    std::fflush(stderr);
}

void ClearBar()
{
    // Returns to the line start and erases it with the ANSI erase-line sequence, so an error
    // message does not land in the middle of the bar.
    std::fputs("\r\033[K", stderr);
}
}  // namespace

int main(int argc, char** argv)
{
    CCliOptions options;
    std::string strError;
    if (!ParseCommandLine(argc, argv, options, strError))
    {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, strError.c_str());
        return EXIT_USAGE;
    }
    if (options.nAction == CCliOptions::ACTION_HELP)
    {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.nAction == CCliOptions::ACTION_VERSION)
    {
        std::printf("%s %s\n", PROGRAM, PONDGLASS_VERSION);
        return 0;
    }

    CReflectionEffect settings;
    if (!BuildSettings(options, settings, strError))
    {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, strError.c_str());
        return EXIT_USAGE;
    }

    std::string strOutputDir = options.strOutputDir.empty() ? GetOutputDir() : options.strOutputDir;
    // One level, like the desktop program at its start.
    std::error_code ec;
    const std::filesystem::path outputDir = std::filesystem::u8path(strOutputDir);
    // Creates only the last path level. Its error is ignored because is_directory decides, and ec
    // in the message comes from that check.
    std::filesystem::create_directory(outputDir, ec);
    if (!std::filesystem::is_directory(outputDir, ec))
    {
        std::fprintf(stderr, "%s: cannot use output folder '%s': %s\n", PROGRAM, strOutputDir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }

    int nJobs = options.nJobs;
    // hardware_concurrency may report 0, so at least one job always runs.
    if (nJobs <= 0)
        nJobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    const bool bBar = !options.bQuiet && PONDGLASS_ISATTY(stderr);
    const std::size_t nTotal = options.files.size();
    // Keeps the last reported progress so that an error message can redraw the bar as it was.
    int nLastPercent = 0;
    std::size_t nLastDone = 0;

    CParallelBatch batch(settings, strOutputDir, nJobs);
    batch.m_fnProgress = [&](int nPercent, std::size_t nDone) {
        nLastPercent = nPercent;
        nLastDone = nDone;
        if (bBar)
            DrawBar(nPercent, nDone, nTotal);
    };
    // Only failures are printed, in argument order. CParallelBatch calls both callbacks with its
    // board's mutex held, so two threads never write the captured counters at once.
    batch.m_fnResult = [&](std::size_t nIndex, const CBatchFileResult& result) {
        if (result.bConverted)
            return;
        if (bBar)
            ClearBar();
        std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, options.files[nIndex].c_str(), result.strError.c_str());
        if (bBar)
            DrawBar(nLastPercent, nLastDone, nTotal);
    };
    if (bBar)
        DrawBar(0, 0, nTotal);

    std::size_t nFailed = batch.Run(options.files);
    if (bBar)
    {
        // Completes the bar when the last report was short of all the files, so the final line
        // reads 100 percent.
        if (nLastPercent != 100 || nLastDone != nTotal)
            DrawBar(100, nTotal, nTotal);
        std::fputc('\n', stderr);
    }
    return nFailed == 0 ? 0 : 1;
}
