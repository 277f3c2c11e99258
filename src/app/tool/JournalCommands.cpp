/*
 * Prints the service journal line by line, once or continuously with --follow. The callback passes
 * the parsed options to RunJournal, which reads the file, joins lines that arrive in pieces and
 * hands complete ones to PrintLine. Signal handlers set the g_stop flag, which RunJournal polls
 * between reads, so a follow run ends normally with exit code 0.
 */
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "platform/services/ServiceJournal.h"

namespace {
struct JournalOptions {
    std::string DataDir;
    bool Follow = false;
    bool Json = false;
};

volatile std::sig_atomic_t g_stop = 0;

void PrintLine(const std::string& line, bool json) {
    if (line.empty()) return;
    if (json) {
        std::cout << line << "\n";
        return;
    }
    JournalEntry entry;
    if (JournalEntry::FromJsonLine(line, entry))
        std::cout << entry.ToDisplayLine() << "\n";
    else
        std::cout << "(unreadable line) " << line << "\n";
}

int RunJournal(const JournalOptions& options) {
    const std::string path = options.DataDir + "/" + ServiceJournal::FILE_NAME;
    std::error_code ec;
    // With --follow a missing journal is no error: the loop below tries to open it again on each
    // pass.
    if (!options.Follow && !std::filesystem::exists(path, ec)) {
        std::cerr << "No service journal at " << path << "\n";
        return 2;
    }
    std::ifstream file;
    std::string pending;
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    while (true) {
        if (!file.is_open()) file.open(path);
        if (file.is_open()) {
            std::string line;
            while (std::getline(file, line)) {
                // getline reached the end without a newline. For example `{"a":` is kept in
                // pending, and when `1}` and a newline follow, the joined `{"a":1}` is printed.
                if (file.eof()) {
                    pending += line;  // a line still being written: wait for its end
                    break;
                }
                PrintLine(pending + line, options.Json);
                pending.clear();
            }
            std::cout.flush();
            // Reading to the end leaves the stream in an end-of-file state, and without this reset
            // later reads would fail even after the file has grown.
            file.clear();
        }
        // Tested after the read, so a signal during the sleep still gets one more read before the
        // loop ends.
        if (!options.Follow || g_stop) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // A last line without a newline would otherwise be lost.
    if (!pending.empty()) PrintLine(pending, options.Json);
    return 0;
}
}  // namespace

void RegisterJournalCommands(Flags& tool) {
    auto options = std::make_shared<JournalOptions>();
    Flags journal =
        tool.Sub("journal", "Print the service journal: analytics events, crash-log lines and SDK calls");
    journal.Text("--data-dir", options->DataDir, "Folder of the game's save store and journal")->required();
    journal.Switch("--follow", options->Follow,
                   "Keep printing new entries as the game writes them (Ctrl-C ends)");
    journal.Switch("--json", options->Json, "Print the stored JSON lines as they are");
    journal.App().callback([options] {
        const int rc = RunJournal(*options);
        if (rc != 0) throw CLI::RuntimeError(rc);
    });
}
