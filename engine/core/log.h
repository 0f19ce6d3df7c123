#pragma once
// The engine's one log sink. Each line keeps its exact text: the console and the log file add
// a time prefix, the kept lines (state report) and test captures do not.
//
// Debug lines are for lines a component may write every frame. Test captures always get them;
// the console, the log file and the kept lines get them only while debug logging is on. It is
// off unless the environment sets SKYHAUL_DEBUG_LOG (to anything but "" or "0") or someone
// calls set_debug(true).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class LogLevel { Info, Warning, Error, Debug };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void write(LogLevel level, std::string_view text);

    // Appends to this file from now on; an empty path closes it.
    static void set_file(const std::filesystem::path& path);
    static void set_console(bool on);
    static void set_debug(bool on);
    static bool debug_enabled();
    // True when a debug line would reach anyone (debug logging on, or a capture listening), so
    // a caller can skip building a line nobody gets.
    static bool debug_wanted();

    // Lines kept for the state report, oldest first. Bounded: past the limit the oldest go.
    static std::vector<LogLine> kept_lines();
    static std::size_t dropped_line_count();
    static void clear_kept_lines();
    static constexpr std::size_t kept_limit = 5000;
};

// Collects every line written while it lives (tests read them back).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> texts() const;
    bool contains(std::string_view text) const;       // an exact line
    bool contains_part(std::string_view part) const;  // any line containing part
    std::size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace sky
