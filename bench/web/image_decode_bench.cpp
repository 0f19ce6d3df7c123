// Downloaded images that are costly to decode: the whole decode, and the longest single step of a
// frame without threads (3 ms slices). Counters: longest_slice_ms and slices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/web/image_decode.h"
#include "tests/support/image_bytes.h"

namespace sky::bench {
namespace {

// Cases 0 and 1 are PNGs that differ only in the fourth option; every other value gives the JPEG.
// The numbering must stay in step with name_of and the DenseRange(0, 2) of both benchmarks.
std::vector<std::uint8_t> costly(int which) {
    std::string s = which == 0   ? test::png_encoded({2048, 4096, 16, false, true})
                    : which == 1 ? test::png_encoded({2048, 4096, 16, true, true})
                                 : test::jpeg_encoded(2048, 2048, true);
    return {s.begin(), s.end()};
}

const char* name_of(int which) { return which == 0 ? "png_16bit_paeth_2048x4096" : which == 1 ? "png_interlaced_2048x4096" : "jpeg_progressive_2048x2048"; }

void BM_DecodeWhole(benchmark::State& state) {
    // Encoded before the loop, so making the image stays out of the measured time.
    const auto bytes = costly(static_cast<int>(state.range(0)));
    state.SetLabel(name_of(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::string why;
        benchmark::DoNotOptimize(decode_image(bytes, ImageLimits{}, why));
    }
}
BENCHMARK(BM_DecodeWhole)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_DecodeInSlices(benchmark::State& state) {
    const auto bytes = costly(static_cast<int>(state.range(0)));
    state.SetLabel(name_of(static_cast<int>(state.range(0))));
    // Kept across all iterations, while slices restarts with each one: the counters show the worst
    // step of the run but the step count of the last decode.
    double longest = 0;
    int slices = 0;
    for (auto _ : state) {
        ImageDecodeJob job(bytes, ImageLimits{});
        slices = 0;
        // The increment follows the finishing step too, so a job done on its third call counts 3.
        for (bool done = false; !done; ++slices) {
            auto t0 = ImageDecodeJob::Clock::now();
            // The deadline is 3 ms after t0, and the clock is read again after the step returns,
            // so overshoot shows: a step that returns after 5 ms is recorded as 5.
            done = job.step(t0 + std::chrono::milliseconds(3));
            longest = std::max(longest, std::chrono::duration<double, std::milli>(ImageDecodeJob::Clock::now() - t0).count());
        }
    }
    state.counters["longest_slice_ms"] = longest;
    state.counters["slices"] = slices;
}
BENCHMARK(BM_DecodeInSlices)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky::bench
