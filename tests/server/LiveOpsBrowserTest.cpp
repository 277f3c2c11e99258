// The live-operations page in a real browser: headless Chromium loads it from a server with seeded
// reports, purchases and events; the rendered text must show the rates and revenue, and a screenshot
// is kept in the build folder (liveops.png) for a look.

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "ServerTestSupport.h"

using namespace servertest;

namespace {

constexpr const char* CHROMIUM = "/usr/bin/chromium";

// Runs the browser through the shell and returns what it printed, or an empty string if the pipe
// cannot be opened. The arguments go into the command unquoted, so callers pass text the shell can
// take as it stands. Error output is dropped to keep it out of the page text.
std::string RunChromium(const std::string& profile, const std::string& args) {
    // Chromium refuses to start as root with its sandbox on, hence the extra switch for user id 0.
    std::string cmd = std::string(CHROMIUM) +
                      " --headless --disable-gpu --no-first-run --disable-background-networking"
                      " --disable-component-update --disable-sync --hide-scrollbars --user-data-dir='" +
                      profile + "'" + (geteuid() == 0 ? " --no-sandbox" : "") + " " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    // Waits for the browser to exit, so a screenshot it was asked for is written before this
    // returns.
    pclose(p);
    return out;
}

// The ASSERT macros need a function returning void, and a failure leaves Seed but not the test
// that called it.
void Seed(const TestServer& server) {
    struct Report {
        const char* Episode;
        bool Completed, First;
        const char* Version;
    };
    // Episode 1 on version 1: 3 reports, 2 completed (66.7%), first attempts 2 of which 1 completed (50.0%).
    const Report reports[] = {{"1", true, true, "1"},  {"1", false, true, "1"}, {"1", true, false, "1"},
                              {"1", true, true, "2"},  {"1", true, true, "2"},  {"2", false, true, "2"},
                              {"2", true, false, "2"}, {"2", true, true, "2"},  {"3", false, true, "2"}};
    for (const Report& r : reports) {
        ASSERT_EQ(
            server.Post("/updateEpisode", EpisodeBody(r.Episode, r.Completed, r.First, r.Version))->status,
            200);
    }
    const char* products[] = {"velmora.epicpack", "velmora.gem1", "velmora.gem1", "velmora.gem3",
                              "velmora.starterpack"};
    int n = 0;
    for (const char* p : products) {
        // The number keeps the ids apart; a repeated id would be refused as already verified, and
        // gem1 is bought twice.
        const std::string id = "GPA.seed." + std::to_string(n++);
        auto r = server.Post("/verifyInAppPurchase", VerifyBody(id, SignedReceipt(id, p)));
        // A refused purchase also answers HTTP 200, so the Code in the body is what counts.
        ASSERT_EQ(Json::parse(r->body)["Code"], 200) << r->body;
    }
    const std::int64_t now = std::time(nullptr);
    Json events = Json::array();
    // Day 0 is six days ago and day 6 is today. Each day has day * 3 + 1 events, so 1, 4, 7 and so
    // on up to 19.
    for (int day = 0; day < 7; ++day) {
        for (int i = 0; i <= day * 3; ++i)
            events.push_back({{"name", "run_start"}, {"time", now - (6 - day) * 86400}});
    }
    // A name made of markup shows whether the page escapes what it prints.
    events.push_back({{"name", "<script>alert(1)</script>"}, {"time", now}});
    ASSERT_EQ(server.Post("/analytics", events.dump())->status, 200);
    ASSERT_EQ(server.Post("/config", R"({"values":{"EPISODE_LEVELS":"30"}})", "operator-secret")->status,
              200);
}

}  // namespace

TEST(LiveOpsBrowserTest, ChromiumShowsTheSeededRatesAndPurchases) {
    if (access(CHROMIUM, X_OK) != 0) GTEST_SKIP() << "chromium is not installed (apt-get install chromium)";
    TempDir dir;
    TestServer server(TestSettings(dir.Path));
    Seed(server);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port) + "/";

    const std::string dom = RunChromium(dir.Path + "/profile-dom", "--dump-dom " + url);
    ASSERT_NE(dom.find("Velmora live operations"), std::string::npos) << dom.substr(0, 500);
    const char* expected[] = {
        "Episodes: completion by configuration version",
        "<td>1</td><td>1</td><td>3</td><td>2</td><td>66.7%</td><td>2</td><td>50.0%</td>",
        "<td>1</td><td>2</td><td>2</td><td>2</td><td>100.0%</td>",
        "<td>3</td><td>2</td><td>1</td><td>0</td><td>0.0%</td>",
        "<td>velmora.epicpack</td><td>1</td><td>9.99 USD</td>",
        "<td>velmora.gem1</td><td>2</td><td>1.98 USD</td>",
        "<th>Total</th><th>5</th><th>17.95 USD</th>",
        "version 2</b>",
        "id=\"episode-chart\"",
        "id=\"revenue-chart\"",
        "id=\"event-chart\"",
        "&lt;script&gt;alert(1)&lt;/script&gt; 1",
    };
    for (const char* text : expected) EXPECT_NE(dom.find(text), std::string::npos) << text;
    // The page runs nothing: the hostile event name stayed text.
    EXPECT_EQ(dom.find("<script"), std::string::npos);

    const std::string shot = std::string(VELMORA_BINARY_DIR) + "/liveops.png";
    std::remove(shot.c_str());
    RunChromium(dir.Path + "/profile-shot", "--window-size=1100,1500 --screenshot=" + shot + " " + url);
    std::error_code ec;
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot, ec), 20'000u);
}
