/*
 * Checks the service journal by writing entries and then reading the file back line by line
 * through the entry parser, so writer and parser are tested against each other. The first test
 * covers awkward text, appending after a reopen and lines the parser must refuse. The second gives
 * a path that cannot be opened, where the journal lives on in memory up to its limit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "platform/services/ServiceJournal.h"

class ServiceJournalTest : public EngineTest {};

TEST_F(ServiceJournalTest, EntriesReachTheFileOneJsonLineEachAndReadBack) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("velmora-journal-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / ServiceJournal::FILE_NAME).string();
    {
        ServiceJournal journal(path);
        ASSERT_TRUE(journal.FileError().empty());
        journal.Write("analytics", "event", "run_start", R"({"episode":1,"run_count":2})");
        // The break in this name has to be escaped on disk, or std::getline below would split the
        // entry in two and the count of four would fail.
        journal.Write("analytics", "crash", "line with \"quotes\"\nand a break");
        journal.Write("social", "event", "bad \xff text", "not json");
    }
    {
        ServiceJournal again(path);  // appends
        again.Write("analytics", "event", "D0");
    }
    std::ifstream file(path);
    std::vector<JournalEntry> entries;
    for (std::string line; std::getline(file, line);) {
        JournalEntry e;
        ASSERT_TRUE(JournalEntry::FromJsonLine(line, e)) << line;
        entries.push_back(e);
    }
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, "run_start");
    EXPECT_EQ(entries[0].Parameters, R"({"episode":1,"run_count":2})");
    // 1,700,000,000 seconds after the Unix epoch is 2023-11-14 22:13:20 UTC, the time the display
    // line below must show.
    EXPECT_EQ(entries[0].UtcSeconds, 1'700'000'000);
    EXPECT_EQ(entries[1].Kind, "crash");
    EXPECT_EQ(entries[1].Name, "line with \"quotes\"\nand a break");
    EXPECT_EQ(entries[2].Parameters, "{}") << "parameters that are not JSON are dropped, not the line";
    EXPECT_EQ(entries[3].Name, "D0");
    EXPECT_EQ(entries[0].ToDisplayLine(),
              R"(2023-11-14 22:13:20  analytics  event  run_start  {"episode":1,"run_count":2})");
    JournalEntry e;
    EXPECT_FALSE(JournalEntry::FromJsonLine("{\"time\":\"x\"}", e));
    EXPECT_FALSE(JournalEntry::FromJsonLine("garbage", e));
    std::filesystem::remove_all(dir);
}

TEST_F(ServiceJournalTest, AFileThatCannotBeOpenedLeavesTheJournalInMemory) {
    ServiceJournal journal("/nonexistent-folder/for/sure/journal.jsonl");
    EXPECT_FALSE(journal.FileError().empty());
    // With the write after the loop this makes eleven more than the limit, so entries must be
    // dropped and the newest kept.
    for (std::size_t i = 0; i < ServiceJournal::MEMORY_LIMIT + 10; ++i)
        journal.Write("analytics", "event", "e");
    journal.Write("analytics", "event", "last");
    EXPECT_EQ(journal.Entries().size(), ServiceJournal::MEMORY_LIMIT);
    EXPECT_EQ(journal.Entries().back().Name, "last");
    EXPECT_TRUE(journal.Contains("analytics", "last"));
    EXPECT_EQ(journal.Count("analytics", "last"), 1u);
}
