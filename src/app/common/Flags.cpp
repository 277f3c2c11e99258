/*
 * Registers command-line flags on a CLI11 app so that a bad value stops at parsing with a message
 * saying what is allowed. The typed adders bind a caller's variable and attach a validator named
 * STRICT. Parse first runs Harden, which gives the remaining numeric options a check of their kind
 * and captures defaults for the help, then turns CLI11's outcome into RUN or an exit code. Flags
 * and their variables' defaults must therefore be set before Parse, and the variables must outlive
 * it. A Flags built from a program name owns the app; one from Sub or an existing app just points
 * into it and must not outlive it.
 */
#include "app/common/Flags.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/core/Paths.h"
#include "platform/time/LocalDateTime.h"
#include "platform/time/WallClock.h"

namespace {
// Also a marker: make_option_desc recognises old spellings by this group and shows no default for
// them.
constexpr const char* DEPRECATED_GROUP = "Deprecated";
/// Validators of ours are named so that the final sweep leaves their options alone.
constexpr const char* STRICT = "strict";

template <class T>
std::string Shown(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        // Shortest text that reads back as the same value: 86400, 0.5, 1e+300, never 300 digits.
        char buffer[64];
        // Without a precision argument to_chars writes the shortest form, at most 24 characters
        // for a double, so the buffer cannot run out and the error code is not looked at.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    } else {
        return std::to_string(value);
    }
}

/// Reads all of `text` as a real, or nothing.
bool ReadsAsReal(std::string_view text, double& value) {
    // from_chars refuses a leading plus sign, which people do type.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Out of range still counts as a number: "1e999" is read whole, though value then keeps what
    // the caller put in it.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && end == text.data() + text.size() &&
           (error == std::errc() || error == std::errc::result_out_of_range);
}

/// A number of T's kind in [min, max], written in decimal. The accepted text is rewritten in plain
/// decimal so that the parser's own conversion reads exactly what was checked (no octal "010").
template <class T>
CLI::Validator StrictNumber(T min, T max, const std::string& what = {}) {
    // Built once and captured by value, because the validator lives on in the option after this
    // function returns.
    const std::string allowed =
        " (allowed: " + (what.empty() ? Shown(min) + " to " + Shown(max) : what) + ")";
    // CLI11 takes an empty string as acceptance and anything else as the error. The text comes by
    // reference, so a validator attached with transform can also rewrite it.
    CLI::Validator validator(
        [min, max, allowed](std::string& text) -> std::string {
            std::string_view digits = text;
            if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
            T value{};
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // The end pointer must reach the end of the text; "12abc" stops after the 2 and is not
            // whole.
            const bool whole = !digits.empty() && end == digits.data() + digits.size();
            if (whole && error == std::errc()) {
                if constexpr (std::is_floating_point_v<T>) {
                    // from_chars accepts "inf" and "nan", and a NaN would pass both range
                    // comparisons below, so this test has to come first.
                    if (!std::isfinite(value)) return "\"" + text + "\" is not a finite number" + allowed;
                }
                if (value < min || value > max) return text + " is out of range" + allowed;
                // "+010" is read here as ten and handed on as "10". Reals keep the text as typed.
                if constexpr (!std::is_floating_point_v<T>) text = std::to_string(value);
                return {};
            }
            // From here the value is refused; this second reading just picks the message that
            // fits.
            double real = 0.0;
            if (!ReadsAsReal(text, real)) return "\"" + text + "\" is not a number" + allowed;
            // A number, but not one of T's kind: too large, negative for a count, or a fraction.
            if constexpr (std::is_floating_point_v<T>) {
                return text + " is out of range" + allowed;
            } else {
                // "-1" for an unsigned count reads as the real -1, a whole number, so it is out of
                // range, while "2.5" is not a whole number. "1e999" leaves real at 0.0 and so also
                // lands on out of range.
                if (std::isfinite(real) && std::floor(real) == real)
                    return text + " is out of range" + allowed;
                return "\"" + text + "\" is not a whole number" + allowed;
            }
        },
        "", STRICT);
    return validator;
}

/// What a raw option of a numeric type gets when it was added without a range of its own: at least
/// a number of its kind, so "-1" never wraps into an unsigned value.
void AddKindCheck(CLI::Option* option) {
    // CLI11 may append validator descriptions after a colon, so the part before it is the bare
    // kind. Without a colon, find gives npos and the whole name is kept. Kinds other than the
    // three below get no check.
    const std::string type = option->get_type_name().substr(0, option->get_type_name().find(':'));
    if (type == "UINT")
        option->transform(StrictNumber<std::uint64_t>(0, UINT64_MAX, "a whole number, 0 or more"));
    else if (type == "INT")
        option->transform(StrictNumber<std::int64_t>(INT64_MIN, INT64_MAX, "a whole number"));
    else if (type == "FLOAT")
        option->transform(StrictNumber<double>(-DBL_MAX, DBL_MAX, "a finite number"));
}

/// A switch takes no value: on when given.
bool IsSwitch(const CLI::Option* option) {
    return option->get_expected_max() == 0;
}

bool HasStrictValidator(CLI::Option* option) {
    for (int i = 0;; ++i) {
        // get_validator throws for an index past the last one, and that exception is how the loop
        // ends.
        try {
            if (option->get_validator(i)->get_name() == STRICT) return true;
        } catch (const CLI::OptionNotFound&) {
            return false;
        }
    }
}

/// Every option of every (sub)command: kind checks for raw numeric options, defaults for --help.
void Harden(CLI::App& app) {
    for (CLI::Option* option : app.get_options()) {
        if (IsSwitch(option)) continue;
        if (!HasStrictValidator(option)) AddKindCheck(option);
        // Copies the bound variable's present value into the help; a later change to the variable
        // would not show. A default text set by hand is kept.
        if (option->get_default_str().empty()) option->capture_default_str();
    }
    // The accept-all filter is needed: without a filter CLI11 returns just the subcommands that
    // were parsed, and none have been yet.
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) Harden(*sub);
}

/// Help lines as "--frames N   Frames to run (allowed: 1 to 10000000) [default: 600]".
class FlagFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override {
        // An empty result leaves a switch's help line with its name alone.
        if (IsSwitch(option)) return {};
        std::string text;
        if (!option->get_positional()) {
            std::string label = option->get_option_text();
            // An explicit option text wins. Otherwise the three numeric kinds become N, and any
            // other kind is shown as it is.
            if (label.empty()) {
                const std::string type = option->get_type_name().substr(0, option->get_type_name().find(':'));
                label = type == "INT" || type == "UINT" || type == "FLOAT" ? "N" : type;
            }
            text = " " + label;
        }
        if (option->get_required()) text += " (required)";
        return text;
    }

    /// --help-all: every command down to the last level, each with its flags.
    std::string make_expanded(const CLI::App* sub) const override {
        std::stringstream out;
        out << sub->get_display_name(true) << "\n"
            << make_description(sub) << make_positionals(sub) << make_groups(sub, CLI::AppFormatMode::Sub)
            << make_subcommands(sub, CLI::AppFormatMode::All);
        // Blank lines go first. Then the last newline is cut so that the indenting pass does not
        // leave two stray spaces at the end, and it is put back afterwards. Nested commands come
        // through here once per level, so each level sits two spaces deeper than its parent.
        std::string text = CLI::detail::find_and_replace(out.str(), "\n\n", "\n");
        text = text.substr(0, text.size() - 1);
        return CLI::detail::find_and_replace(text, "\n", "\n  ") + "\n";
    }

    std::string make_option_desc(const CLI::Option* option) const override {
        std::string text = option->get_description();
        if (option->get_group() == DEPRECATED_GROUP || option->get_name() == "--help" ||
            option->get_name() == "--help-all")
            return text;
        // A default that is not a plain value is written into the help text as "(default: ...)".
        const bool written =
            text.find("(default:") != std::string::npos || text.find("(default ") != std::string::npos;
        // A required option cannot fall back on a default, and a help text that already explains
        // one should not show two.
        if (option->get_required() || written) return text;
        std::string value = IsSwitch(option) ? "off" : option->get_default_str();
        // An option whose captured default is empty, such as an unset string, reads "[default:
        // none]".
        if (value.empty()) value = "none";
        return text + " [default: " + value + "]";
    }
};
}  // namespace

// The initialisers need the members declared in the order _owned, _app, _program: _app reads
// _owned, and program must be copied into the app before it is moved from.
Flags::Flags(std::string program, const std::string& description)
    : _owned(std::make_unique<CLI::App>(description, program)),
      _app(_owned.get()),
      _program(std::move(program)) {
    // CLI11 hands the formatter and failure message down when a subcommand is created, so both are
    // set here, before Sub can be called.
    _app->formatter(std::make_shared<FlagFormatter>());
    _app->get_formatter()->column_width(34);
    // The handler captures a copy of the name instead of this, because a Flags can be moved while
    // the app keeps the handler.
    const std::string name = _program;
    _app->failure_message([name](const CLI::App* app, const CLI::Error& error) {
        // Looks at all registered subcommands, used or not: a program that has some is told to run
        // "name COMMAND --help", one without "name --help".
        const bool commands = !app->get_subcommands([](const CLI::App*) { return true; }).empty();
        return name + ": " + error.what() + "\nRun " + name + (commands ? " COMMAND" : "") +
               " --help to see every flag, what it allows and its default.\n";
    });
}

// Leaves _owned empty: the app belongs to someone else.
Flags::Flags(CLI::App* app, std::string program) : _app(app), _program(std::move(program)) {}
// Defined here, where CLI::App is a complete type, as the unique_ptr needs for destroying it.
Flags::~Flags() = default;
// A move hands over the pointer and leaves the app where it is on the heap, so handles from Sub
// stay valid.
Flags::Flags(Flags&&) noexcept = default;
Flags& Flags::operator=(Flags&&) noexcept = default;

Flags Flags::Sub(const std::string& name, const std::string& description) {
    // The new command is owned by the parent app. The program name is passed on so that messages
    // from any level start the same way.
    return Flags(_app->add_subcommand(name, description), _program);
}

CLI::Option* Flags::Number(const std::string& name, int& value, int min, int max, const std::string& help) {
    // Attached with transform, not check, because StrictNumber may rewrite the text before CLI11
    // converts it.
    return _app->add_option(name, value, help + " (" + Shown(min) + " to " + Shown(max) + ")")
        ->transform(StrictNumber<int>(min, max))
        ->option_text("N");
}

CLI::Option* Flags::Number(const std::string& name, std::uint64_t& value, std::uint64_t min,
                           std::uint64_t max, const std::string& help) {
    // The check reads the text as unsigned before CLI11 converts it, so a minus sign is refused
    // instead of wrapping to a huge count.
    return _app->add_option(name, value, help + " (" + Shown(min) + " to " + Shown(max) + ")")
        ->transform(StrictNumber<std::uint64_t>(min, max))
        ->option_text("N");
}

CLI::Option* Flags::Number(const std::string& name, double& value, double min, double max,
                           const std::string& help) {
    return _app->add_option(name, value, help + " (" + Shown(min) + " to " + Shown(max) + ")")
        ->transform(StrictNumber<double>(min, max))
        ->option_text("N");
}

CLI::Option* Flags::Number(const std::string& name, float& value, float min, float max,
                           const std::string& help) {
    // The float instance matters for the text too: a bound of 0.1f is shown as "0.1", where
    // widening it to double first would print 0.10000000149011612.
    return _app->add_option(name, value, help + " (" + Shown(min) + " to " + Shown(max) + ")")
        ->transform(StrictNumber<float>(min, max))
        ->option_text("N");
}

CLI::Option* Flags::Choice(const std::string& name, std::string& value,
                           const std::vector<std::string>& allowed, const std::string& help) {
    std::string list;
    // Joins the names as "a, b, c", used both in the help and in the error.
    for (const std::string& choice : allowed) list += (list.empty() ? "" : ", ") + choice;
    CLI::Validator validator(
        [allowed, list](std::string& text) -> std::string {
            // The match is exact, including upper and lower case, and the text is passed on
            // unchanged.
            if (std::find(allowed.begin(), allowed.end(), text) != allowed.end()) return {};
            return "\"" + text + "\" is not one of: " + list;
        },
        "", STRICT);
    return _app->add_option(name, value, help + " (" + list + ")")->check(validator)->option_text("NAME");
}

CLI::Option* Flags::Text(const std::string& name, std::string& value, const std::string& help) {
    // Carries no validator, and Harden adds none for a string, so any text is accepted, even an
    // empty one.
    return _app->add_option(name, value, help)->option_text("TEXT");
}

namespace {
CLI::Validator ExistingPath(bool folder) {
    return CLI::Validator(
        [folder](std::string& text) -> std::string {
            namespace fs = std::filesystem;
            std::error_code ec;
            // The error_code overload reports failure without throwing, so a missing path becomes
            // an ordinary message. Links are followed to their target.
            const fs::file_status status = fs::status(text, ec);
            const char* kind = folder ? "folder" : "file";
            if (!fs::exists(status)) return "\"" + text + "\": no such " + kind;
            // A file is anything that exists and is not a folder, so a pipe or device passes too.
            if (folder ? !fs::is_directory(status) : fs::is_directory(status))
                return "\"" + text + "\" is not a " + kind;
            return {};
        },
        "", STRICT);
}
}  // namespace

CLI::Option* Flags::Folder(const std::string& name, std::string& value, const std::string& help) {
    return _app->add_option(name, value, help)->check(ExistingPath(true))->option_text("DIR");
}

CLI::Option* Flags::File(const std::string& name, std::string& value, const std::string& help) {
    return _app->add_option(name, value, help)->check(ExistingPath(false))->option_text("FILE");
}

CLI::Option* Flags::OutputFile(const std::string& name, std::string& value, const std::string& help) {
    CLI::Validator named(
        [](std::string& text) -> std::string {
            // The file need not exist yet, so ExistingPath would be wrong here; just an empty name
            // is refused.
            return text.empty() ? "a file name is needed" : std::string();
        },
        "", STRICT);
    return _app->add_option(name, value, help)->check(named)->option_text("FILE");
}

CLI::Option* Flags::LocalTime(const std::string& name, std::string& value, const std::string& help) {
    CLI::Validator calendar(
        [](std::string& text) -> std::string {
            std::string why;
            // Parsed just to check it: the parsed time is dropped and the caller receives the
            // original text.
            return LocalDateTime::Parse(text, &why) ? std::string() : "\"" + text + "\": " + why;
        },
        "", STRICT);
    return _app->add_option(name, value, help)->check(calendar)->option_text("YYYY-MM-DDTHH:MM");
}

CLI::Option* Flags::TimeZone(const std::string& name, std::string& value, const std::string& help) {
    CLI::Validator zone(
        [](std::string& text) -> std::string {
            std::string why;
            // The reason filled in by the check goes into the message after the quoted text, so
            // the user sees what was typed and why it failed.
            return WallClock::IsValidTimeZone(text, &why) ? std::string() : "\"" + text + "\": " + why;
        },
        "", STRICT);
    return _app->add_option(name, value, help)->check(zone)->option_text("ZONE");
}

CLI::Option* Flags::Switch(const std::string& name, bool& value, const std::string& help) {
    return _app->add_flag(name, value, help);
}

CLI::Option* Flags::Deprecated(const std::string& oldName, std::string& value, const std::string& newName,
                               const std::string& help) {
    // Copied for the callback, which runs during parsing and must not depend on this object
    // staying in place.
    const std::string program = _program;
    CLI::Option* option =
        _app->add_option(oldName, value, help + " (old spelling of " + newName + ", kept for one release)")
            ->each([program, oldName, newName](const std::string&) {
                std::cerr << program << ": warning: " << oldName << " is the old spelling of " << newName
                          << " here and goes in the next release; use " << newName
                          << " for the design data folder (" << oldName << " names the save folder)\n";
            })
            ->check(ExistingPath(true))
            ->option_text("DIR")
            ->group(DEPRECATED_GROUP);
    // Giving both spellings is an error, but just if the new option is already registered on this
    // command, so add that one first.
    if (CLI::Option* current = _app->get_option_no_throw(newName)) option->excludes(current);
    return option;
}

std::string Flags::FindAssets() const {
    std::string dir = Paths::FindDataDir();
    // Prints the explanation itself and still returns the empty string, which the caller has to
    // test for.
    if (dir.empty()) std::cerr << _program << ": " << Paths::NoDataDirMessage() << "\n";
    return dir;
}

int Flags::Parse(int argc, char** argv) {
    // Must come before parsing, since the checks it adds act on the values being parsed. It
    // descends from this command, so call Parse on the top one.
    Harden(*_app);
    try {
        _app->parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // A subcommand that stopped with a code of its own has already said why.
        if (error.get_name() == "RuntimeError") return error.get_exit_code();
        // CLI11 reports a help request as a parse error with code 0. exit prints the help or the
        // failure message, and its various non-zero codes are folded into EXIT_USAGE.
        return _app->exit(error) == 0 ? 0 : EXIT_USAGE;
    }
    // Parsing succeeded and the program should go on; the other returns are codes to exit with.
    return RUN;
}
