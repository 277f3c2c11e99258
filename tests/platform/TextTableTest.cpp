// The text tables: ICU messages with arguments and plurals, the fallback to English, tables that
// cannot be read, the device's language, and the check designers run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/log/Log.h"
#include "platform/text/TextTable.h"
#include "platform/text/TextTableCheck.h"
#include "platform/text/Texts.h"

namespace {
namespace fs = std::filesystem;

class TempTables {
public:
    TempTables() {
        _dir = fs::temp_directory_path() / ("velmora-texts-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(_dir);
    }
    ~TempTables() {
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
    }
    void Write(const std::string& language, const std::string& text) const {
        std::ofstream(_dir / (language + ".json"), std::ios::binary) << text;
    }
    std::string Folder() const { return _dir.string(); }

private:
    fs::path _dir;
};

int CountCaptured(const std::string& part) {
    int count = 0;
    for (const std::string& line : Log::Captured())
        if (line.find(part) != std::string::npos) ++count;
    return count;
}

class TextsTest : public ::testing::Test {
protected:
    void TearDown() override {
        Texts::SetFolder("");
        Texts::SetLanguage(Texts::DEFAULT_LANGUAGE);
        Log::SetCapture(false);
    }
};
}  // namespace

TEST(TextTableTest, MessagesTakeTheirArgumentsPluralsAndTheLanguagesNumbers) {
    const char* json = R"({
        "stars": "{count, plural, one {# star} other {# stars}}",
        "price": "<sprite=0>{amount}",
        "share": "{value, number} left",
        "quote": "Don't miss it"
    })";
    std::optional<TextTable> en = TextTable::FromJson(json, "en");
    ASSERT_TRUE(en);
    std::optional<TextTable> de = TextTable::FromJson(
        R"({"stars": "{count, plural, one {# Stern} other {# Sterne}}", "share": "noch {value, number}"})",
        "de");
    ASSERT_TRUE(de);
    struct Case {
        const TextTable* Table;
        const char* Key;
        std::vector<TextArg> Args;
        std::string Expected;
    };
    const Case cases[] = {
        {&*en, "stars", {{"count", 1}}, "1 star"},
        {&*en, "stars", {{"count", 5}}, "5 stars"},
        {&*de, "stars", {{"count", 1}}, "1 Stern"},
        {&*de, "stars", {{"count", 3}}, "3 Sterne"},
        // Amounts arrive already written in the game's notation and stay exactly as given.
        {&*en, "price", {{"amount", "1.23K"}}, "<sprite=0>1.23K"},
        {&*en, "share", {{"value", 1234.5}}, "1,234.5 left"},
        {&*de, "share", {{"value", 1234.5}}, "noch 1.234,5"},
        {&*en, "quote", {}, "Don't miss it"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Table->Format(c.Key, c.Args), c.Expected) << c.Key;
    EXPECT_EQ(en->PlaceholdersOf("stars"), std::vector<std::string>{"count"});
    EXPECT_FALSE(en->Format("nothing", {}).has_value());
}

TEST(TextTableTest, ABrokenMessageIsLeftOutAndABrokenTableIsRefused) {
    std::vector<std::string> problems;
    std::optional<TextTable> table = TextTable::FromJson(
        R"({"good": "fine", "open": "{count, plural, one {# x}", "number": 5})", "de", &problems);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->Has("good"));
    EXPECT_FALSE(table->Has("open"));
    EXPECT_FALSE(table->Has("number"));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "\"number\" in the de text table is not a text");
    EXPECT_EQ(problems[1],
              "\"open\" in the de text table does not parse (U_PATTERN_SYNTAX_ERROR at character 15)");
    for (const char* bad : {"", "[1, 2]", "{\"a\": ", "\"text\""}) {
        problems.clear();
        EXPECT_FALSE(TextTable::FromJson(bad, "de", &problems)) << bad;
        EXPECT_EQ(problems.size(), 1u) << bad;
    }
}

TEST_F(TextsTest, AKeyTheLanguageLacksShowsEnglishWithOneLogLinePerKey) {
    TempTables tables;
    tables.Write("en", R"({"play": "PLAY", "store": "STORE", "level": "Level {level}"})");
    tables.Write("de", R"({"play": "SPIELEN", "level": "Level {level}"})");
    Texts::SetFolder(tables.Folder());
    Log::SetCapture(true);
    Log::ClearCaptured();
    EXPECT_EQ(Texts::SetLanguage("de"), "de");
    EXPECT_EQ(Texts::Get("play"), "SPIELEN");
    EXPECT_EQ(Texts::Format("level", {{"level", "7"}}), "Level 7");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Texts::Get("store"), "STORE");
    EXPECT_EQ(CountCaptured("\"store\" is missing from the de table"), 1);
    // A key no table has shows as itself, so the screen still says something and the log says why.
    EXPECT_EQ(Texts::Get("nowhere"), "nowhere");
    EXPECT_EQ(Texts::Get("nowhere"), "nowhere");
    EXPECT_EQ(CountCaptured("no text for \"nowhere\""), 1);
    // The design data's own English stands in where the language has no text for a record.
    Log::ClearCaptured();
    EXPECT_EQ(Texts::GetOr("data.card.Power.title", "Power"), "Power");
    EXPECT_EQ(Texts::GetOr("data.card.Power.title", "Power"), "Power");
    EXPECT_EQ(CountCaptured("\"data.card.Power.title\" is missing from the de table"), 1);
    EXPECT_EQ(Texts::GetOr("play", "x"), "SPIELEN");
    EXPECT_EQ(Texts::SetLanguage("en"), "en");
    EXPECT_EQ(Texts::Get("play"), "PLAY");
    Log::ClearCaptured();
    EXPECT_EQ(Texts::GetOr("play", "the record's"), "the record's") << "English is the records' own";
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(TextsTest, AnUnreadableOrUnknownLanguageLeavesEnglish) {
    TempTables tables;
    tables.Write("en", R"({"play": "PLAY"})");
    Log::SetCapture(true);
    for (const char* german : {"", "not json", "{\"play\": 3"}) {
        if (*german)
            tables.Write("de", german);
        else
            fs::remove(fs::path(tables.Folder()) / "de.json");
        Texts::SetFolder(tables.Folder());
        Log::ClearCaptured();
        EXPECT_EQ(Texts::SetLanguage("de"), "en") << german;
        EXPECT_EQ(Texts::Get("play"), "PLAY") << german;
        EXPECT_EQ(CountCaptured("the de table cannot be read; using English"), 1) << german;
    }
    Log::ClearCaptured();
    EXPECT_EQ(Texts::SetLanguage("xx"), "en");
    EXPECT_EQ(CountCaptured("no table for the language \"xx\""), 1);
}

TEST_F(TextsTest, TheDeviceLanguageComesFromTheLocaleVariablesInTheirOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"de-AT", "de"}, {"DE_ch@euro", "de"}, {"en_GB.UTF-8", "en"}, {"C", ""},
        {"POSIX", ""},         {"C.UTF-8", ""}, {"1x_YY", ""},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(Texts::LanguageOfLocale(locale), language) << locale;

    struct Saved {
        const char* Name;
        std::optional<std::string> Value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        ::unsetenv(name);
    }
    EXPECT_EQ(Texts::DeviceLanguage(), "en") << "no locale at all";
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(Texts::DeviceLanguage(), "de");
    ::setenv("LC_MESSAGES", "en_US.UTF-8", 1);
    EXPECT_EQ(Texts::DeviceLanguage(), "en") << "LC_MESSAGES comes before LANG";
    ::setenv("LC_ALL", "de_AT", 1);
    EXPECT_EQ(Texts::DeviceLanguage(), "de") << "LC_ALL comes first";
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Texts::DeviceLanguage(), "en") << "a language without a table is English";
    // The browser page hands its language over, and it wins over the environment.
    Texts::SetDeviceLocale("de-AT");
    EXPECT_EQ(Texts::DeviceLanguage(), "de");
    EXPECT_EQ(Texts::DeviceLocale(), "de-AT");
    Texts::SetDeviceLocale("");
    EXPECT_EQ(Texts::DeviceLanguage(), "en");
    for (const Saved& s : saved) {
        if (s.Value)
            ::setenv(s.Name, s.Value->c_str(), 1);
        else
            ::unsetenv(s.Name);
    }
}

TEST(TextTableCheckTest, ReportsMissingAndExtraKeysBrokenMessagesAndOtherArguments) {
    TempTables tables;
    tables.Write("en", R"({"a": "A", "b": "Level {level}/{max}", "c": "{n, plural, one {# x} other {# xs}}",
                           "d": "D"})");
    tables.Write("de", R"({"a": "A", "b": "Level {stufe}/{max}", "c": "{n, plural, one {# x}", "e": "E"})");
    const std::vector<std::string> problems = TextTableCheck::Run(tables.Folder(), {"en", "de"});
    const std::string de = tables.Folder() + "/de.json: ";
    const std::vector<std::string> expected = {
        de + "\"c\" in the de text table does not parse (U_PATTERN_SYNTAX_ERROR at character 11)",
        de + "\"b\" uses {max}, {stufe} where en uses {level}, {max}",
        de + "\"c\" is missing",
        de + "\"d\" is missing",
        de + "\"e\" is not a key of the en table",
    };
    EXPECT_EQ(problems, expected);

    tables.Write("de",
                 R"({"a": "A", "b": "Stufe {level} von {max}", "c": "{n, plural, one {# y} other {# ys}}",
                           "d": "D"})");
    EXPECT_EQ(TextTableCheck::Run(tables.Folder(), {"en", "de"}), std::vector<std::string>{});
    EXPECT_EQ(TextTableCheck::Run(tables.Folder(), {"en", "de", "fr"}),
              std::vector<std::string>{tables.Folder() + "/fr.json: no fr text table at " + tables.Folder() +
                                       "/fr.json"});
}

TEST(TextTableCheckTest, TheShippedTablesHaveEveryKeyInEveryLanguage) {
    EXPECT_EQ(TextTableCheck::Run(std::string(VELMORA_SOURCE_DATA_DIR) + "/texts", Texts::KnownLanguages()),
              std::vector<std::string>{});
}
