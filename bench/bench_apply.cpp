// Speed of the renderer on a 24-megapixel photo, against the time the JPEG
// reader needs to decode the same picture at quality 90 (measured in the same
// run). The renderer should take at most 15% of the decode with the defaults
// and at most 30% with the weak blur; the figures are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <algorithm>
#include <string>
#include <unistd.h>

#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Dib.h"
#include "core/ReflectionEffect.h"

namespace
{

const int BENCH_WIDTH = 6000;
const int BENCH_HEIGHT = 4000;

// A 24-megapixel picture with the detail of a camera photo at every scale:
// the sample photo tiled at its own scale, every other tile mirrored so that
// no seams appear, under a slow light gradient. At quality 90 it compresses to
// a little over 2 bits a pixel, like a camera's own JPEG files.
const CDib& Photo()
{
    static CDib photo;
    if (!photo.IsEmpty())
        return photo;
    CDib sample;
    std::string strError;
    if (!CPngCodec::ReadPngResource(sample, IDR_SAMPLE_PNG, strError))
    {
        std::fprintf(stderr, "sample photo missing: %s\n", strError.c_str());
        std::exit(1);
    }
    photo.Create(BENCH_WIDTH, BENCH_HEIGHT, 24);
    const int sw = sample.m_nWidth, sh = sample.m_nHeight;
    for (int y = 0; y < BENCH_HEIGHT; ++y)
    {
        const int ty = y / sh, iy = y % sh;
        const int sy = ty % 2 == 0 ? iy : sh - 1 - iy;
        std::uint8_t* pDst = photo.Row(y);
        for (int x = 0; x < BENCH_WIDTH; ++x)
        {
            const int tx = x / sw, ix = x % sw;
            const int sx = tx % 2 == 0 ? ix : sw - 1 - ix;
            const int light = 40 * (x + y) / (BENCH_WIDTH + BENCH_HEIGHT) - 20;
            for (int ch = 0; ch < 3; ++ch)
                pDst[3 * x + ch] = static_cast<std::uint8_t>(
                    std::max(0, std::min(255, sample.Row(sy)[3 * sx + ch] + light)));
        }
    }
    return photo;
}

const std::string& PhotoJpeg()
{
    static std::string strPath;
    if (strPath.empty())
    {
        strPath = "/tmp/pondglass-bench-" + std::to_string(getpid()) + ".jpg";
        CJpegCodec codec;
        codec.m_nQuality = 90;
        if (!codec.Write(Photo(), strPath))
        {
            std::fprintf(stderr, "cannot write %s: %s\n", strPath.c_str(), codec.m_strError.c_str());
            std::exit(1);
        }
        if (std::FILE* pFile = std::fopen(strPath.c_str(), "rb"))
        {
            std::fseek(pFile, 0, SEEK_END);
            const long nBytes = std::ftell(pFile);
            std::fclose(pFile);
            std::printf("Quality-90 JPEG of the %d x %d test picture: %.1f MB, %.2f bits a pixel\n", BENCH_WIDTH,
                BENCH_HEIGHT, nBytes / 1e6, 8.0 * nBytes / (double(BENCH_WIDTH) * BENCH_HEIGHT));
        }
    }
    return strPath;
}

void BM_JpegReadReference(benchmark::State& state)
{
    const std::string& strPath = PhotoJpeg();
    for (auto _ : state)
    {
        CJpegCodec codec;
        CDib dib;
        if (!codec.Read(dib, strPath))
            state.SkipWithError(codec.m_strError.c_str());
        benchmark::DoNotOptimize(dib.m_pBits);
    }
}

void RunApply(benchmark::State& state, int nBlur, int nOutput)
{
    const CDib& photo = Photo();
    CReflectionEffect fx;
    fx.BlurMode = nBlur;
    fx.OutputMode = nOutput;
    for (auto _ : state)
    {
        // A fresh destination each time, as the batch job makes one per file.
        CDib out;
        if (!fx.Apply(photo, out, nullptr))
            state.SkipWithError("Apply failed");
        benchmark::DoNotOptimize(out.m_pBits);
    }
    state.SetItemsProcessed(state.iterations() * BENCH_WIDTH * BENCH_HEIGHT);
}

void BM_ApplyDefaults(benchmark::State& state)
{
    RunApply(state, CReflectionEffect::BLUR_NONE, CReflectionEffect::OUTPUT_PNG);
}

void BM_ApplyBlurWeak(benchmark::State& state)
{
    RunApply(state, CReflectionEffect::BLUR_WEAK, CReflectionEffect::OUTPUT_PNG);
}

void BM_ApplyPngAlpha(benchmark::State& state)
{
    RunApply(state, CReflectionEffect::BLUR_NONE, CReflectionEffect::OUTPUT_PNG_ALPHA);
}

void BM_ApplyPngAlphaBlurWeak(benchmark::State& state)
{
    RunApply(state, CReflectionEffect::BLUR_WEAK, CReflectionEffect::OUTPUT_PNG_ALPHA);
}

BENCHMARK(BM_JpegReadReference)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ApplyDefaults)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ApplyBlurWeak)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ApplyPngAlpha)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ApplyPngAlphaBlurWeak)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the real time per iteration of every run, for the ratios.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0 && !run.error_occurred)
                m_times[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::remove(PhotoJpeg().c_str());
    const auto decode = reporter.m_times.find("BM_JpegReadReference");
    if (decode == reporter.m_times.end())
        return 0;
    struct Goal { const char* name; double limit; } goals[] = {
        {"BM_ApplyDefaults", 0.15}, {"BM_ApplyBlurWeak", 0.30}, {"BM_ApplyPngAlpha", 0}, {"BM_ApplyPngAlphaBlurWeak", 0},
    };
    std::printf("\nRenderer time as a share of the quality-90 JPEG decode of the same picture:\n");
    for (const Goal& g : goals)
    {
        const auto it = reporter.m_times.find(g.name);
        if (it == reporter.m_times.end())
            continue;
        const double share = it->second / decode->second;
        if (g.limit > 0)
            std::printf("  %-26s %5.1f%%  (goal at most %.0f%%: %s)\n", g.name, 100 * share, 100 * g.limit,
                share <= g.limit ? "met" : "NOT MET");
        else
            std::printf("  %-26s %5.1f%%\n", g.name, 100 * share);
    }
    return 0;
}
