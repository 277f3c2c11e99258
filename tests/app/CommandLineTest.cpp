// Runs the three executables with bad and good command lines and checks the exit code and what they
// print: a refused value names its flag, the value and what is allowed, with exit code 2.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/common/Flags.h"

namespace fs = std::filesystem;

namespace {
struct RunResult {
    int Code = -1;
    std::string Out;
    std::string Err;
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A folder of this test process, outside the source tree, removed when the process ends.
fs::path Scratch() {
    struct Folder {
        fs::path Path = fs::temp_directory_path() / ("velmora-cli-test-" + std::to_string(::getpid()));
        Folder() { fs::create_directories(Path); }
        ~Folder() {
            std::error_code ec;
            fs::remove_all(Path, ec);
        }
    };
    static const Folder folder;
    return folder.Path;
}

/// Runs `program` (a name in the build folder, or a path) with `args`, from a working folder outside
/// the source tree.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
    const std::string path =
        program.find('/') == std::string::npos ? std::string(VELMORA_BINARY_DIR) + "/" + program : program;
    std::string command = "cd " + Quote(Scratch().string()) + " && " + Quote(path);
    for (const std::string& arg : args) command += " " + Quote(arg);
    const fs::path out = Scratch() / "stdout.txt";
    const fs::path err = Scratch() / "stderr.txt";
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    RunResult result;
    result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = ReadAll(out);
    result.Err = ReadAll(err);
    return result;
}

std::string Shown(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += " " + arg;
    return text;
}

struct RefusalCase {
    std::string Program;
    std::vector<std::string> Args;
    /// Texts the message must hold: the flag, the value, what is allowed.
    std::vector<std::string> Expected;
};

// Every one of these is refused before anything runs: exit code 2, nothing on stdout.
const std::vector<RefusalCase> REFUSALS = {
    {"velmora", {"--frames", "-5"}, {"velmora: --frames: -5 is out of range", "1 to 10000000"}},
    {"velmora", {"--frames", "0"}, {"--frames: 0 is out of range"}},
    {"velmora", {"--frames", "abc"}, {"--frames: \"abc\" is not a number", "1 to 10000000"}},
    {"velmora", {"--frames", "1.5"}, {"--frames: \"1.5\" is not a whole number"}},
    {"velmora", {"--frames", "99999999999999999999"}, {"--frames: 99999999999999999999 is out of range"}},
    {"velmora", {"--seed", "-1"}, {"--seed: -1 is out of range", "0 to 18446744073709551615"}},
    {"velmora", {"--seed", "18446744073709551616"}, {"--seed: 18446744073709551616 is out of range"}},
    {"velmora", {"--width", "100"}, {"--width: 100 is out of range", "240 to 4096"}},
    {"velmora", {"--height=5000"}, {"--height: 5000 is out of range", "320 to 4096"}},
    {"velmora",
     {"--analytics-ready-after", "-5"},
     {"--analytics-ready-after: -5 is out of range", "-1 to 3600"}},
    {"velmora", {"--remote-config-delay", "nan"}, {"--remote-config-delay: \"nan\" is not a finite number"}},
    {"velmora",
     {"--remote-config", "/nonexistent/remote.json"},
     {"--remote-config", "/nonexistent/remote.json"}},
    {"velmora", {"--assets", "/nonexistent"}, {"--assets: \"/nonexistent\": no such folder"}},
    {"velmora", {"--frames"}, {"--frames"}},
    {"velmora", {"--no-such-flag"}, {"--no-such-flag"}},
    {"velmora-sim",
     {"--seed", "-3"},
     {"velmora-sim: --seed: -3 is out of range", "0 to 18446744073709551615"}},
    {"velmora-sim", {"--max-level-seconds", "0"}, {"--max-level-seconds: 0 is out of range", "1 to 86400"}},
    {"velmora-sim", {"--max-level-seconds", "-2.5"}, {"--max-level-seconds: -2.5 is out of range"}},
    {"velmora-sim", {"--runs", "0"}, {"--runs: 0 is out of range", "1 to 100000"}},
    {"velmora-sim", {"--profile-runs", "x"}, {"--profile-runs: \"x\" is not a number"}},
    {"velmora-sim", {"--episode", "11"}, {"--episode: 11 is out of range", "1 to 10"}},
    {"velmora-sim", {"--levels", "-1"}, {"--levels: -1 is out of range", "0 to 1000"}},
    {"velmora-sim", {"--strategy", "random"}, {"--strategy: \"random\" is not one of: greedy, balanced"}},
    {"velmora-sim", {"--out", ""}, {"--out"}},
    {"velmora-tool", {"table", "unit", "5"}, {"velmora-tool: UNIT_ID: 5 is out of range", "0 to 4"}},
    {"velmora-tool", {"table", "unit", "9"}, {"UNIT_ID: 9 is out of range", "0 to 4"}},
    {"velmora-tool", {"table", "unit", "-1"}, {"UNIT_ID: -1 is out of range"}},
    {"velmora-tool",
     {"table", "unit", "1", "--type", "Speed"},
     {"--type: \"Speed\" is not one of: Unit, Power"}},
    {"velmora-tool", {"table", "unit", "1", "--from", "5", "--to", "3"}, {"--to: 3 is below --from 5"}},
    {"velmora-tool", {"table", "unit", "1", "--order", "7"}, {"--order: 7 is out of range", "0 to 4"}},
    {"velmora-tool",
     {"table", "enemy", "6", "--episode", "999"},
     {"--episode: 999 is out of range", "1 to 10"}},
    {"velmora-tool",
     {"table", "enemy", "999"},
     {"UNIT_ID: 999 is not a unit id of the design data", "0, 1, 2"}},
    {"velmora-tool", {"table", "enemy", "6", "--event", "boss", "--stage", "8"}, {"--stage: 8", "0 to 6"}},
    {"velmora-tool", {"table", "enemy", "6", "--event", "raid"}, {"--event: \"raid\" is not one of"}},
    {"velmora-tool", {"table", "workshop", "Nope"}, {"NAME: \"Nope\" is not one of: Power, AttackSpeed"}},
    {"velmora-tool", {"table", "potion", "Nope"}, {"NAME: \"Nope\" is not one of: WarriorPower"}},
    {"velmora-tool", {"table", "card", "None"}, {"NAME: \"None\" is not one of: Power"}},
    {"velmora-tool", {"notate", "1000", "-3"}, {"DECIMALS: -3 is out of range", "0 to 20"}},
    {"velmora-tool", {"notate", "1000", "2.5"}, {"DECIMALS: \"2.5\" is not a whole number"}},
    {"velmora-tool", {"notate", "lots", "2"}, {"VALUE: \"lots\" is not an amount"}},
    {"velmora-tool",
     {"data", "check", "--assets", "/nonexistent"},
     {"--assets: \"/nonexistent\": no such folder"}},
    {"velmora-tool",
     {"data", "check", "--data-dir", "/nonexistent"},
     {"--data-dir: \"/nonexistent\": no such folder", "old spelling of --assets"}},
    {"velmora-tool",
     {"table", "unit", "1", "--data-dir", VELMORA_SOURCE_DATA_DIR, "--assets", VELMORA_SOURCE_DATA_DIR},
     {"--data-dir", "--assets"}},
    {"velmora-tool", {"save", "show"}, {"--data-dir"}},
    {"velmora-tool",
     {"save", "show", "--data-dir", "/nonexistent"},
     {"--data-dir: \"/nonexistent\": no such folder"}},
    {"velmora-tool", {}, {"subcommand"}},
};

TEST(CommandLineTest, BadValuesAreRefusedNamingTheFlag) {
    for (const RefusalCase& c : REFUSALS) {
        const RunResult result = RunProgram(c.Program, c.Args);
        const std::string name = c.Program + Shown(c.Args);
        EXPECT_EQ(result.Code, Flags::EXIT_USAGE) << name << "\n" << result.Err;
        EXPECT_EQ(result.Out, "") << name << ": nothing is printed before the refusal";
        for (const std::string& part : c.Expected)
            EXPECT_NE(result.Err.find(part), std::string::npos)
                << name << ": \"" << result.Err << "\" lacks " << part;
        // A short message: no 300-digit bounds, no help page instead of the reason.
        EXPECT_LT(result.Err.size(), 1000u) << name << ": " << result.Err;
        size_t digits = 0;
        for (char ch : result.Err) {
            digits = std::isdigit(static_cast<unsigned char>(ch)) ? digits + 1 : 0;
            EXPECT_LE(digits, 20u) << name << ": " << result.Err;
            if (digits > 20) break;
        }
    }
}

struct HelpCase {
    std::string Program;
    std::vector<std::string> Args;
    std::vector<std::string> Flags;
};

/// Every option line of a help text ("  --name ...", with its description on the same or next line)
/// that names no default.
std::vector<std::string> LinesWithoutDefault(const std::string& help) {
    std::vector<std::string> lines;
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<std::string> missing;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("  --", 0) != 0 || line.rfind("  --help", 0) == 0) continue;
        std::string entry = line;
        if (i + 1 < lines.size() && lines[i + 1].rfind("      ", 0) == 0) entry += lines[i + 1];
        if (entry.find("default") == std::string::npos && entry.find("required") == std::string::npos &&
            entry.find("old spelling") == std::string::npos)
            missing.push_back(line);
    }
    return missing;
}

TEST(CommandLineTest, HelpListsEveryFlagWithItsDefault) {
    const std::vector<HelpCase> cases = {
        {"velmora",
         {"--help"},
         {"--data-dir", "--assets", "--seed", "--headless", "--frames", "--screenshot", "--autoplay",
          "--verbose", "--width", "--height", "--analytics-ready-after", "--remote-config",
          "--remote-config-fails"}},
        {"velmora-sim",
         {"--help"},
         {"--seed", "--runs", "--strategy", "--episode", "--profile-runs", "--out", "--plot", "--levels",
          "--max-level-seconds", "--no-workshop", "--assets", "--verbose"}},
        {"velmora-tool",
         {"table", "unit", "--help"},
         {"UNIT_ID", "--type", "--order", "--from", "--to", "--assets"}},
        {"velmora-tool",
         {"table", "enemy", "--help"},
         {"--episode", "--event", "--tier", "--stage", "--wave"}},
        {"velmora-tool", {"data", "check", "--help"}, {"--assets", "--data-dir"}},
        {"velmora-tool", {"save", "show", "--help"}, {"--data-dir", "--assets", "--json"}},
        {"velmora-tool", {"notate", "--help"}, {"VALUE", "DECIMALS", "--float", "--locale"}},
        {"velmora-tool", {"--help-all"}, {"notate", "table", "data", "save", "--episode", "--json"}},
    };
    for (const HelpCase& c : cases) {
        const RunResult result = RunProgram(c.Program, c.Args);
        const std::string name = c.Program + Shown(c.Args);
        EXPECT_EQ(result.Code, 0) << name << "\n" << result.Err;
        for (const std::string& flag : c.Flags)
            EXPECT_NE(result.Out.find(flag), std::string::npos) << name << " lacks " << flag << "\n"
                                                                << result.Out;
        for (const std::string& line : LinesWithoutDefault(result.Out))
            ADD_FAILURE() << name << ": no default in " << line;
    }
    // Ranges are in the help too.
    EXPECT_NE(RunProgram("velmora", {"--help"}).Out.find("1 to 10000000"), std::string::npos);
    EXPECT_NE(RunProgram("velmora-sim", {"--help"}).Out.find("[default: 300]"), std::string::npos);
}

TEST(CommandLineTest, GoodValuesRun) {
    RunResult unit = RunProgram("velmora-tool", {"table", "unit", "4", "--to", "2"});
    EXPECT_EQ(unit.Code, 0) << unit.Err;
    EXPECT_EQ(unit.Out.rfind("level\tcost\tvalue\n0\t", 0), 0u) << unit.Out;

    RunResult workshop =
        RunProgram("velmora-tool", {"table", "workshop", "StartCash", "--assets", VELMORA_SOURCE_DATA_DIR});
    EXPECT_EQ(workshop.Code, 0) << workshop.Err;
    EXPECT_NE(workshop.Out.find("StartCash\t0\t"), std::string::npos) << workshop.Out;

    RunResult notate = RunProgram("velmora-tool", {"notate", "1000", "0"});
    EXPECT_EQ(notate.Code, 0) << notate.Err;
    EXPECT_EQ(notate.Out, "1K\n");

    // Found without a flag, from a working folder outside the source tree.
    RunResult check = RunProgram("velmora-tool", {"data", "check"});
    EXPECT_EQ(check.Code, 0) << check.Err;
    EXPECT_NE(check.Out.find("is valid"), std::string::npos) << check.Out;

    const fs::path saves = Scratch() / "saves";
    RunResult game =
        RunProgram("velmora", {"--headless", "--frames", "3", "--seed", "7", "--data-dir", saves.string()});
    EXPECT_EQ(game.Code, 0) << game.Err;
    EXPECT_TRUE(fs::exists(saves / "velmora.db"));

    RunResult sim = RunProgram("velmora-sim", {"--seed", "+2", "--levels", "1", "--max-level-seconds",
                                               "120.5", "--out", (Scratch() / "levels.csv").string()});
    EXPECT_EQ(sim.Code, 0) << sim.Err;
    EXPECT_NE(sim.Out.find("seed 2"), std::string::npos) << sim.Out;
}

TEST(CommandLineTest, OldDataDirSpellingStillWorksWithAWarning) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"data", "check", "--data-dir", VELMORA_SOURCE_DATA_DIR},
          std::vector<std::string>{"table", "card", "Power", "--data-dir", VELMORA_SOURCE_DATA_DIR}}) {
        RunResult result = RunProgram("velmora-tool", args);
        EXPECT_EQ(result.Code, 0) << Shown(args) << "\n" << result.Err;
        EXPECT_NE(result.Err.find("warning: --data-dir is the old spelling of --assets"), std::string::npos)
            << result.Err;
        EXPECT_FALSE(result.Out.empty());
    }
}

void CopyData(const fs::path& to) {
    fs::remove_all(to);
    fs::copy(VELMORA_SOURCE_DATA_DIR, to, fs::copy_options::recursive);
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(CommandLineTest, DataCheckListsEveryError) {
    const fs::path data = Scratch() / "broken-data";
    CopyData(data);
    Write(data / "cards.json", "[{\"Card\": ");
    fs::remove(data / "events.json");
    // Two broken records in one file: both are named.
    std::string units = ReadAll(data / "units.json");
    units.replace(units.find("\"Radius\""), 8, "\"Radios\"");
    units.replace(units.rfind("\"Radius\""), 8, "\"Radios\"");
    Write(data / "units.json", units);

    RunResult result = RunProgram("velmora-tool", {"data", "check", "--assets", data.string()});
    EXPECT_EQ(result.Code, 1);
    EXPECT_EQ(result.Out, "");
    for (const std::string& part :
         {"the design data in " + data.string() + " has 4 errors",
          std::string("units.json: record 0 (UnitId 0)"), std::string("units.json: record 15 (UnitId 14)"),
          std::string("cards.json: not valid JSON"), "events.json: cannot be read from " + data.string(),
          std::string("levels are checked once")})
        EXPECT_NE(result.Err.find(part), std::string::npos) << result.Err << "\nlacks " << part;

    // With the catalogue mended, every broken level is listed.
    CopyData(data);
    Write(data / "Levels/Level3.json", "{");
    fs::remove(data / "BossLevel/Level2.json");
    result = RunProgram("velmora-tool", {"data", "check", "--assets", data.string()});
    EXPECT_EQ(result.Code, 1);
    EXPECT_NE(result.Err.find("has 2 errors"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("Levels/Level3"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("BossLevel/Level2.json: level: the file cannot be read from " + data.string()),
              std::string::npos)
        << result.Err;

    // An empty folder names the folder in each error.
    const fs::path empty = Scratch() / "empty-data";
    fs::create_directories(empty);
    result = RunProgram("velmora-tool", {"data", "check", "--assets", empty.string()});
    EXPECT_EQ(result.Code, 1);
    EXPECT_NE(result.Err.find("units.json: cannot be read from " + empty.string()), std::string::npos)
        << result.Err;
    EXPECT_NE(result.Err.find("ui.json: cannot be read from " + empty.string()), std::string::npos)
        << result.Err;
}

// An installed copy finds the data installed with it before the build's source folder, and a data
// folder next to the executable before both.
TEST(CommandLineTest, InstalledCopyFindsItsOwnData) {
    const fs::path prefix = Scratch() / "prefix";
    fs::remove_all(prefix);
    const std::string install = "cmake --install " + Quote(VELMORA_BINARY_DIR) + " --prefix " +
                                Quote(prefix.string()) + " >" + Quote((Scratch() / "install.txt").string()) +
                                " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadAll(Scratch() / "install.txt");
    const fs::path share = prefix / "share/velmora/data";
    ASSERT_TRUE(fs::exists(share / "units.json"));
    ASSERT_TRUE(fs::exists(share / "Levels/Level30.json"));

    const std::string tool = (prefix / "bin/velmora-tool").string();
    RunResult check = RunProgram(tool, {"data", "check"});
    EXPECT_EQ(check.Code, 0) << check.Err;
    EXPECT_NE(check.Out.find("Design data in " + share.string() + " is valid"), std::string::npos)
        << check.Out;

    RunResult game =
        RunProgram((prefix / "bin/velmora").string(),
                   {"--headless", "--frames", "60", "--data-dir", (Scratch() / "installed-saves").string()});
    EXPECT_EQ(game.Code, 0) << game.Err;

    const fs::path beside = Scratch() / "beside";
    fs::remove_all(beside);
    fs::create_directories(beside);
    fs::copy_file(tool, beside / "velmora-tool");
    CopyData(beside / "data");
    check = RunProgram((beside / "velmora-tool").string(), {"data", "check"});
    EXPECT_EQ(check.Code, 0) << check.Err;
    EXPECT_NE(check.Out.find("Design data in " + (beside / "data").string() + " is valid"), std::string::npos)
        << check.Out;
}

// A flag added straight to the parser, without a range of its own, still refuses a value of the
// wrong kind instead of wrapping it.
TEST(FlagsTest, RawNumericOptionsRefuseTheWrongKind) {
    struct Case {
        std::vector<std::string> Args;
        int Code;
        std::string Expected;
    };
    const std::vector<Case> cases = {
        {{"--count", "-1"},
         Flags::EXIT_USAGE,
         "--count: -1 is out of range (allowed: a whole number, 0 or more)"},
        {{"--count", "12"}, Flags::RUN, ""},
        {{"--count", "010"}, Flags::RUN, ""},
        {{"--level", "two"}, Flags::EXIT_USAGE, "--level: \"two\" is not a number"},
        {{"--ratio", "inf"}, Flags::EXIT_USAGE, "--ratio: \"inf\" is not a finite number"},
        {{"--help"}, 0, ""},
    };
    for (const Case& c : cases) {
        Flags flags("probe", "probe");
        std::uint64_t count = 0;
        int level = 0;
        double ratio = 0;
        flags.App().add_option("--count", count, "A count");
        flags.App().add_option("--level", level, "A level");
        flags.App().add_option("--ratio", ratio, "A ratio");
        std::vector<std::string> args = {"probe"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int code = flags.Parse(static_cast<int>(argv.size()), argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.Code) << Shown(c.Args) << ": " << err;
        if (!c.Expected.empty()) {
            EXPECT_NE(err.find(c.Expected), std::string::npos) << err;
        }
        if (c.Args == std::vector<std::string>{"--count", "010"}) {
            EXPECT_EQ(count, 10u) << "decimal, never octal";
        }
        if (c.Args == std::vector<std::string>{"--help"}) {
            EXPECT_NE(out.find("[default: 0]"), std::string::npos) << out;
        }
    }
}
}  // namespace
