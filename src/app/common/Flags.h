#pragma once
// The flag table of an executable: every flag is one line here, with its allowed values and its
// default in --help, and a value out of range or of the wrong kind is refused before the program
// runs, with a message that names the flag, the value and what is allowed (exit code 2).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

class Flags {
public:
    /// Exit code of a refused command line.
    static constexpr int EXIT_USAGE = 2;
    /// Parse() answers this when the program should go on and run.
    static constexpr int RUN = -1;

    /// The flags of a whole program; `program` opens every refusal ("velmora: --frames: ...").
    Flags(std::string program, const std::string& description);
    ~Flags();
    Flags(Flags&&) noexcept;
    Flags& operator=(Flags&&) noexcept;

    /// The flags of a subcommand, under the same rules.
    Flags Sub(const std::string& name, const std::string& description);
    CLI::App& App() { return *_app; }

    /// A whole number or a real in [min, max]; a name without dashes is a positional argument.
    CLI::Option* Number(const std::string& name, int& value, int min, int max, const std::string& help);
    CLI::Option* Number(const std::string& name, std::uint64_t& value, std::uint64_t min, std::uint64_t max,
                        const std::string& help);
    CLI::Option* Number(const std::string& name, double& value, double min, double max,
                        const std::string& help);
    CLI::Option* Number(const std::string& name, float& value, float min, float max, const std::string& help);
    /// One of `allowed`, spelt exactly.
    CLI::Option* Choice(const std::string& name, std::string& value, const std::vector<std::string>& allowed,
                        const std::string& help);
    CLI::Option* Text(const std::string& name, std::string& value, const std::string& help);
    /// A folder that exists.
    CLI::Option* Folder(const std::string& name, std::string& value, const std::string& help);
    /// A file that exists.
    CLI::Option* File(const std::string& name, std::string& value, const std::string& help);
    /// The design data folder when none is given with --assets: found the way every executable
    /// finds it; "" with a message on stderr when there is none.
    std::string FindAssets() const;
    /// A file to write; only its name is checked here.
    CLI::Option* OutputFile(const std::string& name, std::string& value, const std::string& help);
    /// A local date and time, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS, that exists on the calendar.
    CLI::Option* LocalTime(const std::string& name, std::string& value, const std::string& help);
    /// A time zone the wall clock takes: a zone name ("Europe/Berlin"), "UTC" or an offset ("+05:30").
    CLI::Option* TimeZone(const std::string& name, std::string& value, const std::string& help);
    /// On when given, off by default.
    CLI::Option* Switch(const std::string& name, bool& value, const std::string& help);
    /// An old spelling kept for one release: it sets the value of `newName` and says so on stderr.
    CLI::Option* Deprecated(const std::string& oldName, std::string& value, const std::string& newName,
                            const std::string& help);

    /// Parses the command line. Answers RUN when the program should go on; otherwise the exit code:
    /// 0 after --help, EXIT_USAGE for a refused command line (the reason is on stderr), or the code
    /// a subcommand stopped with.
    int Parse(int argc, char** argv);

private:
    Flags(CLI::App* app, std::string program);

    std::unique_ptr<CLI::App> _owned;
    CLI::App* _app = nullptr;
    std::string _program;
};
