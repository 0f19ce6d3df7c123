/*
 * Sends each log line to the console, the log file, the live captures and a bounded history, all
 * through one shared state object. Debug lines stop at the captures while debug logging is off.
 * Captures add themselves to the shared list when built and leave it when destroyed, so write
 * reaches just those alive at that moment.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <unistd.h>

#include "engine/services/file_bytes.h"

namespace sky {
namespace {

// Just the exact text "0" or an empty value counts as off, so "false" turns debug logging on.
bool debug_from_environment() {
    const char* v = std::getenv("SKYHAUL_DEBUG_LOG");
    return v && *v && std::string_view(v) != "0";
}

struct LogState {
    bool console = true;
    bool debug = debug_from_environment();
    int file = -1;  // appended to; a failed write (full disk) loses that line and nothing else
    std::deque<LogLine> kept;
    std::size_t dropped = 0;
    std::vector<LogCapture*> captures;
};

// Built on first use, so logging works even during static initialization. The environment is read
// at that moment, and later changes go through set_debug.
LogState& state() {
    static LogState s;
    return s;
}

std::string time_prefix() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%H:%M:%S ", &tm);
    return buf;
}

const char* level_mark(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        case LogLevel::Debug: return "debug: ";
        default: return "";
    }
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    LogLine line{level, std::string(text)};
    if (level == LogLevel::Debug && !s.debug) {
        for (LogCapture* c : s.captures) c->lines_.push_back(line);
        return;
    }
    // The time and the prefixed copy are made only when the console or a file will take them.
    if (s.console || s.file >= 0) {
        std::string prefixed = time_prefix() + level_mark(level) + line.text + "\n";
        if (s.console) std::fputs(prefixed.c_str(), stderr);
        if (s.file >= 0) write_all(s.file, prefixed);
    }
    // Captures copy the line first, because the history then moves its text away.
    for (LogCapture* c : s.captures) c->lines_.push_back(line);
    s.kept.push_back(std::move(line));
    if (s.kept.size() > kept_limit) {
        s.kept.pop_front();
        ++s.dropped;
    }
}

// The old file is closed before the new one is tried, so a failed open leaves no log file at all.
// The warning then goes to the other sinks, since the descriptor is negative.
void Log::set_file(const std::filesystem::path& path) {
    LogState& s = state();
    if (s.file >= 0) ::close(s.file);
    s.file = -1;
    if (path.empty()) return;
    std::string why;
    s.file = open_regular_file_for_append(path, why);
    if (s.file < 0) write(LogLevel::Warning, "cannot open the log file " + path.string() + ": " + why);
}

void Log::set_console(bool on) { state().console = on; }

void Log::set_debug(bool on) { state().debug = on; }

bool Log::debug_enabled() { return state().debug; }

bool Log::debug_wanted() {
    const LogState& s = state();
    return s.debug || !s.captures.empty();
}

std::vector<LogLine> Log::kept_lines() {
    const auto& kept = state().kept;
    return {kept.begin(), kept.end()};
}

std::size_t Log::dropped_line_count() { return state().dropped; }

void Log::clear_kept_lines() {
    state().kept.clear();
    state().dropped = 0;
}

// The list holds this object's address, which is why captures cannot be copied and must remove
// themselves on destruction.
LogCapture::LogCapture() { state().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& c = state().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::contains_part(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

// Compares whole texts without prefix or level, so an error and an info line with the same words
// both count.
std::size_t LogCapture::count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace sky
