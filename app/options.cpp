/*
 * Turns the command line into one Options value, or into an error message that stops at the first
 * problem found. A single pass over the words fills the options, with small parsers checking
 * numbers, sizes and missions before anything is converted to a narrower type. Rules that involve
 * two options wait until the pass is over, so the order in which they were typed does not matter.
 * The run mode is settled last, so a result that carries an error still has the default mode.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace sky::app {
namespace {

// Digits only: the check comes first because strtoll alone would also take leading spaces, a sign,
// or trailing text.
bool parse_count(const std::string& s, long long& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise fail a good number. 9223372036854775807 passes; one more fails.
    errno = 0;
    out = std::strtoll(s.c_str(), nullptr, 10);
    return errno == 0;
}

bool parse_seconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // The end pointer must reach the terminator, so "1.5s" fails at the s. strtod also reads "inf"
    // and "nan" without complaint, which is why the finite check is needed.
    return errno == 0 && end && *end == '\0' && std::isfinite(out) && out > 0.0;
}

// Splits at the first x: "1280x720" gives "1280" and "720", while "1280x720x2" fails because its
// second part is not all digits. The width and height are written only on success, so a bad size
// leaves the caller's values alone.
bool parse_size(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    if (!parse_count(s.substr(0, x), a) || !parse_count(s.substr(x + 1), b)) return false;
    // Checked while still long long, so the casts below cannot cut a huge number down to a
    // plausible one.
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// The help text and the --autoplay error spell out 15 themselves and must change along with this.
constexpr int mission_count = 15;

bool parse_autoplay(const std::string& s, std::vector<int>& out) {
    // Clearing first makes a repeated --autoplay replace the earlier missions rather than add to
    // them.
    out.clear();
    if (s == "all") {
        for (int n = 1; n <= mission_count; ++n) out.push_back(n);
        return true;
    }
    long long n = 0;
    if (!parse_count(s, n) || n < 1 || n > mission_count) return false;
    out.push_back(static_cast<int>(n));
    return true;
}

}  // namespace

std::string usage_text() {
    return "usage: skyhaul [options]\n"
           "  --headless          no window, no sound device; time advances 1/60 s a frame\n"
           "  --offscreen         draw without a window (screenshots on a machine with no display);\n"
           "                      with --frames, --seconds, --script or --autoplay, time advances\n"
           "                      1/60 s a frame\n"
           "  --window WxH        window size (default 1280x720)\n"
           "  --fullscreen        fill the screen (F11 or Alt+Enter switch while playing)\n"
           "  --windowed          a window, even if the last run ended fullscreen\n"
           "  --scene FILE        scene to load (default: the game)\n"
           "  --data-dir DIR      where progress, the log and the banner cache live\n"
           "  --seed N            seed of the random numbers (default: fresh each run; 1 for a script)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of run time\n"
           "  --script FILE       drive the run with an input script\n"
           "  --state FILE        write the state report (JSON) at the end\n"
           "  --screenshot FILE   write a PNG of the last frame\n"
           "  --ads MODE          the desktop ad network: fill (default; ads load in about 1 s),\n"
           "                      nofill (every load fails) or slow (loads take 10 s)\n"
           "  --autoplay N|all    the autopilot flies mission N (1-15), or all fifteen, from a fresh\n"
           "                      store; headless, one line per mission and exit 0 when all succeed\n"
           "  --pilot P           the autopilot's pilot: world (default; knows where everything is) or\n"
           "                      screen (flies by the HUD alone, late and a little unsteady, with\n"
           "                      three tries a mission; --seed varies its slips)\n"
           "  --record FILE       write the run as a replay that --script plays back exactly\n"
           "  --xpr-catalogue URL the cross-promotion catalogue (http, https, file:/// or a path)\n"
           "  --help, --version\n";
}

ParsedOptions parse_options(int argc, const char* const* argv) {
    ParsedOptions out;
    Options& o = out.options;
    // Kept apart from the options because a single mode could not show that both flags were given,
    // nor could the pilot's default "world" show whether --pilot was typed.
    bool headless = false, offscreen = false, pilot_set = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next word and moves i past it, so the loop does not read it again as an
        // option. The word is taken whatever it looks like: "--scene --headless" asks for a scene
        // named "--headless".
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                out.error = "option " + arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") headless = true;
        else if (arg == "--offscreen") offscreen = true;
        else if (arg == "--fullscreen") o.fullscreen = true;
        else if (arg == "--windowed") o.windowed = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--version") o.version = true;
        else if (arg == "--window") {
            // The error is already filled in by value(), here and in the branches below.
            if (!value(v)) return out;
            if (!parse_size(v, o.window_width, o.window_height)) {
                out.error = "option --window wants WIDTHxHEIGHT (64..16384 each), not '" + v + "'";
                return out;
            }
            o.window_set = true;
        } else if (arg == "--scene" || arg == "--data-dir" || arg == "--script" || arg == "--state" ||
                   arg == "--screenshot") {
            if (!value(v)) return out;
            // An empty word, as in --scene "", still counts as a value to value(), so it is turned
            // away here.
            if (v.empty()) {
                out.error = "option " + arg + " needs a non-empty value";
                return out;
            }
            if (arg == "--scene") o.scene = v;
            else if (arg == "--data-dir") o.data_dir = v;
            else if (arg == "--script") o.script = v;
            else if (arg == "--state") o.state = v;
            else o.screenshot = v;
        } else if (arg == "--ads") {
            if (!value(v)) return out;
            if (v != "fill" && v != "nofill" && v != "slow") {
                out.error = "option --ads wants fill, nofill or slow, not '" + v + "'";
                return out;
            }
            o.ads = v;
        } else if (arg == "--xpr-catalogue") {
            if (!value(v)) return out;
            if (v.empty()) {
                out.error = "option --xpr-catalogue needs a non-empty value";
                return out;
            }
            o.xpr_catalogue = v;
        } else if (arg == "--seed") {
            if (!value(v)) return out;
            long long n = 0;
            if (!parse_count(v, n)) {
                out.error = "option --seed wants a whole number from 0 up, not '" + v + "'";
                return out;
            }
            // The parser admits no negative number, so the cast keeps the value as typed.
            o.seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--frames") {
            if (!value(v)) return out;
            long long n = 0;
            if (!parse_count(v, n)) {
                out.error = "option --frames wants a whole number from 0 up, not '" + v + "'";
                return out;
            }
            // Zero is accepted and differs from leaving the option out, which keeps the optional
            // empty.
            o.frames = n;
        } else if (arg == "--seconds") {
            if (!value(v)) return out;
            double s = 0;
            if (!parse_seconds(v, s)) {
                out.error = "option --seconds wants a number above 0, not '" + v + "'";
                return out;
            }
            o.seconds = s;
        } else if (arg == "--autoplay") {
            if (!value(v)) return out;
            if (!parse_autoplay(v, o.autoplay)) {
                out.error = "option --autoplay wants a mission number from 1 to 15 or 'all', not '" + v + "'";
                return out;
            }
        } else if (arg == "--pilot") {
            if (!value(v)) return out;
            if (v != "world" && v != "screen") {
                out.error = "option --pilot wants world or screen, not '" + v + "'";
                return out;
            }
            o.pilot = v;
            pilot_set = true;
        } else if (arg == "--record") {
            if (!value(v)) return out;
            if (v.empty()) {
                out.error = "option --record needs a non-empty value";
                return out;
            }
            o.record = v;
        } else {
            // Words are compared whole, so "--seed=5" and a bare file name both end up here.
            out.error = "unknown option '" + arg + "' (see --help)";
            return out;
        }
    }
    if (o.fullscreen && o.windowed) {
        out.error = "--fullscreen and --windowed cannot be used together";
        return out;
    }
    // A successful --autoplay leaves at least one mission in the list, so an empty list means it
    // was not given.
    if (pilot_set && o.autoplay.empty()) {
        out.error = "--pilot chooses the autopilot's pilot: it needs --autoplay";
        return out;
    }
    if (headless && offscreen) {
        out.error = "--headless and --offscreen cannot be used together";
        return out;
    }
    // Both flags cannot be set by this point, so the order of the tests decides nothing; neither
    // set means a window.
    o.mode = headless ? RunMode::Headless : offscreen ? RunMode::Offscreen : RunMode::Windowed;
    return out;
}

}  // namespace sky::app
