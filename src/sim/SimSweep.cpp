#include "sim/SimSweep.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <system_error>

#include "sim/SimReport.h"
#include "sim/SimRunner.h"

namespace fs = std::filesystem;

namespace {
bool ParseSeed(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') return false;
    value = parsed;
    return true;
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The worker's files in the sweep's folder.
fs::path CsvOf(const fs::path& dir, std::uint64_t seed) {
    return dir / (std::to_string(seed) + ".csv");
}
fs::path SummaryOf(const fs::path& dir, std::uint64_t seed) {
    return dir / (std::to_string(seed) + ".txt");
}
fs::path ErrorOf(const fs::path& dir, std::uint64_t seed) {
    return dir / (std::to_string(seed) + ".err");
}

/// A private folder for the workers' files, removed with everything in it when the sweep ends.
struct ScratchFolder {
    fs::path Path;
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "velmora-sim-XXXXXX").string();
        if (::mkdtemp(pattern.data())) Path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!Path.empty()) fs::remove_all(Path, ec);
    }
};
}  // namespace

bool SimSweep::ParseRange(const std::string& text, std::uint64_t& first, std::uint64_t& last,
                          std::string* error) {
    const size_t dash = text.find('-');
    const std::string a = dash == std::string::npos ? text : text.substr(0, dash);
    const std::string b = dash == std::string::npos ? text : text.substr(dash + 1);
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    if (!ParseSeed(a, from) || !ParseSeed(b, to)) {
        if (error) *error = "\"" + text + "\" is not a seed or a range A-B of seeds";
        return false;
    }
    if (to < from) {
        if (error) *error = "\"" + text + "\": the range ends before it starts";
        return false;
    }
    if (to - from >= MAX_SEEDS) {
        if (error) *error = "\"" + text + "\": at most " + std::to_string(MAX_SEEDS) + " seeds in one sweep";
        return false;
    }
    first = from;
    last = to;
    return true;
}

std::string SimSweep::MergeCsv(const std::vector<SeedOutput>& outputs) {
    std::string merged = std::string("seed,") + SimReport::CSV_HEADER + "\n";
    for (const SeedOutput& output : outputs) {
        const std::string prefix = std::to_string(output.Seed) + ",";
        // Every line after the seed's own header line, the seed in front.
        size_t start = output.Csv.find('\n');
        if (start == std::string::npos) continue;
        ++start;
        while (start < output.Csv.size()) {
            size_t end = output.Csv.find('\n', start);
            if (end == std::string::npos) end = output.Csv.size();
            if (end > start) merged += prefix + output.Csv.substr(start, end - start) + "\n";
            start = end + 1;
        }
    }
    return merged;
}

bool SimSweep::PlaySeed(SimOptions options, std::uint64_t seed, SeedOutput& output, std::string* error) {
    options.Seed = seed;
    SimRunner runner(options);
    const auto started = std::chrono::steady_clock::now();
    if (!runner.Run(error)) return false;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::ostringstream csv;
    SimReport::WriteCsv(csv, runner.Levels());
    std::ostringstream summary;
    SimReport::WriteSummary(summary, runner.Runs(), options.Strategy, seed, wall);
    summary << "frames: " << runner.Frames() << "\n";
    output.Seed = seed;
    output.Csv = csv.str();
    output.Summary = summary.str();
    return true;
}

bool SimSweep::Run(const SimOptions& options, std::uint64_t first, std::uint64_t last, int jobs,
                   std::vector<SeedOutput>& outputs, std::string* error) {
    outputs.clear();
    if (last < first || last - first >= MAX_SEEDS) {
        if (error) *error = "bad seed range";
        return false;
    }
    ScratchFolder scratch;
    if (scratch.Path.empty()) {
        if (error) *error = "cannot make a folder for the workers' output";
        return false;
    }
    if (jobs < 1) jobs = 1;
    // Whatever this process has buffered must not be written again by each worker.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);

    std::map<pid_t, std::uint64_t> running;
    std::string failure;
    auto reap = [&](bool block) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, block ? 0 : WNOHANG);
        if (pid < 0 && errno != EINTR) {
            // No child left to wait for: whatever is still listed is lost.
            if (failure.empty()) failure = "a worker process went missing";
            running.clear();
        }
        if (pid <= 0) return false;
        auto it = running.find(pid);
        if (it == running.end()) return true;
        const std::uint64_t seed = it->second;
        running.erase(it);
        if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && failure.empty()) {
            const std::string message = ReadText(ErrorOf(scratch.Path, seed));
            failure = "seed " + std::to_string(seed) + ": " +
                      (message.empty() ? std::string("the worker stopped abnormally") : message);
        }
        return true;
    };

    for (std::uint64_t seed = first;; ++seed) {
        while (static_cast<int>(running.size()) >= jobs) reap(true);
        if (!failure.empty()) break;
        const pid_t pid = ::fork();
        if (pid < 0) {
            failure = "cannot start a worker process";
            break;
        }
        if (pid == 0) {
            SeedOutput output;
            std::string message;
            bool ok = PlaySeed(options, seed, output, &message);
            ok = ok && WriteText(CsvOf(scratch.Path, seed), output.Csv) &&
                 WriteText(SummaryOf(scratch.Path, seed), output.Summary);
            if (!ok)
                WriteText(ErrorOf(scratch.Path, seed), message.empty() ? "cannot write its output" : message);
            // No exit handlers and no flush of buffers copied from the parent.
            ::_exit(ok ? 0 : 1);
        }
        running.emplace(pid, seed);
        if (seed == last) break;
    }
    while (!running.empty()) reap(true);
    if (!failure.empty()) {
        if (error) *error = failure;
        return false;
    }
    for (std::uint64_t seed = first;; ++seed) {
        SeedOutput output;
        output.Seed = seed;
        output.Csv = ReadText(CsvOf(scratch.Path, seed));
        output.Summary = ReadText(SummaryOf(scratch.Path, seed));
        outputs.push_back(std::move(output));
        if (seed == last) break;
    }
    return true;
}
