#pragma once
// The engine's diagnostic log. The registry switches it off as a whole at start-up in a shipped
// build; tests can capture the lines to check the messages the game writes.

#include <string>
#include <string_view>
#include <vector>

class Log {
public:
    enum class Level { Info, Warning, Error };

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(Level level, std::string_view line);
    /// A line the player must see (a save that could not be read or written): printed on stderr
    /// even while the diagnostic log is off, and captured like every other line.
    static void Notice(std::string_view line);

    /// Turns every line of the diagnostic log on or off.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    /// Keeps a copy of every line written while capturing (even when output is off); for tests.
    static void SetCapture(bool capture);
    static const std::vector<std::string>& Captured();
    static void ClearCaptured();
    static bool WasCaptured(std::string_view line);
    /// Also print to the terminal (default on; headless tools may switch it off).
    static void SetConsole(bool console);
};
