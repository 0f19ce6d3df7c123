#include "tools/soundgen/clips.h"

#include <cmath>

namespace soundgen {
namespace {

// Bright, bell-like: for the happy sounds.
const std::vector<Partial> bell = {{1, 1.0}, {2, 0.35}, {3, 0.12}, {4, 0.06}};
// A chime bar, with the slightly inharmonic partial that makes it ring.
const std::vector<Partial> chime = {{1, 1.0}, {2, 0.22}, {2.76, 0.16}, {5.4, 0.04}};
// Mellow, nearly a triangle wave: for the sad phrase.
const std::vector<Partial> mellow = {{1, 1.0}, {3, 0.11}, {5, 0.04}};

double note(int semitones_from_a4) { return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0); }

Buffer btn_click() {
    Buffer b = silence(0.07);
    Noise noise(0xC11C);
    OnePole soft(3500);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / sample_rate;
        double tick = 0.55 * std::exp(-t / 0.007) * std::sin(2 * pi * 2100 * t);
        double body = 0.4 * std::exp(-t / 0.014) * std::sin(2 * pi * 820 * t);
        double grit = 0.25 * std::exp(-t / 0.0025) * soft.low(noise.next());
        b[i] = tick + body + grit;
    }
    fade_edges(b, 0.0008, 0.012);
    normalize(b, -6);
    return b;
}

Buffer mission_complete() {
    Buffer b = silence(1.5);
    // C major climbing an octave and a third: C5 E5 G5 C6 E6.
    const int steps[] = {3, 7, 10, 15, 19};
    for (int k = 0; k < 5; ++k) {
        double start = 0.1 * k;
        bool last = k == 4;
        add_note(b, start, 1.5 - start, note(steps[k]), last ? 0.8 : 0.6, last ? 0.45 : 0.3, bell);
    }
    // A quiet held chord under the last notes makes it land.
    for (int s : {3, 7, 10}) add_note(b, 0.4, 1.1, note(s), 0.12, 0.6, mellow, 0.08, 0.2);
    add_room(b, 0.25, 0.72);
    fade_edges(b, 0.002, 0.25);
    normalize(b, -2);
    return b;
}

Buffer mission_failed() {
    Buffer b = silence(1.5);
    // G4 Eb4 D4 C4: down a C minor line, the last note drooping a little.
    struct Step {
        int semitone;
        double start, length;
    };
    const Step line[] = {{-2, 0.0, 0.36}, {-6, 0.32, 0.36}, {-7, 0.64, 0.34}, {-9, 0.94, 0.56}};
    for (const Step& s : line) {
        double f = note(s.semitone);
        std::size_t first = at_sample(s.start), n = at_sample(s.length);
        double phase = 0, phase2 = 0;
        for (std::size_t i = 0; i < n && first + i < b.size(); ++i) {
            double t = static_cast<double>(i) / sample_rate;
            double droop = s.semitone == -9 ? 1.0 - 0.03 * t / s.length : 1.0;
            phase += 2 * pi * f * droop / sample_rate;
            phase2 += 2 * pi * (f * droop + 1.3) / sample_rate;  // a detuned twin for warmth
            double env = 0.5 * std::exp(-t / 0.5) * ramp(i, at_sample(0.015)) * ramp(n - 1 - i, at_sample(0.06));
            double v = 0;
            for (const Partial& p : mellow) v += p.amp * (std::sin(p.ratio * phase) + 0.6 * std::sin(p.ratio * phase2));
            b[first + i] += env * v;
        }
    }
    add_room(b, 0.2, 0.7);
    fade_edges(b, 0.002, 0.2);
    normalize(b, -2);
    return b;
}

Buffer mission_assigned() {
    Buffer b = silence(1.1);
    add_note(b, 0.0, 1.1, note(7), 0.7, 0.4, chime);    // E5
    add_note(b, 0.22, 0.88, note(12), 0.7, 0.45, chime);  // A5
    add_room(b, 0.2, 0.7);
    fade_edges(b, 0.002, 0.2);
    normalize(b, -2);
    return b;
}

Buffer small_hit() {
    Buffer b = silence(0.3);
    Noise noise(0x417);
    OnePole dull(700), dull2(700), floor(120);
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / sample_rate;
        double f = 75 + 125 * std::exp(-t / 0.035);  // 200 Hz falling to 75 Hz: heard on small speakers too
        phase += 2 * pi * f / sample_rate;
        double thud = 0.8 * std::exp(-t / 0.05) * (std::sin(phase) + 0.3 * std::sin(2 * phase));
        double knock = 1.6 * std::exp(-t / 0.02) * floor.high(dull2.low(dull.low(noise.next())));
        b[i] = thud + knock;
    }
    fade_edges(b, 0.001, 0.04);
    normalize(b, -2);
    return b;
}

Buffer heli_crash() {
    Buffer b = silence(2.0);
    Noise noise(0xB00B5);
    Noise sparks(0x5EED);
    OnePole blast(6000), blast2(6000), rumble(150);
    double phase = 0;
    double crackle = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / sample_rate;
        // The blast darkens as it spreads: bright crack first, rumble last.
        double cutoff = 300 + 5700 * std::exp(-t / 0.25);
        blast.set_cutoff(cutoff);
        blast2.set_cutoff(cutoff);
        double n = noise.next();
        double burst = 1.0 * std::exp(-t / 0.45) * blast2.low(blast.low(n)) * 2.0;
        double low = 1.2 * std::exp(-t / 0.9) * rumble.low(n) * 3.0;
        double f = 30 + 60 * std::exp(-t / 0.3);
        phase += 2 * pi * f / sample_rate;
        double boom = 0.9 * std::exp(-t / 0.5) * std::sin(phase);
        // Debris crackle: sparse pops, thinning out.
        if (t > 0.08 && t < 1.6 && sparks.uniform() < 0.0012 * std::exp(-t / 0.6)) crackle = 0.5 * sparks.next();
        crackle *= 0.992;
        b[i] = std::tanh(1.4 * (burst + low + boom)) + crackle;
    }
    fade_edges(b, 0.003, 0.35);
    normalize(b, -2);
    return b;
}

Buffer beep() {
    Buffer b = silence(0.16);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / sample_rate;
        b[i] = std::sin(2 * pi * 1568 * t) + 0.15 * std::sin(2 * pi * 3136 * t);  // G6
    }
    fade_edges(b, 0.004, 0.04);
    normalize(b, -4);
    return b;
}

// The missile sight's lock: two short high pips, apart from the checkpoint beep.
Buffer lock_tone() {
    Buffer b = silence(0.2);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / sample_rate;
        bool on = t < 0.07 || (t > 0.11 && t < 0.18);
        b[i] = on ? std::sin(2 * pi * 2093 * t) + 0.2 * std::sin(2 * pi * 4186 * t) : 0;  // C7
    }
    fade_edges(b, 0.003, 0.02);
    normalize(b, -6);
    return b;
}

// A fire put out: a hiss of steam that swells and dies away.
Buffer fire_out() {
    Buffer b = silence(0.9);
    Noise noise(0x5EA);
    OnePole hiss(5200), body(900);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / sample_rate;
        double env = (1 - std::exp(-t / 0.03)) * std::exp(-t / 0.3);
        double n = noise.next();
        b[i] = env * (hiss.low(n) - 0.6 * body.low(n));
    }
    fade_edges(b, 0.002, 0.1);
    normalize(b, -3);
    return b;
}

// A gun shot: a bright crack over a short low punch; short enough to repeat ten times a second.
Buffer gun_shot() {
    Buffer b = silence(0.16);
    Noise noise(0x6A17);
    OnePole crack(5200), body(900), floor(180);
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / sample_rate;
        double n = noise.next();
        double bright = 1.3 * std::exp(-t / 0.006) * floor.high(crack.low(n));
        double mid = 0.9 * std::exp(-t / 0.03) * body.low(n) * 2.5;
        double f = 70 + 110 * std::exp(-t / 0.02);
        phase += 2 * pi * f / sample_rate;
        double punch = 0.7 * std::exp(-t / 0.035) * std::sin(phase);
        b[i] = std::tanh(1.6 * (bright + mid + punch));
    }
    fade_edges(b, 0.0005, 0.03);
    normalize(b, -3);
    return b;
}

// A rocket leaving its pod: a pop, then a hiss that rises in pitch and thins out as it goes.
Buffer rocket_launch() {
    Buffer b = silence(0.9);
    Noise noise(0x20C7);
    OnePole hiss(1500), hiss2(1500), floor(400), pop(600);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / sample_rate;
        double cutoff = 1500 + 4500 * (1 - std::exp(-t / 0.25));
        hiss.set_cutoff(cutoff);
        hiss2.set_cutoff(cutoff);
        double n = noise.next();
        double rush = (1 - std::exp(-t / 0.02)) * std::exp(-t / 0.35) * floor.high(hiss2.low(hiss.low(n))) * 2.2;
        double thump = 1.4 * std::exp(-t / 0.025) * pop.low(n) * 3.0;
        b[i] = std::tanh(1.3 * (rush + thump));
    }
    fade_edges(b, 0.001, 0.2);
    normalize(b, -3);
    return b;
}

// Runs a filter around the loop twice and keeps the second lap, so its state at the end of the
// loop is the state at its start and the loop point is seamless.
template <class F>
Buffer circular(const Buffer& in, F filter) {
    Buffer out(in.size());
    for (int lap = 0; lap < 2; ++lap)
        for (std::size_t i = 0; i < in.size(); ++i) out[i] = filter(in[i]);
    return out;
}

Buffer engine_loop() {
    // 1.6 s holds 16 blade passes at 10 Hz (4410 samples each) and a whole number of cycles of
    // every tone below (each a multiple of 0.625 Hz), so the clip loops without a seam.
    constexpr std::size_t length = 70560;
    constexpr std::size_t pass = 4410;
    Buffer b(length, 0.0);
    Noise noise(0x4E11);

    Buffer white(length);
    for (double& x : white) x = noise.next();

    // Blade slap: a band of noise and a low thump on every pass; the two blades differ a little.
    OnePole slap_low(900), slap_low2(900), slap_high(160);
    Buffer slap_noise = circular(white, [&](double x) { return slap_high.high(slap_low2.low(slap_low.low(x))); });
    for (std::size_t k = 0; k < length / pass; ++k) {
        double strength = k % 2 ? 0.85 : 1.0;
        for (std::size_t i = 0; i < 3 * pass; ++i) {
            double t = static_cast<double>(i) / sample_rate;
            double env = std::exp(-t / 0.022) * ramp(i, at_sample(0.002));
            double thump = std::exp(-t / 0.035) * ramp(i, at_sample(0.003)) *
                           (std::sin(2 * pi * 105 * t) + 0.35 * std::sin(2 * pi * 210 * t));
            std::size_t j = (k * pass + i) % length;  // a tail past the end wraps to the start
            b[j] += strength * (3.0 * env * slap_noise[j] + 0.6 * thump);
        }
    }

    // Engine rumble under everything, breathing with the rotor.
    OnePole rumble(350), rumble2(350), rumble_floor(60);
    Buffer low = circular(white, [&](double x) { return rumble_floor.high(rumble2.low(rumble.low(x))); });
    for (std::size_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / sample_rate;
        double beat = 1.0 + 0.3 * std::cos(2 * pi * 10 * t);
        double whine = 0.025 * std::sin(2 * pi * 1250 * t) + 0.008 * std::sin(2 * pi * 2500 * t);
        double tail_rotor = 0;
        for (int h = 1; h <= 6; ++h) tail_rotor += std::sin(2 * pi * 62.5 * h * t) / h;
        b[i] += 1.6 * beat * low[i] + beat * whine + 0.035 * tail_rotor;
    }
    normalize(b, -3);
    return b;
}

}  // namespace

std::vector<Clip> make_clips() {
    return {{"btn_click", btn_click()},      {"Mcom", mission_complete()}, {"Mfail", mission_failed()},
            {"Massign", mission_assigned()}, {"SmallHit", small_hit()},    {"HeliCrash", heli_crash()},
            {"Beep", beep()},                {"engine_loop", engine_loop()}, {"gun_shot", gun_shot()},
            {"rocket_launch", rocket_launch()}, {"Lock", lock_tone()},      {"FireOut", fire_out()}};
}

}  // namespace soundgen
