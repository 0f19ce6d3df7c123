// soundgen OUT_DIR [--report]: writes the game's sounds as WAV files into OUT_DIR.
// The output depends on nothing but this program, so the files can be committed and remade.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/soundgen/clips.h"
#include "tools/soundgen/wav_writer.h"

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: soundgen OUT_DIR [--report]\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    bool report = argc > 2 && std::string(argv[2]) == "--report";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto& clip : soundgen::make_clips()) {
        std::filesystem::path file = dir / (clip.name + ".wav");
        if (!soundgen::write_wav(file, clip.samples)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
            return 1;
        }
        if (report) {
            double peak = 0, sum = 0;
            for (double x : clip.samples) {
                peak = std::max(peak, std::abs(x));
                sum += x * x;
            }
            double rms = std::sqrt(sum / static_cast<double>(clip.samples.size()));
            std::printf("%-12s %6.3f s  peak %6.2f dBFS  rms %6.2f dBFS\n", clip.name.c_str(),
                        static_cast<double>(clip.samples.size()) / soundgen::sample_rate, 20 * std::log10(peak),
                        20 * std::log10(rms));
        }
    }
    return 0;
}
