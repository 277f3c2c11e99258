/*
 * Sends log lines to a capture list and to stderr, according to three switches in one shared
 * state. Info, Warning and Error go through Write, which prints with spdlog when both the log and
 * the console are on. Notice ignores the log switch and writes to stderr directly.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace {
struct LogState {
    bool Enabled = true;
    bool Capture = false;
    bool Console = true;
    std::vector<std::string> Lines;
    std::shared_ptr<spdlog::logger> Logger;
};

// Built on first use, so logging also works from the constructors of other globals.
LogState& State() {
    static LogState s;
    return s;
}

spdlog::logger& Logger() {
    auto& s = State();
    // Created once and kept, because spdlog throws when a logger name is registered twice.
    if (!s.Logger) {
        s.Logger = spdlog::stderr_color_st("velmora");
        s.Logger->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
    }
    return *s.Logger;
}
}  // namespace

void Log::Info(std::string_view line) {
    Write(Level::Info, line);
}
void Log::Warning(std::string_view line) {
    Write(Level::Warning, line);
}
void Log::Error(std::string_view line) {
    Write(Level::Error, line);
}

void Log::Notice(std::string_view line) {
    auto& s = State();
    if (s.Capture) s.Lines.emplace_back(line);
    if (!s.Console) return;
    std::fputs("velmora: ", stderr);
    // Written by length, since a string_view need not end in a null character.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void Log::Write(Level level, std::string_view line) {
    auto& s = State();
    // Captured before the switches are tested, so a muted line is still recorded.
    if (s.Capture) s.Lines.emplace_back(line);
    if (!s.Enabled || !s.Console) return;
    switch (level) {
        case Level::Info:
            // The line is passed as an argument, so braces in it are not read as format fields.
            Logger().info("{}", line);
            break;
        case Level::Warning:
            Logger().warn("{}", line);
            break;
        case Level::Error:
            Logger().error("{}", line);
            break;
    }
}

void Log::SetEnabled(bool enabled) {
    State().Enabled = enabled;
}
bool Log::IsEnabled() {
    return State().Enabled;
}
void Log::SetCapture(bool capture) {
    State().Capture = capture;
}
const std::vector<std::string>& Log::Captured() {
    return State().Lines;
}
void Log::ClearCaptured() {
    State().Lines.clear();
}
bool Log::WasCaptured(std::string_view line) {
    const auto& lines = State().Lines;
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
void Log::SetConsole(bool console) {
    State().Console = console;
}
