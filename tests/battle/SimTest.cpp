#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "battle/FirstBattleTutorial.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/HpParentUI.h"
#include "combat/Character.h"
#include "economy/UserController.h"
#include "platform/core/Paths.h"
#include "platform/render/Screen.h"
#include "shell/ControllerManager.h"
#include "sim/SimPlot.h"
#include "sim/SimReport.h"
#include "sim/SimRunner.h"
#include "sim/SimStrategy.h"

namespace {
// Renders the level records in memory, so that two runs can be compared character by character.
std::string Csv(const SimRunner& runner) {
    std::ostringstream out;
    SimReport::WriteCsv(out, runner.Levels());
    return out.str();
}
// A final newline adds no empty entry, so a CSV with a header and two levels gives exactly three
// lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}
/// Tag names must nest and close; returns the first fault, or "" for a well-formed document.
std::string XmlFault(const std::string& xml) {
    std::vector<std::string> open;
    size_t i = 0;
    int roots = 0;
    while ((i = xml.find('<', i)) != std::string::npos) {
        // The tag ends at the first closing bracket, so the check relies on that character not
        // appearing raw inside an attribute value.
        const size_t end = xml.find('>', i);
        if (end == std::string::npos) return "unterminated tag";
        const std::string tag = xml.substr(i + 1, end - i - 1);
        i = end + 1;
        if (tag.empty()) return "empty tag";
        // Declarations and comments take no part in the nesting and do not count as a root.
        if (tag[0] == '?' || tag[0] == '!') continue;
        if (tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1)) return "mismatched </" + tag.substr(1) + ">";
            open.pop_back();
            continue;
        }
        // An element that opens while nothing else is open is a root. It is counted before the
        // test for self-closing tags, so a document of one such tag also has its root.
        if (open.empty()) ++roots;
        if (tag.back() == '/') continue;
        // Only the name is kept, since the closing tag carries no attributes: a circle tag with
        // coordinates is stored as "circle".
        open.push_back(tag.substr(0, tag.find_first_of(" \n\t")));
    }
    if (!open.empty()) return "unclosed <" + open.back() + ">";
    return roots == 1 ? "" : "not one root element";
}
// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
    return n;
}
}  // namespace

class SimTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Paths::SetDataDir(VELMORA_SOURCE_DATA_DIR);
    }
    // The game type is static and an event run leaves its own value there, which would carry over
    // into the next test.
    void TearDown() override {
        GameController::GameType = GameType::Default;
        EngineTest::TearDown();
        Screen::Reset();
    }
    // Two levels keep a simulated battle short; tests that look at what happens between runs lower
    // this to one.
    static SimOptions Tiny(std::uint64_t seed) {
        SimOptions o;
        o.Seed = seed;
        o.MaxLevels = 2;
        return o;
    }
};

TEST_F(SimTest, SameSeedGivesTheSameCsv) {
    SimRunner first(Tiny(7));
    std::string error;
    ASSERT_TRUE(first.Run(&error)) << error;
    SimRunner second(Tiny(7));
    ASSERT_TRUE(second.Run(&error)) << error;
    const std::string csv = Csv(first);
    EXPECT_EQ(csv, Csv(second));

    const std::vector<std::string> lines = Lines(csv);
    ASSERT_EQ(lines.size(), 3u) << csv;
    EXPECT_EQ(lines[0], SimReport::CSV_HEADER);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The third field is the level.
    EXPECT_EQ(lines[1].rfind("1,1,1,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("1,1,2,", 0), 0u) << lines[2];
    // Eleven commas mean twelve columns; the loop starts at 1 to leave out the header.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(Count(lines[i], ","), 11u) << lines[i];
    ASSERT_EQ(first.Runs().size(), 1u);
    // The run ended at the level limit instead of being lost, and is marked as stopped.
    EXPECT_TRUE(first.Runs()[0].Stopped);
    EXPECT_EQ(first.Runs()[0].LevelReached, 2);
}

TEST_F(SimTest, CarriedProfileSpendsItsCrownsInTheWorkshop) {
    SimOptions o = Tiny(3);
    o.MaxLevels = 1;
    o.Runs = 3;
    // A profile is carried through two runs and then replaced, so three runs belong to sequences
    // 1, 1 and 2.
    o.ProfileRuns = 2;
    SimRunner runner(o);
    std::string error;
    ASSERT_TRUE(runner.Run(&error)) << error;
    ASSERT_EQ(runner.Runs().size(), 3u);
    EXPECT_EQ(runner.Runs()[0].Sequence, 1);
    EXPECT_EQ(runner.Runs()[1].Sequence, 1);
    EXPECT_EQ(runner.Runs()[2].Sequence, 2) << "the third run starts a fresh profile";
    EXPECT_GT(runner.Runs()[0].WorkshopLevels + runner.Runs()[0].WorkshopGroups, 0)
        << "the first visit has the introduction gift at least";

    // Without carried runs nothing is spent.
    o.ProfileRuns = 1;
    o.Runs = 1;
    SimRunner fresh(o);
    ASSERT_TRUE(fresh.Run(&error)) << error;
    EXPECT_EQ(fresh.Runs()[0].WorkshopLevels, 0);
}

TEST_F(SimTest, SpeedAdvertsAreWatchedFromTheSecondCarriedRunAndReplay) {
    SimOptions o = Tiny(5);
    o.MaxLevels = 1;
    o.Runs = 2;
    o.ProfileRuns = 2;
    o.WatchSpeedAds = true;
    SimRunner first(o);
    std::string error;
    ASSERT_TRUE(first.Run(&error)) << error;
    ASSERT_EQ(first.Runs().size(), 2u);
    EXPECT_EQ(first.Runs()[0].SpeedAdverts, 0) << "the first run never offers the boost";
    EXPECT_EQ(first.Runs()[1].SpeedAdverts, 1) << "one advert, then the boost runs through the level";
    // A new runner with the same options must repeat the run, adverts included.
    SimRunner second(o);
    ASSERT_TRUE(second.Run(&error)) << error;
    EXPECT_EQ(Csv(first), Csv(second)) << "adverts keep a seeded run reproducible";

    o.WatchSpeedAds = false;
    SimRunner plain(o);
    ASSERT_TRUE(plain.Run(&error)) << error;
    EXPECT_EQ(plain.Runs()[1].SpeedAdverts, 0);
}

TEST_F(SimTest, CarriedProfileSpendsGemsOnCardsAndPotionsUnlessTold) {
    SimOptions o = Tiny(5);
    o.MaxLevels = 1;
    o.Runs = 2;
    o.ProfileRuns = 2;
    o.StartGems = 100;
    o.StartPotions = 1200;
    SimRunner runner(o);
    std::string error;
    ASSERT_TRUE(runner.Run(&error)) << error;
    ASSERT_EQ(runner.Runs().size(), 2u);
    const SimRunRecord& first = runner.Runs()[0];
    // 100 gems: draws at 20 and a second slot at 50 once a drawn card waits for one.
    EXPECT_GT(first.CardsDrawn, 0);
    // The spending may not exceed the 100 gems given: five draws use them up, and with a slot
    // bought at most two draws fit, 50 + 2 * 20 = 90.
    EXPECT_LE(first.CardsDrawn * 20 + (first.CardSlots ? 50 : 0), 100);
    EXPECT_EQ(first.PotionLevels, 3) << "three kinds' first levels at 400 each, the cheapest on offer";

    o.Cards = false;
    o.Potions = false;
    SimRunner unspent(o);
    ASSERT_TRUE(unspent.Run(&error)) << error;
    EXPECT_EQ(unspent.Runs()[0].CardsDrawn, 0);
    EXPECT_EQ(unspent.Runs()[0].CardSlots, 0);
    EXPECT_EQ(unspent.Runs()[0].PotionLevels, 0);
}

TEST_F(SimTest, BadOptionsAreRefused) {
    SimOptions o = Tiny(1);
    o.Strategy = "hoarder";
    std::string error;
    // The message has to name the unknown strategy, so that the user can see which option was
    // refused.
    EXPECT_FALSE(SimRunner(o).Run(&error));
    EXPECT_NE(error.find("hoarder"), std::string::npos);
    o = Tiny(1);
    o.Episode = 0;
    EXPECT_FALSE(SimRunner(o).Run(&error));
}

TEST(SimStrategyTest, EachStrategyPicksItsPath) {
    using Path = SimPurchase::Path;
    const std::vector<SimPurchase> offers = {
        {Path::ExtraUnit, 0, BigAmount(30), 4}, {Path::Power, 0, BigAmount(8), 2},
        {Path::Health, 0, BigAmount(9), 1},     {Path::AttackSpeed, 0, BigAmount(6), 3},
        {Path::Power, 1, BigAmount(8), 0},
    };
    struct Case {
        const char* Name;
        BigAmount Gold;
        BigAmount NewKindCost;
        int Expected;
    };
    const Case cases[] = {
        {"greedy", BigAmount(100), BigAmount(2500), 3},      // the cheapest
        {"greedy", BigAmount(1870), BigAmount(2500), 3},     // still short of three quarters of the kind
        {"greedy", BigAmount(1875), BigAmount(2500), -1},    // most of the way there: saving for it
        {"greedy", BigAmount(100), BigAmount(0), 3},         // no kind left to save for
        {"balanced", BigAmount(100), BigAmount(0), 4},       // the lowest level, cheaper on a tie
        {"balanced", BigAmount(100), BigAmount(2500), 4},    // the next kind is out of reach: no saving
        {"balanced", BigAmount(1260), BigAmount(2500), 4},   // room above the reserve
        {"balanced", BigAmount(1255), BigAmount(2500), -1},  // saving for the next kind
        {"units", BigAmount(100), BigAmount(2500), 0},
        {"power", BigAmount(100), BigAmount(2500), 1},  // the earlier of two equal prices
        {"health", BigAmount(100), BigAmount(2500), 2},
        {"speed", BigAmount(100), BigAmount(2500), 3},
    };
    for (const Case& c : cases) {
        auto strategy = SimStrategy::Create(c.Name);
        ASSERT_TRUE(strategy) << c.Name;
        EXPECT_EQ(strategy->Choose(offers, c.Gold, c.NewKindCost), c.Expected)
            << c.Name << " " << c.Gold.ToDouble();
    }
    // A new kind that is affordable goes first for the mixed strategies only.
    std::vector<SimPurchase> withKind = offers;
    withKind.push_back({Path::NewKind, -1, BigAmount(25), 1});
    EXPECT_EQ(SimStrategy::Create("greedy")->Choose(withKind, BigAmount(100), BigAmount(25)), 5);
    EXPECT_EQ(SimStrategy::Create("balanced")->Choose(withKind, BigAmount(100), BigAmount(25)), 5);
    EXPECT_EQ(SimStrategy::Create("units")->Choose(withKind, BigAmount(100), BigAmount(25)), 0);
    EXPECT_FALSE(SimStrategy::Create("nope"));
    for (const std::string& name : SimStrategy::Names()) EXPECT_TRUE(SimStrategy::Create(name)) << name;
}

TEST(SimReportTest, NumbersAndSummary) {
    // Whole numbers have no decimals, fractions are rounded to two places with trailing zeros
    // dropped, and very large amounts use an exponent. The last amount lies beyond the range of a
    // double, so it cannot be formatted through one.
    const std::pair<BigAmount, const char*> numbers[] = {
        {BigAmount(0), "0"},
        {BigAmount(9), "9"},
        {BigAmount(11.6), "11.6"},
        {BigAmount(1234.567), "1234.57"},
        {BigAmount::FromMantissaExponent(2.5, 21), "2.500000e+21"},
        {BigAmount::FromMantissaExponent(1.0, 400), "1.000000e+400"},
    };
    for (const auto& [amount, text] : numbers) EXPECT_EQ(SimReport::Number(amount), text);

    std::vector<SimRunRecord> runs(3);
    for (int i = 0; i < 3; ++i) {
        runs[i].Run = i + 1;
        // Gives levels 8, 19 and 30, whose mean is the 19.00 looked for below.
        runs[i].LevelReached = 8 + 11 * i;
        runs[i].Crowns = BigAmount(40 * (i + 1));
        runs[i].Seconds = 100;
    }
    runs[2].LevelReached = 30;
    runs[2].EpisodeCompleted = true;
    std::ostringstream out;
    // Three runs of 100 simulated seconds over 2 wall seconds give the expected rate of 150.
    SimReport::WriteSummary(out, runs, "greedy", 5, 2.0);
    const std::string text = out.str();
    EXPECT_NE(text.find("3 run(s), strategy greedy, seed 5"), std::string::npos) << text;
    EXPECT_NE(text.find("first run reached level 8 of episode 1"), std::string::npos) << text;
    EXPECT_NE(text.find("episode first completed in run 3"), std::string::npos) << text;
    EXPECT_NE(text.find("mean level reached: 19.00"), std::string::npos) << text;
    EXPECT_NE(text.find("simulated seconds per wall second: 150.0"), std::string::npos) << text;

    std::ostringstream svg;
    SimPlot::WriteSvg(svg, runs, "A <title> & more");
    const std::string picture = svg.str();
    EXPECT_EQ(XmlFault(picture), "") << picture;
    // One circle per run, joined by a single line.
    EXPECT_EQ(Count(picture, "<circle"), 3u);
    EXPECT_EQ(Count(picture, "<polyline"), 1u);
    EXPECT_NE(picture.find("A &lt;title&gt; &amp; more"), std::string::npos);
    std::ostringstream empty;
    // Without runs there is no range to scale by, and the result must still be a well-formed
    // document.
    SimPlot::WriteSvg(empty, {}, "none");
    EXPECT_EQ(XmlFault(empty.str()), "");
}

TEST_F(SimTest, EpisodesAndDamageSharesAreSummedPerProfile) {
    // One profile: episode 1 completed in its third run (with the Archer joining in the second), then
    // two runs in episode 2 without completing it.
    std::vector<SimRunRecord> runs(5);
    for (int i = 0; i < 5; ++i) {
        runs[i].Run = i + 1;
        runs[i].Sequence = 1;
        runs[i].Episode = i < 3 ? 1 : 2;
        runs[i].LevelReached = 10 + i;
        runs[i].SetKinds({"Warrior", "Archer", "Blade", "Wizard", "Healer"});
        runs[i].Fielded[0] = true;
        runs[i].Damage[0] = 300;
    }
    runs[1].Fielded[1] = true;
    runs[1].Damage[1] = 100;
    runs[2].EpisodeCompleted = true;
    EXPECT_DOUBLE_EQ(runs[1].DamageShare(0), 0.75);
    EXPECT_DOUBLE_EQ(runs[1].DamageShare(1), 0.25);
    EXPECT_DOUBLE_EQ(SimRunRecord{}.DamageShare(0), 0.0) << "no damage, no share";

    std::ostringstream out;
    SimReport::WriteSummary(out, runs, "greedy", 1, -1);
    const std::string text = out.str();
    EXPECT_NE(text.find("damage% 75/25/-/-/-"), std::string::npos) << text;
    EXPECT_NE(text.find("runs per episode  E1:3  E2: not completed after 2"), std::string::npos) << text;
    EXPECT_NE(text.find("kinds fielded by the end of episode 1: 2"), std::string::npos) << text;
    EXPECT_NE(text.find("profile 1: an army of two kinds first in run 2, of three in never"),
              std::string::npos)
        << text;

    std::ostringstream svg;
    SimPlot::WriteDamageSvg(svg, runs, "shares & <kinds>");
    const std::string picture = svg.str();
    EXPECT_EQ(XmlFault(picture), "") << picture;
    EXPECT_EQ(Count(picture, "<title>run "), 6u) << "one bar piece per kind that dealt damage";
    std::ostringstream empty;
    SimPlot::WriteDamageSvg(empty, {}, "none");
    EXPECT_EQ(XmlFault(empty.str()), "");
}

TEST_F(SimTest, PlayedRunRecordsTheDamageOfTheKindsItFielded) {
    SimRunner runner(Tiny(3));
    std::string error;
    ASSERT_TRUE(runner.Run(&error)) << error;
    ASSERT_EQ(runner.Runs().size(), 1u);
    const SimRunRecord& run = runner.Runs().front();
    ASSERT_EQ(run.KindCount(), 5) << "one entry per player kind of the catalogue";
    EXPECT_EQ(run.KindNames[4], "Healer");
    EXPECT_TRUE(run.Fielded[0]) << "every run starts with the Warrior";
    EXPECT_GT(run.Damage[0], 0.0);
    // Two levels are too few to earn a second kind, but the first battle's lesson gives one of its
    // gift kinds after the first clear, and the bot takes it as a new player does.
    const std::vector<int>& gift = FirstBattleTutorial::CurrentSettings().GiftKinds;
    int others = 0;
    for (int kind = 1; kind < run.KindCount(); ++kind) {
        if (!run.Fielded[static_cast<size_t>(kind)]) continue;
        ++others;
        EXPECT_NE(std::find(gift.begin(), gift.end(), kind), gift.end()) << kind;
    }
    EXPECT_EQ(others, 1);
    EXPECT_LT(run.DamageShare(0), 1.0);
}

// Nobody watches a simulated battle, so its characters carry no health labels; once the runner is
// gone, a battle has them again.
TEST_F(SimTest, SimulatedBattlesCarryNoHealthLabels) {
    {
        // The runner lives in an inner block because labels are expected back only after it has
        // been destroyed.
        SimRunner runner(Tiny(5));
        int spawned = 0;
        size_t labels = 0;
        // Raised after the layer has given the character its label, when it keeps labels.
        Subscription watch = Character::CharacterSpawned.Subscribe([&](Character*) {
            ++spawned;
            const GameController* game = GameController::Instance;
            // A character can spawn before the gameplay UI is there, so each link is tested. The
            // highest count is kept, since labels that came and went would be missed by a look at
            // the end.
            if (game && game->GameplayUI && game->GameplayUI->HPParentUI)
                labels = std::max(labels, game->GameplayUI->HPParentUI->LabelCount());
        });
        std::string error;
        ASSERT_TRUE(runner.Run(&error)) << error;
        // Enough characters must have spawned, or a label count of zero would prove nothing.
        EXPECT_GT(spawned, 10);
        EXPECT_EQ(labels, 0u);
    }
    EXPECT_TRUE(HpParentUI::AreLabelsKept());
}

TEST_F(SimTest, EventsFollowTheEpisodeTheCarriedProfileHasCompleted) {
    SimOptions o = Tiny(2);
    o.MaxLevels = 1;
    o.Event = "boss";
    o.EventAfterEpisode = 1;
    o.ProfileRuns = 3;
    o.Runs = 3;
    SimRunner runner(o);
    std::string error;
    // The profile is started by hand and the runs are played one by one, so that the user can be
    // changed between them.
    ASSERT_TRUE(runner.StartProfile(&error)) << error;
    UserController* user = ControllerManager::Instance->UserController;

    const SimRunRecord first = runner.PlayRun(1, 1);
    EXPECT_EQ(first.EventTier, 0) << "episode 1 is not completed yet: a default run";
    EXPECT_EQ(first.EventLevel, 0);
    EXPECT_EQ(user->GetTicket(), 0);

    // What completing episode 1 leaves in the profile.
    user->SetHighestEpisode(2);
    user->SetCurrentEpisode(2);
    const SimRunRecord second = runner.PlayRun(2, 1);
    EXPECT_EQ(second.EventTier, 1) << "the free join of a new occurrence starts at tier 1";
    EXPECT_EQ(second.Episode, 2);
    EXPECT_GE(second.EventLevel, 1);
    EXPECT_EQ(GameController::GameType, GameType::EventBoss);
    EXPECT_FALSE(user->HasEventBossFreeJoin());
    // The free join is used up, so this run has to buy a ticket. Tier 1 shows that the run took
    // place, and the empty ticket count that the purchase was spent.
    const SimRunRecord third = runner.PlayRun(3, 1);
    EXPECT_EQ(third.EventTier, 1);
    EXPECT_EQ(user->GetTicket(), 0) << "the ticket bought for the run was spent on it";

    std::ostringstream out;
    SimReport::WriteSummary(out, runner.Runs(), "greedy", 2, -1);
    const std::string text = out.str();
    EXPECT_NE(text.find("runs per episode  E1: not completed after 1"), std::string::npos)
        << "event runs do not count as runs of an episode\n"
        << text;
    EXPECT_NE(text.find("event runs from run 2 (episode 2), tier:level reached: 1:" +
                        std::to_string(second.EventLevel) + " 1:" + std::to_string(third.EventLevel)),
              std::string::npos)
        << text;

    // Events after an episode need an event to play and a profile to carry.
    for (auto [event, profileRuns] : {std::pair{"", 3}, std::pair{"dungeon", 1}}) {
        SimOptions bad = o;
        bad.Event = event;
        bad.ProfileRuns = profileRuns;
        EXPECT_FALSE(SimRunner(bad).Run(&error)) << event << " " << profileRuns;
    }
}

TEST_F(SimTest, EndAdvertPaysTheRunsDoubleOnceUnlessSwitchedOff) {
    // The same seeded run with the end screen's advert watched and not: the battle is the same, the
    // advert pays the run's crowns (default run) or potions (event run) exactly once more.
    for (const char* event : {"", "dungeon"}) {
        // Position 0 holds the gain without the advert and position 1 the gain with it, so the two
        // can be compared after both runs.
        BigAmount gain[2];
        for (const bool watch : {true, false}) {
            SCOPED_TRACE(std::string(event) + (watch ? " watched" : " switched off"));
            SimOptions o = Tiny(4);
            o.MaxLevels = 1;
            o.Runs = 2;
            o.ProfileRuns = 2;
            o.Event = event;
            // With the shops switched off nothing is spent between the two balance readings, so
            // the difference is exactly what the run paid.
            o.Workshop = o.Cards = o.Potions = false;
            o.WatchEndAdverts = watch;
            SimRunner runner(o);
            std::string error;
            ASSERT_TRUE(runner.StartProfile(&error)) << error;
            UserController* user = ControllerManager::Instance->UserController;
            const bool isEvent = *event != '\0';
            const BigAmount before = isEvent ? user->GetPotion() : user->GetCrown();
            const SimRunRecord run = runner.PlayRun(1, 1);
            gain[watch ? 1 : 0] = (isEvent ? user->GetPotion() : user->GetCrown()) - before;
            EXPECT_EQ(run.EndAdvertOffered, watch) << "a loaded rewarded video by the run's end";
            EXPECT_EQ(run.EndAdvertDoubled, watch);
            if (!isEvent) {
                // Compared as formatted text, so that tiny rounding differences in the amounts do
                // not matter.
                EXPECT_EQ(SimReport::Number(gain[watch ? 1 : 0]),
                          SimReport::Number(run.Crowns * BigAmount(watch ? 2 : 1)));
            }
            const std::vector<std::string> lines = Lines(Csv(runner));
            // A header and one level: two runs are allowed by the options, but only one is played
            // here.
            ASSERT_EQ(lines.size(), 2u);
            // The last column tells whether the advert doubled the reward.
            EXPECT_EQ(lines[1].substr(lines[1].rfind(',') + 1), watch ? "1" : "0") << lines[1];

            std::ostringstream out;
            SimReport::WriteSummary(out, runner.Runs(), "greedy", 4, -1);
            // Tests both directions at once: the line must be present when the advert was watched
            // and absent when it was not.
            EXPECT_EQ(out.str().find("end adverts: offered after 1 run(s), double paid after 1") !=
                          std::string::npos,
                      watch)
                << out.str();
        }
        EXPECT_GT(gain[0].ToDouble(), 0.0) << "the run earned something to double";
        EXPECT_EQ(SimReport::Number(gain[1]), SimReport::Number(gain[0] * BigAmount(2)));
    }
}
