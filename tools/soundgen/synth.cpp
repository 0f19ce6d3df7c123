/*
 * Renders sound by working on plain vectors of samples, where each call changes the buffer it is
 * given. Notes are added on top of what the buffer already holds, so a buffer must have its full
 * length first, and anything past its end is dropped. Scaling belongs after mixing and room, since
 * both change the peak.
 */
#include "tools/soundgen/synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

Buffer silence(double seconds) { return Buffer(at_sample(seconds), 0.0); }

// The state is never zero, because the constructor replaces a zero seed and these shifts map
// nonzero to nonzero; zero would repeat forever.
double Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

void OnePole::set_cutoff(double cutoff_hz) { a_ = 1.0 - std::exp(-2.0 * pi * cutoff_hz / sample_rate); }

double ramp(std::size_t i, std::size_t n) {
    // A zero-length ramp means no fade, and returning here also avoids dividing by zero.
    if (n == 0 || i >= n) return 1.0;
    return 0.5 - 0.5 * std::cos(pi * static_cast<double>(i) / static_cast<double>(n));
}

void add_note(Buffer& out, double start, double length, double freq, double amp, double decay,
              const std::vector<Partial>& partials, double attack, double release) {
    std::size_t first = at_sample(start);
    std::size_t n = at_sample(length);
    std::size_t na = at_sample(attack), nr = at_sample(release);
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        double t = static_cast<double>(i) / sample_rate;
        // The second ramp counts back from the last sample, which therefore gets ramp(0, nr), or 0
        // for a nonzero release.
        double env = amp * std::exp(-t / decay) * ramp(i, na) * ramp(n - 1 - i, nr);
        double s = 0;
        // Ratio 1 gets no extra decay; ratio 5 gets exp(-t / decay) again, so it fades twice as
        // fast.
        for (const Partial& p : partials) {
            // Higher partials die sooner, as on a struck bar.
            s += p.amp * std::exp(-t * (p.ratio - 1.0) / (4.0 * decay)) * std::sin(2.0 * pi * freq * p.ratio * t);
        }
        out[first + i] += env * s;
    }
}

void fade_edges(Buffer& b, double attack, double release) {
    std::size_t na = at_sample(attack), nr = at_sample(release), n = b.size();
    for (std::size_t i = 0; i < n; ++i) b[i] *= ramp(i, na) * ramp(n - 1 - i, nr);
    // Zero-length ramps leave the ends untouched, so they are forced to zero here; front() on an
    // empty buffer would be undefined.
    if (n) b.front() = b.back() = 0.0;
}

void add_room(Buffer& b, double mix, double feedback) {
    const std::size_t combs[] = {1557, 1617, 1491, 1422};
    const std::size_t passes[] = {225, 556};
    Buffer wet(b.size(), 0.0);
    for (std::size_t d : combs) {
        Buffer line(d, 0.0);
        double damp = 0;
        for (std::size_t i = 0; i < b.size(); ++i) {
            // Reading the slot before overwriting it gives a delay of d samples, 1557 being about
            // 35 ms. The damping filter has a gain of at most 1, so the echoes die out for
            // feedback between 0 and 1.
            double y = line[i % d];
            damp = 0.7 * y + 0.3 * damp;  // a darker tail than the dry sound
            line[i % d] = b[i] + feedback * damp;
            wet[i] += 0.25 * y;
        }
    }
    // Unlike the parallel combs, these run in series, each rewriting wet in place.
    for (std::size_t d : passes) {
        Buffer line(d, 0.0);
        for (std::size_t i = 0; i < wet.size(); ++i) {
            double delayed = line[i % d];
            double x = wet[i];
            line[i % d] = x + 0.5 * delayed;
            wet[i] = delayed - 0.5 * x;
        }
    }
    for (std::size_t i = 0; i < b.size(); ++i) b[i] += mix * wet[i];
}

void normalize(Buffer& b, double peak_dbfs) {
    double peak = 0;
    for (double x : b) peak = std::max(peak, std::abs(x));
    if (peak <= 0) return;
    // For a peak of 0.25 and a target of -6 dBFS, g is 0.501 / 0.25, about 2.
    double g = std::pow(10.0, peak_dbfs / 20.0) / peak;
    for (double& x : b) x *= g;
}

}  // namespace soundgen
