#pragma once
// Small, deterministic building blocks for the game's sounds: every clip is a buffer of doubles
// at 44.1 kHz built from tones, noise and simple filters, then scaled to a target peak.
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int sample_rate = 44100;
constexpr double pi = 3.14159265358979323846;

using Buffer = std::vector<double>;

Buffer silence(double seconds);
inline std::size_t at_sample(double seconds) { return static_cast<std::size_t>(seconds * sample_rate + 0.5); }

// xorshift32: the same noise on every machine and every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    double next();  // -1..1
    double uniform() { return 0.5 * (next() + 1.0); }  // 0..1

private:
    std::uint32_t state_;
};

// One-pole low-pass; high-pass is the input minus it.
class OnePole {
public:
    explicit OnePole(double cutoff_hz) { set_cutoff(cutoff_hz); }
    void set_cutoff(double cutoff_hz);
    double low(double x) { return y_ += a_ * (x - y_); }
    double high(double x) { return x - low(x); }

private:
    double a_ = 1;
    double y_ = 0;
};

// Raised-cosine ramp 0..1 over n samples: no corner, so no click.
double ramp(std::size_t i, std::size_t n);

struct Partial {
    double ratio;
    double amp;
};

// A struck note: partials of freq decaying with time constant decay, a short attack ramp and a
// release ramp at the end of its length.
void add_note(Buffer& out, double start, double length, double freq, double amp, double decay,
              const std::vector<Partial>& partials, double attack = 0.004, double release = 0.04);

// Raised-cosine fade in and out over the whole buffer, so it starts and ends at exactly zero.
void fade_edges(Buffer& b, double attack, double release);
// A light room: four combs and two all-passes (Schroeder), mixed in.
void add_room(Buffer& b, double mix, double feedback);
// Scales so the largest sample is at peak_dbfs.
void normalize(Buffer& b, double peak_dbfs);

}  // namespace soundgen
