// Codec speed on a 24-megapixel photo-like picture (6000 x 4000, 24 bits):
// PNG and JPEG (quality 90) reading and writing, files in /tmp.
// BM_JpegRead is the yardstick the other benchmarks are compared with.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Dib.h"

namespace
{

const int WIDTH = 6000;
const int HEIGHT = 4000;

// The process id in the name keeps concurrent runs from sharing files.
std::string BenchFile(const char* pszExt)
{
    return "/tmp/pondglass-bench-" + std::to_string(getpid()) + pszExt;
}

// Smooth gradients and soft waves with a little noise, the same on every
// run: it compresses about as a photograph does.
void MakePhotoLike(CDib& dib)
{
    dib.Create(WIDTH, HEIGHT, 24);
    // A fixed seed makes every run draw the same noise, so timings of separate runs compare.
    std::uint32_t s = 12345;
    for (int y = 0; y < HEIGHT; ++y)
    {
        std::uint8_t* p = dib.Row(y);
        const double fy = static_cast<double>(y) / HEIGHT;
        for (int x = 0; x < WIDTH; ++x, p += 3)
        {
            const double fx = static_cast<double>(x) / WIDTH;
            const double wave = 40.0 * std::sin(fx * 17.0 + fy * 5.0) * std::cos(fy * 11.0 - fx * 3.0);
            s = s * 1664525u + 1013904223u;
            // The top 8 bits modulo 21, less 10, give noise from -10 to 10; for example 200 gives
            // 200 % 21 = 11, then 1.
            const int n = static_cast<int>((s >> 24) % 21) - 10;
            const int v[3] = {static_cast<int>(60 + 120 * fy + wave) + n, static_cast<int>(90 + 100 * fx - wave / 2) + n,
                              static_cast<int>(150 - 80 * fx * fy + wave / 3) + n};
            // The sum of gradient, wave and noise can leave 0..255, so each channel is clamped.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(v[c] < 0 ? 0 : v[c] > 255 ? 255 : v[c]);
        }
    }
}

// The picture and its files, made once per run and removed at the end.
struct CFixture
{
    CDib m_dib;
    std::string m_strPng = BenchFile(".png");
    std::string m_strJpeg = BenchFile(".jpg");
    // The write benchmarks add ".png" or ".jpg" to this name.
    std::string m_strOut = BenchFile("-out");

    CFixture()
    {
        MakePhotoLike(m_dib);
        CPngCodec png;
        CJpegCodec jpeg;
        jpeg.m_nQuality = 90;
        // A failure is only printed; the read benchmarks then stop through SkipWithError.
        if (!png.Write(m_dib, m_strPng) || !jpeg.Write(m_dib, m_strJpeg))
            std::fprintf(stderr, "bench_codecs: the input files could not be written\n");
    }
    ~CFixture()
    {
        std::remove(m_strPng.c_str());
        std::remove(m_strJpeg.c_str());
        std::remove(m_strOut.c_str());
    }
};

CFixture& Fixture()
{
    // Built on the first call, which each benchmark makes before its timed loop, so making the
    // picture and its files is never timed; destroyed at exit, which removes the files.
    static CFixture fixture;
    return fixture;
}

void BM_PngRead(benchmark::State& state)
{
    CFixture& f = Fixture();
    CPngCodec codec;
    for (auto _ : state)
    {
        // A fresh destination each iteration, so the timing includes its allocation.
        CDib dib;
        if (!codec.Read(dib, f.m_strPng))
            state.SkipWithError("PNG read failed");
        // Keeps the decoded pixels from being optimised away.
        benchmark::DoNotOptimize(dib.m_pBits);
    }
}

void BM_PngWrite(benchmark::State& state)
{
    CFixture& f = Fixture();
    CPngCodec codec;
    for (auto _ : state)
    {
        if (!codec.Write(f.m_dib, f.m_strOut + ".png"))
            state.SkipWithError("PNG write failed");
    }
    // Every iteration overwrote the same file; it is removed once after the loop.
    std::remove((f.m_strOut + ".png").c_str());
}

void BM_JpegRead(benchmark::State& state)
{
    CFixture& f = Fixture();
    CJpegCodec codec;
    for (auto _ : state)
    {
        CDib dib;
        if (!codec.Read(dib, f.m_strJpeg))
            state.SkipWithError("JPEG read failed");
        benchmark::DoNotOptimize(dib.m_pBits);
    }
}

void BM_JpegWrite(benchmark::State& state)
{
    CFixture& f = Fixture();
    CJpegCodec codec;
    // Quality 90, as for the input JPEG the read benchmark decodes.
    codec.m_nQuality = 90;
    for (auto _ : state)
    {
        if (!codec.Write(f.m_dib, f.m_strOut + ".jpg"))
            state.SkipWithError("JPEG write failed");
    }
    std::remove((f.m_strOut + ".jpg").c_str());
}

}  // namespace

BENCHMARK(BM_PngRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegWrite)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
