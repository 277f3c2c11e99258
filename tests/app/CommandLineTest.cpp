// Runs the three executables with bad and good command lines and checks the exit code and what they
// print: a refused value names its flag, the value and what is allowed, with exit code 2.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/common/Flags.h"
#include "app/tool/Tool.h"
#include "economy/HashStringHelper.h"
#include "economy/PersistenceSettings.h"
#include "economy/StoreHash.h"
#include "economy/User.h"
#include "platform/log/Log.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace fs = std::filesystem;

namespace {
// Launches the built programs through the shell, keeps exit code, stdout and stderr in a
// RunResult, and compares them with what each case expects. Tests describe command lines as
// Invocations; RunPrograms spreads them over threads that call RunProgram, and results come back
// by index, so cases and results pair up by position. Most refusals of the tool go through
// RunToolHere in this process instead, one at a time because it redirects the process's own
// output. Files live under the shared Scratch folder, and whatever a program reads there must be
// written completely before that program is launched.
struct RunResult {
    // Stays -1 when the shell did not exit normally; a real exit status lies between 0 and 255, so
    // the two cannot be confused.
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Wraps the text in single quotes so the shell takes it literally. A quote inside closes the
// string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'. An empty text becomes
// '', which still counts as an argument; the refusal case that passes an empty --out depends on
// that.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads in binary mode, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string rather than an error, so callers cannot tell a missing file from an empty one.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A folder of this test process, outside the source tree, removed when the process ends.
fs::path Scratch() {
    // Ties the folder to the lifetime of one static object: the constructor creates it, the
    // destructor removes it with everything the tests left inside.
    struct Folder {
        // The process id keeps test processes that run at the same time out of each other's files.
        fs::path Path = fs::temp_directory_path() / ("velmora-cli-test-" + std::to_string(::getpid()));
        Folder() { fs::create_directories(Path); }
        ~Folder() {
            // The error_code overload reports failure without throwing; an exception leaving a
            // destructor would terminate the process.
            std::error_code ec;
            fs::remove_all(Path, ec);
        }
    };
    // A function-local static is built on the first call, and the language guarantees one
    // construction even when several RunPrograms threads get here together.
    static const Folder folder;
    return folder.Path;
}

/// Runs `program` (a name in the build folder, or a path) with `args`, from a working folder outside
/// the source tree.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
    // Atomic because RunPrograms calls this from several threads; each call takes a different
    // number for its output files.
    static std::atomic<int> runs{0};
    // A bare name such as velmora becomes a path in the build folder. A name with a slash is used
    // as given, and because the command changes folder first, it should be absolute, as the
    // installed copies' paths are.
    const std::string path =
        program.find('/') == std::string::npos ? std::string(VELMORA_BINARY_DIR) + "/" + program : program;
    // With && the program does not start at all if the folder change fails, instead of running
    // from the wrong place.
    std::string command = "cd " + Quote(Scratch().string()) + " && " + Quote(path);
    for (const std::string& arg : args) command += " " + Quote(arg);
    // Each run its own output files, so that runs can go side by side.
    const std::string run = std::to_string(runs++);
    const fs::path out = Scratch() / ("stdout-" + run + ".txt");
    const fs::path err = Scratch() / ("stderr-" + run + ".txt");
    // The redirections belong to the program, not to the cd before it. Input from /dev/null means
    // a program that reads stdin meets end of file at once instead of waiting on the terminal.
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
    // std::system returns a wait status, not an exit code, so the macros below take it apart. A
    // program ended by a signal shows up as the shell's 128 plus the signal number, or as -1 if
    // the shell itself was ended that way; neither equals the 0, 1 or 2 that the tests expect.
    const int status = std::system(command.c_str());
    RunResult result;
    result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = ReadAll(out);
    result.Err = ReadAll(err);
    // A failed removal is ignored here, since the whole scratch folder is deleted at the end
    // anyway.
    std::error_code ec;
    fs::remove(out, ec);
    fs::remove(err, ec);
    return result;
}

// One RunProgram call kept as data, so that it can be listed first and picked up by a worker
// thread later.
struct Invocation {
    std::string Program;
    std::vector<std::string> Args;
};

/// Runs independent programs side by side, as many at a time as this process has processors (at
/// least two), and answers their results in the order given.
std::vector<RunResult> RunPrograms(const std::vector<Invocation>& runs) {
    // The affinity mask counts the processors this process may use, which can be fewer than the
    // machine has. If the call fails, 1 is assumed, and the next step raises that to 2.
    cpu_set_t set;
    CPU_ZERO(&set);
    const int processors = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    // Three runs on eight processors start three threads, forty runs on one processor start two.
    // An empty list starts none and gives an empty result.
    const size_t workers = std::min(runs.size(), static_cast<size_t>(std::max(processors, 2)));
    // Sized before the threads start, so the vector does not reallocate and each thread writes
    // only to elements it has claimed, without a lock.
    std::vector<RunResult> results(runs.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            // The post-increment claims an index for exactly one thread. Work is handed out run by
            // run rather than in fixed shares, so a slow program holds up only its own thread
            // while the others take the rest.
            for (size_t i = next++; i < runs.size(); i = next++)
                results[i] = RunProgram(runs[i].Program, runs[i].Args);
        });
    // The threads hold references to locals of this function, so they must be finished before it
    // returns.
    for (std::thread& thread : threads) thread.join();
    return results;
}

// Puts a space before every argument so that the text can follow a program name: velmora with
// --frames and 0 reads "velmora --frames 0". Nothing is quoted; this is for failure messages, not
// for the shell.
std::string Shown(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += " " + arg;
    return text;
}

// One command line that must be refused. The texts in Expected are searched for separately in
// stderr, so their order and what stands between them do not matter.
struct RefusalCase {
    std::string Program;
    std::vector<std::string> Args;
    /// Texts the message must hold: the flag, the value, what is allowed.
    std::vector<std::string> Expected;
    /// The tool's refusals run through its own flag table in this process; these run as the program too.
    bool AlsoAsProgram = false;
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
    {"velmora", {"--renderer", "vulkan"}, {"--renderer: \"vulkan\" is not one of: auto, gpu, software"}},
    {"velmora", {"--language", "fr"}, {"--language: \"fr\" is not one of: en, de"}},
    {"velmora",
     {"--analytics-ready-after", "-5"},
     {"--analytics-ready-after: -5 is out of range", "-1 to 3600"}},
    {"velmora", {"--remote-config-delay", "nan"}, {"--remote-config-delay: \"nan\" is not a finite number"}},
    {"velmora",
     {"--remote-config", "/nonexistent/remote.json"},
     {"--remote-config", "/nonexistent/remote.json"}},
    {"velmora", {"--assets", "/nonexistent"}, {"--assets: \"/nonexistent\": no such folder"}},
    {"velmora", {"--backend", "http://[::1"}, {"--backend", "closing \"]\""}},
    {"velmora",
     {"--backend", "http://127.0.0.1:99999"},
     {"--backend", "port must be a number from 1 to 65535"}},
    {"velmora", {"--backend", "http://localhost:"}, {"--backend", "port must be a number from 1 to 65535"}},
    {"velmora", {"--backend", "http://::1:8080"}, {"--backend", "IPv6 address must be in brackets"}},
    {"velmora", {"--backend", "http://bad_host"}, {"--backend", "holds \"_\""}},
    {"velmora", {"--backend", "ftp://x"}, {"--backend", "http:// or https://"}},
    {"velmora-server", {"--listen", "300.1.1.1"}, {"--listen", "not an IPv4 address"}},
    {"velmora", {"--frames"}, {"--frames"}},
    {"velmora", {"--no-such-flag"}, {"--no-such-flag"}},
    {"velmora-sim",
     {"--seed", "-3"},
     {"velmora-sim: --seed: -3 is out of range", "0 to 18446744073709551615"}},
    {"velmora-sim", {"--max-level-seconds", "0"}, {"--max-level-seconds: 0 is out of range", "1 to 86400"}},
    {"velmora-sim", {"--max-level-seconds", "-2.5"}, {"--max-level-seconds: -2.5 is out of range"}},
    {"velmora-sim", {"--runs", "0"}, {"--runs: 0 is out of range", "1 to 100000"}},
    {"velmora-sim", {"--jobs", "0"}, {"--jobs: 0 is out of range", "1 to 256"}},
    {"velmora-sim", {"--seeds", "6-1"}, {"velmora-sim: --seeds: \"6-1\": the range ends before it starts"}},
    {"velmora-sim", {"--seeds", "1-x"}, {"--seeds: \"1-x\" is not a seed or a range A-B of seeds"}},
    {"velmora-sim", {"--seeds", "1-2", "--seed", "3"}, {"--seeds: plays its own seeds"}},
    {"velmora-sim", {"--profile-runs", "x"}, {"--profile-runs: \"x\" is not a number"}},
    {"velmora-sim", {"--episode", "0"}, {"--episode: 0 is out of range", "1 to 2147483646"}},
    {"velmora-sim", {"--levels", "-1"}, {"--levels: -1 is out of range", "0 to 1000"}},
    {"velmora-sim", {"--strategy", "random"}, {"--strategy: \"random\" is not one of: greedy, balanced"}},
    {"velmora-sim", {"--out", ""}, {"--out"}},
    {"velmora-tool", {"table", "unit", "5"}, {"velmora-tool: UNIT_ID: 5 is out of range", "0 to 4"}, true},
    {"velmora-tool", {"table", "unit", "9"}, {"UNIT_ID: 9 is out of range", "0 to 4"}},
    {"velmora-tool", {"table", "unit", "-1"}, {"UNIT_ID: -1 is out of range"}},
    {"velmora-tool",
     {"table", "unit", "1", "--type", "Speed"},
     {"--type: \"Speed\" is not one of: Unit, Power"},
     true},
    {"velmora-tool", {"table", "unit", "1", "--from", "5", "--to", "3"}, {"--to: 3 is below --from 5"}},
    {"velmora-tool", {"table", "unit", "1", "--order", "7"}, {"--order: 7 is out of range", "0 to 4"}},
    {"velmora-tool",
     {"table", "enemy", "6", "--episode", "2147483647"},
     {"--episode: 2147483647 is out of range", "1 to 2147483646"}},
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
     {"--data-dir: \"/nonexistent\": no such folder", "old spelling of --assets"},
     true},
    {"velmora-tool",
     {"table", "unit", "1", "--data-dir", VELMORA_SOURCE_DATA_DIR, "--assets", VELMORA_SOURCE_DATA_DIR},
     {"--data-dir", "--assets"}},
    {"velmora-tool", {"save", "show"}, {"--data-dir"}},
    {"velmora-tool",
     {"save", "show", "--data-dir", "/nonexistent"},
     {"--data-dir: \"/nonexistent\": no such folder"}},
    {"velmora-tool", {}, {"subcommand"}, true},
};

/// velmora-tool's command line run here, through the same RunTool its main() calls.
RunResult RunToolHere(const std::vector<std::string>& args) {
    // Owns writable copies of the words, because argv holds non-const pointers. The pointers are
    // taken only after the last insertion: a vector that grows moves its strings and would leave
    // earlier pointers dangling.
    std::vector<std::string> words = {"velmora-tool"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // Ends the array with a null pointer, as main() receives it; the count passed to RunTool
    // leaves it out.
    argv.push_back(nullptr);
    // Capturing redirects the streams of the whole process, and GoogleTest allows one capture per
    // stream at a time. Both are therefore collected again before this returns, and calls must not
    // run side by side.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    RunResult result;
    result.Code = RunTool(static_cast<int>(words.size()), argv.data());
    result.Out = testing::internal::GetCapturedStdout();
    result.Err = testing::internal::GetCapturedStderr();
    return result;
}

// Gathers two kinds of run into one list and puts them through the same checks: real programs,
// started in parallel, and tool command lines run in this process. A tool case marked
// AlsoAsProgram is checked both ways.
TEST(CommandLineTest, BadValuesAreRefusedNamingTheFlag) {
    struct Run {
        // Points into REFUSALS, which is constant and outlives the test, so the pointer stays
        // valid while this list grows.
        const RefusalCase* Case;
        std::string Where;
        RunResult Result;
    };
    std::vector<Run> checked;
    std::vector<Invocation> programs;
    for (const RefusalCase& c : REFUSALS)
        if (c.Program != "velmora-tool" || c.AlsoAsProgram) {
            // Both lists grow together here, so entry i of one belongs to entry i of the other
            // until the in-process runs are added.
            programs.push_back({c.Program, c.Args});
            checked.push_back({&c, c.Program, {}});
        }
    const std::vector<RunResult> results = RunPrograms(programs);
    // Relies on the in-process entries not being in the list yet: the first results.size() entries
    // are exactly the launched programs, in launch order.
    for (size_t i = 0; i < results.size(); ++i) checked[i].Result = results[i];
    for (const RefusalCase& c : REFUSALS)
        if (c.Program == "velmora-tool")
            checked.push_back({&c, "velmora-tool (in process)", RunToolHere(c.Args)});

    for (const Run& run : checked) {
        const RefusalCase& c = *run.Case;
        const RunResult& result = run.Result;
        const std::string name = run.Where + Shown(c.Args);
        EXPECT_EQ(result.Code, Flags::EXIT_USAGE) << name << "\n" << result.Err;
        EXPECT_EQ(result.Out, "") << name << ": nothing is printed before the refusal";
        for (const std::string& part : c.Expected)
            EXPECT_NE(result.Err.find(part), std::string::npos)
                << name << ": \"" << result.Err << "\" lacks " << part;
        // A short message: no 300-digit bounds, no help page instead of the reason.
        EXPECT_LT(result.Err.size(), 1000u) << name << ": " << result.Err;
        // Length of the current run of digits, set back to 0 by any other character. The limit is
        // 20 because the largest unsigned 64-bit bound, 18446744073709551615, has exactly 20
        // digits and may appear in a message.
        size_t digits = 0;
        for (char ch : result.Err) {
            // The cast matters: isdigit is undefined for negative values, which a plain char can
            // hold for bytes outside ASCII.
            digits = std::isdigit(static_cast<unsigned char>(ch)) ? digits + 1 : 0;
            EXPECT_LE(digits, 20u) << name << ": " << result.Err;
            // Stops after the first overlong run, so that one message does not report a failure
            // for every further digit.
            if (digits > 20) break;
        }
    }
}

// A help command and the texts its output must contain. Flags also holds names of positional
// arguments and subcommands, such as UNIT_ID or notate, since each is just searched for in the
// output.
struct HelpCase {
    std::string Program;
    std::vector<std::string> Args;
    std::vector<std::string> Flags;
};

/// Every option line of a help text ("  --name ...", with its description on the same or next line)
/// that names no default.
std::vector<std::string> LinesWithoutDefault(const std::string& help) {
    // All lines are collected first because deciding about an option may need the line after it.
    std::vector<std::string> lines;
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<std::string> missing;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Only lines that begin with two spaces and a long option count. The second test skips
        // --help and, sharing that prefix, --help-all, which have no value and so no default.
        if (line.rfind("  --", 0) != 0 || line.rfind("  --help", 0) == 0) continue;
        std::string entry = line;
        // A following line indented by at least six spaces is taken as the option's description.
        // Only one such line is joined, so a default mentioned further down would not be found.
        if (i + 1 < lines.size() && lines[i + 1].rfind("      ", 0) == 0) entry += lines[i + 1];
        // Three words excuse an option: it states a default, it is required and so has none, or it
        // is an old spelling of another flag.
        if (entry.find("default") == std::string::npos && entry.find("required") == std::string::npos &&
            entry.find("old spelling") == std::string::npos)
            missing.push_back(line);
    }
    return missing;
}

// Checks each help page in two directions: the listed names must be present, and no option line
// may lack a default, which also catches an option that was added without being listed here.
TEST(CommandLineTest, HelpListsEveryFlagWithItsDefault) {
    const std::vector<HelpCase> cases = {
        {"velmora",
         {"--help"},
         {"--data-dir", "--assets", "--seed", "--headless", "--frames", "--screenshot", "--autoplay",
          "--verbose", "--width", "--height", "--renderer", "--analytics-ready-after", "--remote-config",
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
    std::vector<Invocation> runs;
    for (const HelpCase& c : cases) runs.push_back({c.Program, c.Args});
    const std::vector<RunResult> results = RunPrograms(runs);
    for (size_t i = 0; i < cases.size(); ++i) {
        const HelpCase& c = cases[i];
        const RunResult& result = results[i];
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
    // Checks an actual default value, where the loop above only asks that some default is named.
    EXPECT_NE(RunProgram("velmora-sim", {"--help"}).Out.find("[default: 300]"), std::string::npos);
}

TEST(CommandLineTest, GoodValuesRun) {
    const fs::path saves = Scratch() / "saves";
    // Independent runs, side by side. The data check finds its data without a flag, from a working
    // folder outside the source tree.
    const std::vector<RunResult> runs = RunPrograms({
        {"velmora-tool", {"table", "unit", "4", "--to", "2"}},
        {"velmora-tool", {"table", "workshop", "StartCash", "--assets", VELMORA_SOURCE_DATA_DIR}},
        {"velmora-tool", {"notate", "1000", "0"}},
        {"velmora-tool", {"data", "check"}},
        {"velmora", {"--headless", "--frames", "3", "--seed", "7", "--data-dir", saves.string()}},
        {"velmora-sim",
         {"--seed", "+2", "--levels", "1", "--max-level-seconds", "120.5", "--out",
          (Scratch() / "levels.csv").string()}},
        // Episodes past the difficulty table are reachable in play, so the tools take them.
        {"velmora-tool", {"table", "enemy", "6", "--episode", "11"}},
        {"velmora-sim", {"--seed", "3", "--levels", "1", "--episode", "12"}},
    });
    const RunResult& unit = runs[0];
    EXPECT_EQ(unit.Code, 0) << unit.Err;
    EXPECT_EQ(unit.Out.rfind("level\tcost\tvalue\n0\t", 0), 0u) << unit.Out;

    const RunResult& workshop = runs[1];
    EXPECT_EQ(workshop.Code, 0) << workshop.Err;
    EXPECT_NE(workshop.Out.find("StartCash\t0\t"), std::string::npos) << workshop.Out;

    const RunResult& notate = runs[2];
    EXPECT_EQ(notate.Code, 0) << notate.Err;
    EXPECT_EQ(notate.Out, "1K\n");

    const RunResult& check = runs[3];
    EXPECT_EQ(check.Code, 0) << check.Err;
    EXPECT_NE(check.Out.find("is valid"), std::string::npos) << check.Out;

    const RunResult& game = runs[4];
    EXPECT_EQ(game.Code, 0) << game.Err;
    EXPECT_TRUE(fs::exists(saves / "velmora.db"));

    const RunResult& sim = runs[5];
    EXPECT_EQ(sim.Code, 0) << sim.Err;
    EXPECT_NE(sim.Out.find("seed 2"), std::string::npos) << sim.Out;

    const RunResult& enemy = runs[6];
    EXPECT_EQ(enemy.Code, 0) << enemy.Err;
    EXPECT_EQ(enemy.Out.rfind("level\thealth\tpower\tattack_speed\n1\t", 0), 0u) << enemy.Out;
    EXPECT_NE(enemy.Out.find("\n30\t"), std::string::npos) << enemy.Out;
    const RunResult& later = runs[7];
    EXPECT_EQ(later.Code, 0) << later.Err;
    EXPECT_NE(later.Out.find("seed 3"), std::string::npos) << later.Out;
}

TEST(CommandLineTest, ASeedSweepWritesTheSameFileWithAnyNumberOfWorkers) {
    const fs::path one = Scratch() / "sweep-one.csv";
    const fs::path three = Scratch() / "sweep-three.csv";
    const fs::path single = Scratch() / "sweep-single.csv";
    const std::vector<RunResult> runs = RunPrograms({
        {"velmora-sim", {"--seeds", "4-6", "--levels", "2", "--jobs", "1", "--out", one.string()}},
        {"velmora-sim", {"--seeds", "4-6", "--levels", "2", "--jobs", "3", "--out", three.string()}},
        {"velmora-sim", {"--seed", "5", "--levels", "2", "--out", single.string()}},
    });
    for (const RunResult& run : runs) EXPECT_EQ(run.Code, 0) << run.Err;
    const std::string merged = ReadAll(one);
    EXPECT_EQ(merged, ReadAll(three));
    EXPECT_EQ(merged.rfind("seed,run,episode,level,", 0), 0u) << merged;
    EXPECT_NE(runs[1].Out.find("3 seed(s) in 3 worker process(es)"), std::string::npos) << runs[1].Out;
    // Seed 5's rows are the rows a run of seed 5 alone writes, in their place between 4 and 6.
    std::istringstream lines(ReadAll(single));
    std::string line;
    std::getline(lines, line);
    std::string expected;
    while (std::getline(lines, line)) expected += "5," + line + "\n";
    ASSERT_FALSE(expected.empty());
    const size_t at = merged.find(expected);
    ASSERT_NE(at, std::string::npos) << merged;
    EXPECT_LT(merged.find("\n4,"), at);
    EXPECT_GT(merged.find("\n6,"), at);
}

// Tries the old flag on two different subcommands. The warning has to be on stderr while the
// command still succeeds and prints its result on stdout.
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

// Deletes the target first, so files an earlier step damaged or added do not survive into the new
// copy. The parent folder must exist, because the copy creates only the last level.
void CopyData(const fs::path& to) {
    fs::remove_all(to);
    fs::copy(VELMORA_SOURCE_DATA_DIR, to, fs::copy_options::recursive);
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the file
// is complete on disk before a program launched next reads it.
void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Breaks copies of the design data in three rounds: the catalogue files, then the levels, then a
// folder with nothing in it. The levels need a round of their own because they are not checked
// while the catalogue has errors, as the last text expected in the first round says.
TEST(CommandLineTest, DataCheckListsEveryError) {
    const fs::path data = Scratch() / "broken-data";
    CopyData(data);
    // Cut off after the colon, so the file fails as JSON before any record can be looked at. With
    // the missing events.json and the two bad units this makes the 4 errors expected below.
    Write(data / "cards.json", "[{\"Card\": ");
    fs::remove(data / "events.json");
    // Two broken records in one file: both are named.
    std::string units = ReadAll(data / "units.json");
    // Renames the key in the first record, and the next line does so in the last one. Both
    // spellings are 8 characters with their quotes, so the file stays valid JSON and only the
    // field name is wrong. If the key were absent, replace would throw and fail the test.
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
    // One level that does not parse and, on the next line, one that is missing: the 2 errors
    // expected from this round.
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
    // The folder has to exist. A missing one is already refused as a bad flag value with exit code
    // 2, while an empty one passes that check and fails as data with exit code 1.
    fs::create_directories(empty);
    result = RunProgram("velmora-tool", {"data", "check", "--assets", empty.string()});
    EXPECT_EQ(result.Code, 1);
    EXPECT_NE(result.Err.find("units.json: cannot be read from " + empty.string()), std::string::npos)
        << result.Err;
    EXPECT_NE(result.Err.find("ui.json: cannot be read from " + empty.string()), std::string::npos)
        << result.Err;
}

// The text tables: each language against English, as the game would fall back on a missing key.
TEST(CommandLineTest, DataCheckNamesEveryProblemOfTheTextTables) {
    const fs::path data = Scratch() / "broken-texts";
    CopyData(data);
    RunResult result = RunProgram("velmora-tool", {"data", "check", "--assets", data.string()});
    ASSERT_EQ(result.Code, 0) << result.Err;
    EXPECT_NE(result.Out.find("Text tables: 2 languages"), std::string::npos) << result.Out;

    std::string german = ReadAll(data / "texts/de.json");
    auto replace = [&german](const std::string& from, const std::string& to) {
        const size_t at = german.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        german.replace(at, from.size(), to);
    };
    replace("\"main.play\": \"SPIELEN\",", "");
    replace("Level {level}/{max}", "Level {stufe}/{max}");
    replace("one {# Stern} other {# Sterne}}", "one {# Stern} other {# Sterne}");
    Write(data / "texts/de.json", german);
    result = RunProgram("velmora-tool", {"data", "check", "--assets", data.string()});
    EXPECT_EQ(result.Code, 1);
    const std::string table = (data / "texts/de.json").string() + ": ";
    for (const std::string& part : {
             std::string("has 4 errors"),
             table + "\"cards.stars\" in the de text table does not parse",
             table + "\"cards.stars\" is missing",
             table + "\"main.play\" is missing",
             table + "\"upgrade.level\" uses {max}, {stufe} where en uses {level}, {max}",
         })
        EXPECT_NE(result.Err.find(part), std::string::npos) << result.Err << "\nlacks " << part;

    // The design data's texts: English in the records, every other language in its table.
    CopyData(data);
    german = ReadAll(data / "texts/de.json");
    replace("\"data.card.Power.title\": \"Kraft\",", "\"data.card.Nope.title\": \"Nein\",");
    replace("Alle (v) Sekunden ein betäubender Schnitt", "Manchmal ein betäubender Schnitt");
    Write(data / "texts/de.json", german);
    result = RunProgram("velmora-tool", {"data", "check", "--assets", data.string()});
    EXPECT_EQ(result.Code, 1);
    for (const std::string& part :
         {std::string("has 3 errors"), table + "\"data.card.Power.title\" (\"Power\") is missing",
          table + "\"data.potion.BladeStun.description\" lacks the value token (v)",
          table + "\"data.card.Nope.title\" names no text of the design data"})
        EXPECT_NE(result.Err.find(part), std::string::npos) << result.Err << "\nlacks " << part;

    // A table that is not JSON at all is one error, and English's own table is checked as well.
    Write(data / "texts/de.json", "{");
    Write(data / "texts/en.json", "[]");
    result = RunProgram("velmora-tool", {"data", "check", "--assets", data.string()});
    EXPECT_EQ(result.Code, 1);
    EXPECT_NE(result.Err.find("has 2 errors"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("the en text table is not a JSON object"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("the de text table is not a JSON object"), std::string::npos) << result.Err;
}

// The files the game reads with a fallback for each bad value (services, links, animations) and a
// remote configuration file are checked too: each broken value is named, where the game would go on.
TEST(CommandLineTest, DataCheckNamesBrokenSettingsAnimationsAndRemoteConfiguration) {
    const fs::path data = Scratch() / "broken-settings";
    struct Case {
        const char* Name;
        std::function<void()> Break;
        std::vector<std::string> Expected;
    };
    const fs::path remote = Scratch() / "remote-check.json";
    const std::vector<Case> cases = {
        {"services.json not JSON",
         [&] { Write(data / "settings/services.json", "{\"Ads\": "); },
         {"services.json is not a JSON object"}},
        {"a fill given as text",
         [&] {
             std::string text = ReadAll(data / "settings/services.json");
             text.replace(text.find("\"Fill\": 0.9"), 11, "\"Fill\": \"all\"");
             Write(data / "settings/services.json", text);
         },
         {"services.json", "Fill"}},
        {"links.json not JSON", [&] { Write(data / "settings/links.json", "[1"); }, {"links.json"}},
        {"an animation file not JSON",
         [&] { Write(data / "anim/Combat.json", "{\"clips\": [ "); },
         {"AnimationLibrary", "Combat.json"}},
        {"an animation clip of negative length",
         [&] {
             std::string text = ReadAll(data / "anim/Generic.json");
             const auto at = text.find("\"length\": ");
             text.insert(at + 10, "-");
             Write(data / "anim/Generic.json", text);
         },
         {"AnimationLibrary", "Generic.json"}},
        {"a first-battle gift of an enemy kind",
         [&] { Write(data / "tutorial.json", R"({"FirstBattle": {"LastRun": 2, "GiftKinds": [1, 7]}})"); },
         {"tutorial.json: FirstBattle.GiftKinds: 7 is not a player unit kind (0 to 4)"}},
        {"a first-battle run limit given as text",
         [&] { Write(data / "tutorial.json", R"({"FirstBattle": {"LastRun": "two"}})"); },
         {"tutorial.json: FirstBattle.LastRun must be a whole number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CopyData(data);
        c.Break();
        RunResult result = RunProgram("velmora-tool", {"data", "check", "--assets", data.string()});
        EXPECT_EQ(result.Code, 1) << result.Out;
        for (const std::string& part : c.Expected)
            EXPECT_NE(result.Err.find(part), std::string::npos) << result.Err << "\nlacks " << part;
    }

    CopyData(data);
    Write(remote, R"({"BASE_U_CST_KEY": -3, "EGF_KEY": 2.5, "RW_OFFER_INTRVL_KEY": "soon",
                      "DIFF_JSON_KEY": "{\"Episodes\":[{\"EGF\":0,\"LGF\":1.1}]}", "NO_SUCH_KEY": 1})");
    RunResult result = RunProgram(
        "velmora-tool", {"data", "check", "--assets", data.string(), "--remote-config", remote.string()});
    EXPECT_EQ(result.Code, 1);
    for (const std::string& part : {std::string("BASE_U_CST_KEY = -3 must be above 0"),
                                    std::string("RW_OFFER_INTRVL_KEY = soon must be a number"),
                                    std::string("DIFF_JSON_KEY: episode 1 EGF must be above 0"),
                                    std::string("NO_SUCH_KEY is not a key")})
        EXPECT_NE(result.Err.find(part), std::string::npos) << result.Err << "\nlacks " << part;
    EXPECT_EQ(result.Err.find("EGF_KEY = 2.5"), std::string::npos) << result.Err;
    Write(remote, R"({"BASE_U_CST_KEY": 4, "ONBOARDING_KEY": true})");
    result = RunProgram("velmora-tool",
                        {"data", "check", "--assets", data.string(), "--remote-config", remote.string()});
    EXPECT_EQ(result.Code, 0) << result.Err;
    EXPECT_NE(result.Out.find("within the game's ranges"), std::string::npos);
}

// The product catalogue is checked with the rest: its shape, and what the game needs of it.
TEST(CommandLineTest, DataCheckNamesEveryFaultOfTheProductCatalogue) {
    const fs::path data = Scratch() / "broken-products";
    CopyData(data);
    std::string products = ReadAll(data / "products.json");
    auto replace = [&products](const std::string& from, const std::string& to) {
        const auto at = products.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        products.replace(at, from.size(), to);
    };
    replace("\"Price\": 0.99", "\"Price\": 0.999");
    replace("\"Id\": \"velmora.ticket2\"", "\"Id\": \"velmora.ticket1\"");
    replace("\"Owns\": \"EpicPack\"", "\"Owns\": \"EpicPak\"");
    replace("\"Slot\": \"Ticket4\"", "\"Slot\": \"Ticket5\"");
    Write(data / "products.json", products);

    RunResult result = RunProgram("velmora-tool", {"data", "check", "--assets", data.string()});
    EXPECT_EQ(result.Code, 1);
    for (const std::string& part :
         {std::string("has 6 errors"), std::string("Products[5].Price: more than two decimals"),
          std::string("no product in slot Gem1"),
          std::string("Products[12].Id: velmora.ticket1 is listed twice"),
          std::string("no product in slot Ticket2"),
          std::string("EpicPak is not an owned flag of the profile"),
          std::string("no product in slot Ticket4")})
        EXPECT_NE(result.Err.find(part), std::string::npos) << result.Err << "\nlacks " << part;

    const RunResult shipped =
        RunProgram("velmora-tool", {"data", "check", "--assets", VELMORA_SOURCE_DATA_DIR});
    EXPECT_EQ(shipped.Code, 0) << shipped.Err;
    EXPECT_NE(shipped.Out.find("15 products"), std::string::npos) << shipped.Out;
}

// An installed copy finds the data installed with it before the build's source folder, and a data
// folder next to the executable before both.
TEST(CommandLineTest, InstalledCopyFindsItsOwnData) {
    // Installs the build into a scratch prefix and runs the programs from there. The source data
    // folder is still present meanwhile, so success alone proves little; the folder named in the
    // output shows which data was used.
    const fs::path prefix = Scratch() / "prefix";
    fs::remove_all(prefix);
    // Needs cmake on the search path and a finished build. Its output goes to a file, so that it
    // can be shown if the install fails.
    const std::string install = "cmake --install " + Quote(VELMORA_BINARY_DIR) + " --prefix " +
                                Quote(prefix.string()) + " >" + Quote((Scratch() / "install.txt").string()) +
                                " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadAll(Scratch() / "install.txt");
    const fs::path share = prefix / "share/velmora/data";
    // These are assertions rather than expectations, since the runs below mean nothing without the
    // installed data.
    ASSERT_TRUE(fs::exists(share / "units.json"));
    ASSERT_TRUE(fs::exists(share / "Levels/Level30.json"));

    // The full path contains slashes, so RunProgram starts this copy and not the one in the build
    // folder.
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
    // copy_file does not create folders, and CopyData needs this parent as well.
    fs::create_directories(beside);
    fs::copy_file(tool, beside / "velmora-tool");
    CopyData(beside / "data");
    check = RunProgram((beside / "velmora-tool").string(), {"data", "check"});
    EXPECT_EQ(check.Code, 0) << check.Err;
    // The build's source folder is there too, so naming the neighbouring folder shows that it was
    // preferred.
    EXPECT_NE(check.Out.find("Design data in " + (beside / "data").string() + " is valid"), std::string::npos)
        << check.Out;
}

// A flag added straight to the parser, without a range of its own, still refuses a value of the
// wrong kind instead of wrapping it.
TEST(FlagsTest, RawNumericOptionsRefuseTheWrongKind) {
    struct Case {
        std::vector<std::string> Args;
        // What Parse must return: RUN when the values are accepted, EXIT_USAGE when one is
        // refused, and 0 when help was asked for and there is nothing left to run.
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
        // Parser and variables are made anew for each case, so no value carries over. add_option
        // keeps references to the variables, which therefore have to live until Parse has
        // returned.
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
        // Read as octal, 010 would be 8; this pins the result to 10.
        if (c.Args == std::vector<std::string>{"--count", "010"}) {
            EXPECT_EQ(count, 10u) << "decimal, never octal";
        }
        if (c.Args == std::vector<std::string>{"--help"}) {
            // The variables start at 0, and the help must show a default even though none was
            // given in words.
            EXPECT_NE(out.find("[default: 0]"), std::string::npos) << out;
        }
    }
}
}  // namespace

// Plays three short games that each try to buy the same product, then looks at what they left on
// disk through the support tool: the gem balance first and, where something was paid, the receipt
// and its signature.
TEST(CommandLineTest, AHeadlessPurchasePaysOnceAndItsReceiptVerifies) {
    struct Case {
        const char* Name;
        std::vector<std::string> Store;
        // Gems the saved profile must hold afterwards. The "twice" case expects the same 100 as a
        // plain purchase, not 200; a cancelled one leaves 0.
        int Gems;
    };
    const Case cases[] = {
        {"approve", {}, 100},
        {"twice", {"--store-next", "twice"}, 100},
        {"cancel", {"--store-answer", "cancel"}, 0},
    };
    // The three games first, side by side; then what each left behind.
    std::vector<Invocation> games;
    for (const Case& c : cases) {
        // Each case has its own save folder, so games running in parallel do not share a store.
        // The loop over the results builds the same path again from the case name.
        const fs::path saves = Scratch() / (std::string("store-") + c.Name);
        // A fixed seed and frame count make the game end by itself after 400 frames, which have to
        // be enough for the purchase to be made and saved.
        std::vector<std::string> args = {"--headless", "--autoplay",  "--autoplay-buy", "velmora.gem1",
                                         "--frames",   "400",         "--seed",         "3",
                                         "--data-dir", saves.string()};
        args.insert(args.end(), c.Store.begin(), c.Store.end());
        games.push_back({"velmora", args});
    }
    const std::vector<RunResult> played = RunPrograms(games);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Name);
        const fs::path saves = Scratch() / (std::string("store-") + c.Name);
        const RunResult& game = played[i];
        ASSERT_EQ(game.Code, 0) << game.Err;
        RunResult show = RunProgram("velmora-tool", {"save", "show", "--json", "--data-dir", saves.string()});
        ASSERT_EQ(show.Code, 0) << show.Err;
        auto user = nlohmann::json::parse(show.Out)["current_user"];
        EXPECT_EQ(user["Gem"], c.Gems);
        // A cancelled purchase has no receipt to verify, so the remaining checks do not apply.
        if (c.Gems == 0) continue;

        RunResult list = RunProgram("velmora-tool", {"receipt", "list", "--data-dir", saves.string()});
        ASSERT_EQ(list.Code, 0) << list.Err;
        // Each check further down cuts text at fixed marks, so the line must begin with the
        // product id, one space and the opening brace.
        ASSERT_EQ(list.Out.rfind("velmora.gem1 {", 0), 0u) << list.Out;
        // Takes the text from the first brace up to the first line break. The brace is at index
        // 13, after "velmora.gem1 "; with a line break at index 500 the receipt would be 487
        // characters long.
        const std::string receipt =
            list.Out.substr(list.Out.find('{'), list.Out.find('\n') - list.Out.find('{'));
        const std::string key = (saves / "store_public_key.pem").string();
        RunResult good = RunProgram("velmora-tool", {"receipt", "verify", receipt, "--public-key", key});
        EXPECT_EQ(good.Code, 0) << good.Out << good.Err;
        EXPECT_NE(good.Out.find("Receipt verified: transaction "), std::string::npos) << good.Out;

        std::string changed = receipt;
        // Index 11 of "velmora.gem1" is its final 1, so the product becomes velmora.gem2. The
        // length and the JSON structure stay as they were, which leaves the signature as the only
        // thing that no longer fits.
        changed[changed.find("velmora.gem1") + 11] = '2';  // one byte of the inner purchase text
        RunResult bad = RunProgram("velmora-tool", {"receipt", "verify", changed, "--public-key", key});
        // A receipt that fails verification is a result with exit code 1, unlike a bad flag value,
        // which gives 2 as in the last check of this test.
        EXPECT_EQ(bad.Code, 1);
        EXPECT_NE(bad.Out.find("Receipt refused: the signature does not match"), std::string::npos)
            << bad.Out;
    }
    RunResult refused = RunProgram("velmora", {"--store-next", "sometimes"});
    EXPECT_EQ(refused.Code, 2);
    EXPECT_NE(refused.Err.find("--store-next"), std::string::npos) << refused.Err;
}

// The capture build (velmora-capture in the test build: the game's main() with the capture mode in)
// refuses bad capture settings at start, and records a scripted sequence as numbered frames; the
// normal game has no capture flags at all.
TEST(CommandLineTest, CaptureBuildRefusesBadSettingsAndRecordsFrames) {
    const fs::path folder = Scratch() / "capture";
    fs::create_directories(folder);
    // Writes a settings file and returns its path for the command line. The stream is closed
    // before the path is handed out, so the program sees the whole text.
    auto settings = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    };
    struct Case {
        std::string Text;
        std::string Expected;
    };
    // Three kinds of mistake: a key that does not exist, a value of the wrong type, and a
    // well-formed value that names a level which is not there.
    const Case bad[] = {
        {R"({"IsEnabled": true, "Zoom": 2})", "unknown key \"Zoom\""},
        {R"({"IsEnabled": true, "UnitCount": "five"})", "\"UnitCount\" must be a whole number"},
        {R"({"IsEnabled": true, "CustomLevelEnabled": true, "CustomLevelPrefab": "Levels/Level99"})",
         "\"CustomLevelPrefab\" names no level"},
    };
    for (const Case& c : bad) {
        // Every round overwrites the same bad.json, so these runs must go one after another and
        // not through RunPrograms.
        const std::string path = settings("bad.json", c.Text);
        const RunResult result =
            RunProgram("velmora-capture", {"--headless", "--frames", "1", "--data-dir",
                                           (folder / "saves").string(), "--capture-settings", path});
        EXPECT_EQ(result.Code, Flags::EXIT_USAGE) << c.Text << "\n" << result.Err;
        EXPECT_NE(result.Err.find(c.Expected), std::string::npos) << result.Err;
    }

#ifndef VELMORA_GAME_IS_CAPTURE_BUILD
    // The settings given here are valid, so the refusal can only be about the flag itself. The
    // check is left out when the normal game is built with capture mode, because it would then
    // accept the flag.
    const RunResult normal = RunProgram("velmora", {"--headless", "--frames", "1", "--capture-settings",
                                                    settings("good.json", R"({"IsEnabled": true})")});
    EXPECT_EQ(normal.Code, Flags::EXIT_USAGE) << normal.Err;
    EXPECT_NE(normal.Err.find("--capture-settings"), std::string::npos) << normal.Err;
#endif

    // 40 frames, every 10th kept: four small numbered frames.
    const fs::path frames = folder / "frames";
    fs::create_directories(frames);
    // This run is not headless, as it has to draw. The width of 240 is the smallest the game
    // accepts, which keeps the pictures small.
    const RunResult record =
        RunProgram("velmora-capture",
                   {"--frames", "40", "--record-frames", frames.string(), "--record-every", "10", "--width",
                    "240", "--height", "427", "--seed", "5", "--data-dir", (folder / "saves").string()});
    EXPECT_EQ(record.Code, 0) << record.Err;
    // The pictures are numbered 1, 2, 3, 4 in the order kept, not 10, 20, 30, 40 after the game
    // frames they show.
    for (int i = 1; i <= 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", i);
        // A missing file counts as 0 bytes and fails with its name, where file_size alone would
        // throw. More than 100 bytes rules out an empty or barely started picture.
        EXPECT_GT(fs::exists(frames / name) ? fs::file_size(frames / name) : 0u, 100u) << name;
    }
    EXPECT_FALSE(fs::exists(frames / "frame_000005.png"));
}

namespace {
/// A store with two flushed generations of a profile (crowns 100, then 200); `edit` then changes it.
fs::path MakeStore(const std::string& name, const std::function<void(SqliteKeyValueStore&)>& edit) {
    EXPECT_TRUE(PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR).Ok);
    const fs::path dir = Scratch() / name;
    // Callers reuse folder names, so anything left from an earlier case, damage included, has to
    // go first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto store = SqliteKeyValueStore::Open((dir / "velmora.db").string());
    User user;
    // Each flush completes one generation, so writing both amounts before a single flush would
    // leave only one.
    for (int crowns : {100, 200}) {
        user.Crown = BigAmount(crowns);
        StoreHash::Write(*store, "current_user", "current_user_hash", user.ToJson());
        EXPECT_TRUE(store->Flush());
    }
    // An empty function, which the cases give as nullptr, counts as false; the store then keeps
    // exactly its two generations. An edit is flushed separately, on top of them.
    if (edit) {
        edit(*store);
        EXPECT_TRUE(store->Flush());
    }
    return dir;
}

/// Every file of the folder with its bytes, to show a tool changed nothing.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Keyed by file name, so comparing two snapshots reveals added and removed files as well as
    // changed ones, whatever order the folder is listed in. Size and digest stand for the content,
    // which keeps failure messages readable. The digests are compared only within this process,
    // which is all std::hash promises.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string bytes = ReadAll(entry.path());
        files[entry.path().filename().string()] = std::to_string(bytes.size()) + " bytes, digest " +
                                                  std::to_string(std::hash<std::string>()(bytes));
    }
    return files;
}
}  // namespace

// The support tools only look: a damaged store or a hash that does not match gives exit code 1 with
// the reason, and every file of the save folder stays byte for byte as it was.
TEST(CommandLineTest, SaveToolsReadDamagedStoresWithoutChangingThem) {
    Log::SetConsole(false);
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* Name;
        std::function<void(SqliteKeyValueStore&)> Edit;
        std::function<void(const fs::path&)> Damage;
        int VerifyCode;
        std::string Expected;
    };
    const std::vector<Case> cases = {
        {"sound", nullptr, nullptr, 0, "current_user: hash verified"},
        {"one flipped byte",
         [](SqliteKeyValueStore& s) {
             std::string text = s.GetString("current_user");
             text[text.find("Nickname") + 1] ^= 0x01;
             s.Set("current_user", text);
         },
         nullptr, 1, "current_user: HASH MISMATCH"},
        {"deep nickname, hash recomputed",
         [&deep](SqliteKeyValueStore& s) {
             std::string text = s.GetString("current_user");
             text.replace(text.find("\"Nickname\":\"\""), 13, "\"Nickname\":" + deep);
             s.Set("current_user", text);
             s.Set("current_user_hash", HashStringHelper::GetSaveHash(text));
         },
         nullptr, 1, "NOT A READABLE RECORD"},
        {"damaged index page", nullptr,
         [](const fs::path& dir) {
             std::fstream f(dir / "velmora.db", std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(2 * 4096);
             const std::string garbage = "\xff\xff\xff\xff garbage over the table's page";
             f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
         },
         1, "store: DAMAGED"},
        {"not a store", nullptr,
         [](const fs::path& dir) {
             std::ofstream(dir / "velmora.db", std::ios::binary) << "not sqlite at all";
         },
         1, "damaged or unreadable"},
        // Each of these would otherwise start a new player without a word.
        {"a 0-byte file", nullptr, [](const fs::path& dir) { fs::resize_file(dir / "velmora.db", 0); }, 1,
         "is empty (0 bytes)"},
        {"a deleted file with its journal left", nullptr,
         [](const fs::path& dir) {
             fs::remove(dir / "velmora.db");
             std::ofstream(dir / "velmora.db-wal", std::ios::binary) << std::string(4096, '\x37');
         },
         1, "is missing, but its journal is there"},
        {"a dropped table", nullptr,
         [](const fs::path& dir) {
             sqlite3* db = nullptr;
             sqlite3_open((dir / "velmora.db").string().c_str(), &db);
             sqlite3_exec(db, "DROP TABLE kv;", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         1, "damaged or unreadable"},
        {"a zeroed file", nullptr,
         [](const fs::path& dir) {
             const auto size = fs::file_size(dir / "velmora.db");
             std::ofstream(dir / "velmora.db", std::ios::binary | std::ios::trunc) << std::string(size, '\0');
         },
         1, "damaged or unreadable"},
        {"invalid UTF-8 kept aside",
         [](SqliteKeyValueStore& s) { s.Set("current_user_rejected", "{\"Nickname\":\"G\xC3\x28\xFF\"}"); },
         nullptr, 0, "a rejected text is kept"},
        {"a hash-valid empty profile",
         [](SqliteKeyValueStore& s) {
             s.Set("current_user", "{}");
             s.Set("current_user_hash", HashStringHelper::GetSaveHash("{}"));
         },
         nullptr, 1, "NOT A READABLE RECORD (it holds none of the profile's fields)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path dir = MakeStore("tool-store", c.Edit);
        if (c.Damage) c.Damage(dir);
        const auto before = Snapshot(dir);
        RunResult verify = RunProgram("velmora-tool", {"save", "verify", "--data-dir", dir.string()});
        EXPECT_EQ(verify.Code, c.VerifyCode) << verify.Out << verify.Err;
        EXPECT_NE((verify.Out + verify.Err).find(c.Expected), std::string::npos) << verify.Out << verify.Err;
        RunResult show = RunProgram("velmora-tool", {"save", "show", "--data-dir", dir.string()});
        RunResult json = RunProgram("velmora-tool", {"save", "show", "--json", "--data-dir", dir.string()});
        // Showing a store it can open works (never a crash); one it cannot open is exit code 1.
        EXPECT_TRUE(show.Code == 0 || show.Code == 1) << show.Err;
        EXPECT_EQ(show.Code, json.Code) << json.Err;
        if (std::string(c.Name) == "invalid UTF-8 kept aside") {
            // Shown with the bad bytes written out, never an abort.
            EXPECT_EQ(json.Code, 0) << json.Err;
            EXPECT_NE(json.Out.find(R"(G\\xC3(\\xFF)"), std::string::npos) << json.Out;
            EXPECT_FALSE(nlohmann::json::parse(json.Out, nullptr, false).is_discarded());
        }
        EXPECT_EQ(Snapshot(dir), before);
    }
}

// A remote configuration file the game cannot use is named on stderr, without --verbose.
TEST(CommandLineTest, BrokenRemoteConfigurationFileIsReported) {
    // An empty file, valid JSON that is a list instead of an object, a text cut off after a key,
    // and 75000 nested lists that are closed properly but very deep.
    const std::vector<std::string> texts = {std::string(), std::string("[1, 2]"),
                                            std::string("{\"EGF_KEY\": "),
                                            std::string(75000, '[') + std::string(75000, ']')};
    std::vector<Invocation> runs;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Each run gets its own file and save folder, because the games run side by side.
        const fs::path file = Scratch() / ("remote-" + std::to_string(i) + ".json");
        std::ofstream(file, std::ios::binary) << texts[i];
        runs.push_back({"velmora",
                        {"--headless", "--frames", "2", "--remote-config", file.string(), "--data-dir",
                         (Scratch() / ("remote-saves-" + std::to_string(i))).string()}});
    }
    const std::vector<RunResult> results = RunPrograms(runs);
    for (size_t i = 0; i < texts.size(); ++i) {
        // Shortened because the last text is 150000 characters long and would flood a failure
        // message.
        SCOPED_TRACE(texts[i].substr(0, 20));
        const RunResult& game = results[i];
        // Unusable content does not stop the game, which runs its two frames and exits with 0. A
        // path that does not exist is different: the refusal cases expect that to be turned down
        // at start.
        EXPECT_EQ(game.Code, 0) << game.Err;
        EXPECT_NE(game.Err.find("Remote configuration file ignored"), std::string::npos) << game.Err;
    }
}

// The game's own mix, as SDL's disk driver writes it (16-bit stereo): a headless battle played by
// the autoplay bot plays its music and many overlapping battle sounds, and none of them reaches
// full scale.
TEST(CommandLineTest, ABusyBattleMixNeverReachesFullScale) {
    const fs::path mix = Scratch() / "battle-mix.raw";
    const fs::path saves = Scratch() / "battle-mix-saves";
    const RunResult game =
        RunProgram("/usr/bin/env", {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + mix.string(),
                                    std::string(VELMORA_BINARY_DIR) + "/velmora", "--headless", "--autoplay",
                                    "--seed", "3", "--frames", "6000", "--data-dir", saves.string()});
    ASSERT_EQ(game.Code, 0) << game.Err;
    std::ifstream in(mix, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t count = bytes.size() / 2;
    ASSERT_GT(count, 8192u) << "the disk driver wrote the mix";
    size_t atFullScale = 0;
    double energy = 0.0;
    for (size_t i = 0; i < count; ++i) {
        std::int16_t s = 0;
        std::memcpy(&s, bytes.data() + 2 * i, 2);
        atFullScale += (s >= 32767 || s <= -32767) ? 1 : 0;
        energy += static_cast<double>(s) * s;
    }
    EXPECT_EQ(atFullScale, 0u) << "of " << count << " samples";
    EXPECT_GT(std::sqrt(energy / static_cast<double>(count)), 1000.0) << "the battle is heard";
}
