/*
 * Turns script text into a time-ordered list of commands, or into one error that names the
 * offending line. Each line loses its comment, is split into tokens, is matched against the verbs
 * table for its name and argument count, and then passes checks particular to its verb. Parsing
 * stops at the first bad line and drops the commands gathered so far, so a caller gets a whole
 * script or none of it. verb_name reads the same table in the other direction.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "engine/input/gamepad.h"

namespace sky::app {
namespace {

struct VerbSpec {
    const char* name;
    Verb verb;
    int min_args;
    int max_args;  // -1: any number
    bool rest_is_one;  // the rest of the line is one argument (key names with spaces)
};

// Name lookup and argument counts come from these rows alone; limits on the argument values are
// checked verb by verb in parse_script.
constexpr VerbSpec verbs[] = {
    {"key_down", Verb::KeyDown, 1, 1, true},  {"key_up", Verb::KeyUp, 1, 1, true},
    {"tap", Verb::Tap, 1, 1, true},           {"click", Verb::Click, 1, 1, false},
    {"press", Verb::Press, 1, 1, false},      {"release", Verb::Release, 1, 1, false},
    {"drag", Verb::Drag, 3, 3, false},        {"drag_end", Verb::DragEnd, 1, 1, false},
    {"watch", Verb::Watch, 1, -1, false},     {"state", Verb::State, 1, 1, true},
    {"screenshot", Verb::Screenshot, 1, 1, true}, {"quit", Verb::Quit, 0, 0, false},
    {"dt", Verb::Dt, 1, 1, false},            {"seed", Verb::Seed, 1, 1, false},
    {"store", Verb::Store, 0, 2, false},
    {"pad_plug", Verb::PadPlug, 0, 1, true},  {"pad_unplug", Verb::PadUnplug, 0, 0, false},
    {"pad_down", Verb::PadDown, 1, 1, false}, {"pad_up", Verb::PadUp, 1, 1, false},
    {"pad_tap", Verb::PadTap, 1, 1, false},   {"pad_axis", Verb::PadAxis, 2, 2, false},
};

// Splits on spaces; "double quotes" keep spaces. False on an unclosed quote.
bool tokenize(const std::string& s, std::vector<std::string>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        std::string token;
        if (s[i] == '"') {
            std::size_t end = s.find('"', i + 1);
            if (end == std::string::npos) return false;
            // An empty pair of quotes still yields a token, an empty string, so it counts as an
            // argument.
            token = s.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') token += s[i++];
        }
        out.push_back(token);
    }
    return true;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole string must be a number: "1.5s" stops strtod at the s and fails. The finite test
// refuses "inf", "nan" and overflow such as "1e999". The out value is written even when the result
// is false.
bool parse_number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

}  // namespace

const char* verb_name(Verb verb) {
    for (const auto& v : verbs)
        if (v.verb == verb) return v.name;
    return "?";
}

ParsedScript parse_script(const std::string& text) {
    ParsedScript out;
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    // Holds line_no and raw by reference, so the message quotes the line being parsed at the time
    // of the call, its comment included.
    auto fail = [&](const std::string& why) {
        out.error = "line " + std::to_string(line_no) + ": " + why + " in \"" + trim(raw) + "\"";
        out.commands.clear();
        return out;
    };
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so reported numbers match the lines
        // of the text.
        ++line_no;
        std::string line = raw;
        // A '#' starts a comment unless it sits inside quotes.
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line.resize(i);
                break;
            }
        }
        line = trim(line);
        if (line.empty()) continue;
        std::vector<std::string> tokens;
        if (!tokenize(line, tokens)) return fail("unclosed quote");
        // A time and a verb are the least a line can hold, as in "5 quit".
        if (tokens.size() < 2) return fail("expected \"<seconds> <verb> [args]\"");
        ScriptCommand cmd;
        cmd.line = line_no;
        // Keeps the quotes but not the comment or the outer blanks.
        cmd.text = line;
        if (!parse_number(tokens[0], cmd.time) || cmd.time < 0) return fail("expected a time in seconds from 0 up");
        const VerbSpec* spec = nullptr;
        for (const auto& v : verbs)
            if (tokens[1] == v.name) spec = &v;
        if (!spec) return fail("unknown verb '" + tokens[1] + "'");
        cmd.verb = spec->verb;
        cmd.args.assign(tokens.begin() + 2, tokens.end());
        if (spec->rest_is_one && cmd.args.size() > 1) {
            // "key_down Left Shift": the rest of the line, as written, is the key name.
            std::string rest;
            // Single spaces rejoin the tokens, so "key_down Left   Shift" gives the one argument
            // "Left Shift". This has to come before the count check, which would refuse two
            // arguments for a verb that takes one.
            for (const auto& a : cmd.args) rest += (rest.empty() ? "" : " ") + a;
            cmd.args = {rest};
        }
        int n = static_cast<int>(cmd.args.size());
        // A negative max_args switches off the upper limit. A drag with two arguments fails here
        // with "'drag' takes 3 argument(s), got 2".
        if (n < spec->min_args || (spec->max_args >= 0 && n > spec->max_args)) {
            return fail(std::string("'") + spec->name + "' takes " +
                        (spec->max_args < 0 ? "at least " + std::to_string(spec->min_args)
                         : spec->min_args == spec->max_args ? std::to_string(spec->min_args)
                                                            : std::to_string(spec->min_args) + " to " +
                                                                  std::to_string(spec->max_args)) +
                        " argument(s), got " + std::to_string(n));
        }
        // The table can only give a range, so the gap inside it is closed here: one argument or
        // three and more pass, two do not.
        if (cmd.verb == Verb::Watch && n == 2) return fail("'watch' takes a PATH, or a PATH, a COMPONENT and fields");
        if (cmd.verb == Verb::Drag) {
            double x = 0, y = 0;
            if (!parse_number(cmd.args[1], x) || !parse_number(cmd.args[2], y))
                return fail("'drag' wants PATH X Y with X and Y numbers");
        }
        if (cmd.verb == Verb::Dt) {
            double dt = 0;
            if (!parse_number(cmd.args[0], dt) || !(dt >= min_frame_step && dt <= max_frame_step))
                return fail("'dt' wants seconds from 0.0001 up to 1");
        }
        if ((cmd.verb == Verb::Seed || cmd.verb == Verb::Store) && cmd.time != 0)
            return fail(std::string("'") + spec->name + "' belongs at time 0, before the run starts");
        // Digits only, so a sign or a decimal point is refused. The longest value let through,
        // nineteen nines, still fits an unsigned 64-bit number.
        if (cmd.verb == Verb::Seed &&
            (cmd.args[0].empty() || cmd.args[0].size() > 19 || cmd.args[0].find_first_not_of("0123456789") != std::string::npos))
            return fail("'seed' wants a whole number from 0 up");
        if (cmd.verb == Verb::Store && n == 1) return fail("'store' takes nothing, or a KEY and a VALUE");
        if (cmd.verb == Verb::Store && n == 2) {
            char* end = nullptr;
            // strtoll clamps a number too big for long long to its limit, which the 32-bit range
            // test then refuses; 2147483647 is the largest value accepted.
            const long long v = std::strtoll(cmd.args[1].c_str(), &end, 10);
            if (cmd.args[1].empty() || !end || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
                return fail("'store' wants a whole number VALUE that fits 32 bits");
        }
        if ((cmd.verb == Verb::PadDown || cmd.verb == Verb::PadUp || cmd.verb == Verb::PadTap) &&
            !Gamepad::is_button_name(cmd.args[0]))
            return fail("unknown controller button '" + cmd.args[0] + "' (a, b, x, y, start, back, dpup, leftshoulder, ...)");
        if (cmd.verb == Verb::PadAxis) {
            double v = 0;
            if (!Gamepad::is_axis_name(cmd.args[0]))
                return fail("unknown controller axis '" + cmd.args[0] + "' (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
            if (!parse_number(cmd.args[1], v) || v < -1 || v > 1) return fail("'pad_axis' wants a value from -1 to 1");
        }
        out.commands.push_back(std::move(cmd));
    }
    std::stable_sort(out.commands.begin(), out.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return out;
}

}  // namespace sky::app
