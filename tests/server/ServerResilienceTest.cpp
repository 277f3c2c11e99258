// The server keeps running when its database does not: 503 while it is down, bad input still a 400,
// and a connection lost under it is replaced. The executable itself stops on SIGTERM only after the
// request in flight has been answered.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <fstream>

#include "ServerTestSupport.h"

extern char** environ;

using namespace servertest;

TEST(ServerResilienceTest, ADatabaseThatIsDownAnswers503AndTheServerKeepsServing) {
    TempDir dir;
    ServerSettings s = TestSettings(dir.Path);
    s.Database = "postgresql://velmora@127.0.0.1:1/velmora";
    TestServer server(s);
    for (int round = 0; round < 3; ++round) {
        auto verify =
            server.Post("/verifyInAppPurchase", VerifyBody("GPA.1", SignedReceipt("GPA.1", "velmora.gem1")));
        ASSERT_TRUE(verify);
        EXPECT_EQ(verify->status, 503);
        EXPECT_EQ(Json::parse(verify->body)["Code"], 503);
        auto episode = server.Post("/updateEpisode", EpisodeBody("1", true, true));
        ASSERT_TRUE(episode);
        EXPECT_EQ(episode->status, 503);
        EXPECT_EQ(Json::parse(episode->body)["success"], false);
        EXPECT_EQ(server.Get("/health")->status, 503);
        EXPECT_EQ(server.Get("/api/liveops")->status, 503);
        EXPECT_EQ(server.Get("/")->status, 503);
        // Input that is bad is still said to be bad: the database is not needed to refuse it.
        EXPECT_EQ(server.Post("/updateEpisode", "nope")->status, 400);
    }
}

TEST(ServerResilienceTest, ALostPostgresConnectionIsReplaced) {
    VELMORA_REQUIRE_BACKEND(Backend::Postgres);
    TempDir dir;
    BackendSetup setup(Backend::Postgres, dir.Path);
    // Named after its schema, so only this test's connections are cut (others run in parallel).
    setup.Settings.Database += "&application_name=" + setup.Schema->Name;
    TestServer server(setup.Settings);
    ASSERT_EQ(server.Post("/updateEpisode", EpisodeBody("1", true, true))->status, 200);
    // Cut every connection of this test's server, as a database restart would.
    ASSERT_TRUE(PostgresSchema::Run(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" +
        setup.Schema->Name + "'"));
    int ok = 0;
    for (int attempt = 0; attempt < 4 && ok == 0; ++attempt) {
        auto r = server.Post("/updateEpisode", EpisodeBody("1", false, true));
        ASSERT_TRUE(r);
        ASSERT_TRUE(r->status == 200 || r->status == 503) << r->status;
        if (r->status == 200) ++ok;
    }
    EXPECT_EQ(ok, 1);
    Json live = Json::parse(server.Get("/api/liveops")->body);
    EXPECT_GE(live["episodes"][0]["versions"][0]["reports"].get<int>(), 2);
}

TEST(ServerResilienceTest, AStoreThatComesBackIsUsedWithoutARestart) {
    TempDir dir;
    ServerSettings s = TestSettings(dir.Path);
    // The database's folder cannot be made while a plain file stands in its place.
    const std::string blocker = dir.Path + "/db";
    std::ofstream(blocker) << "in the way";
    s.Database = "sqlite:" + blocker + "/velmora-server.sqlite";
    TestServer server(s);
    EXPECT_EQ(server.Post("/updateEpisode", EpisodeBody("2", true, true))->status, 503);
    EXPECT_EQ(server.Get("/health")->status, 503);

    std::filesystem::remove(blocker);
    int status = 0;
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(s.DatabaseRetryMillis / 2));
        status = server.Post("/updateEpisode", EpisodeBody("2", true, true))->status;
        ASSERT_TRUE(status == 200 || status == 503) << status;
    }
    EXPECT_EQ(status, 200);
    EXPECT_EQ(server.Get("/health")->status, 200);
}

namespace {

// velmora-server started as a process on a free port; its stdout is read for the port.
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& extraArgs) {
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {std::string(VELMORA_BINARY_DIR) + "/velmora-server", "--port", "0"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&Pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        _out = fdopen(out[0], "r");
        char line[512];
        while (Port == 0 && fgets(line, sizeof line, _out)) {
            std::string text(line);
            auto at = text.find("listening on http://127.0.0.1:");
            if (at != std::string::npos) Port = std::atoi(text.c_str() + at + 30);
        }
    }
    ~ServerProcess() {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        if (_out) fclose(_out);
    }
    /// Waits for the process to end and returns its exit status (-1 if it did not exit normally).
    int Wait() {
        int status = 0;
        waitpid(Pid, &status, 0);
        Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t Pid = -1;
    int Port = 0;

private:
    FILE* _out = nullptr;
};

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        ASSERT_GT(n, 0);
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

TEST(ServerProcessTest, StartsOnSqliteAloneAndFinishesTheRequestInFlightOnSigterm) {
    TempDir dir;
    ServerProcess server({"--data-dir", dir.Path, "--access-log", dir.Path + "/access.log"});
    ASSERT_GT(server.Port, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path + "/velmora-server.sqlite"));

    // Half a request is on the wire when SIGTERM arrives; the rest follows after it.
    const std::string body = EpisodeBody("4", true, false);
    const std::string head =
        "POST /updateEpisode HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    int fd = Connect(server.Port);
    ASSERT_GE(fd, 0);
    SendAll(fd, head + body.substr(0, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(kill(server.Pid, SIGTERM), 0);
    // The listening socket closes: new connections are refused while the old one is served.
    for (int i = 0; i < 100; ++i) {
        int probe = Connect(server.Port);
        if (probe < 0) break;
        close(probe);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LT(Connect(server.Port), 0);
    SendAll(fd, body.substr(10));
    std::string reply;
    char buf[1024];
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
    close(fd);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(reply.find("\"success\":true"), std::string::npos) << reply;
    EXPECT_EQ(server.Wait(), 0);

    // The report reached the file: a new server on the same folder shows it.
    ServerSettings s = TestSettings(dir.Path);
    TestServer again(s);
    Json live = Json::parse(again.Get("/api/liveops")->body);
    ASSERT_EQ(live["episodes"].size(), 1u);
    EXPECT_EQ(live["episodes"][0]["episodeId"], "4");
}

TEST(ServerProcessTest, RefusesToStartWithSettingsItCannotUse) {
    TempDir dir;
    const std::string key = dir.Path + "/bad.pem";
    std::ofstream(key) << "-----BEGIN PUBLIC KEY-----\nnot a key\n-----END PUBLIC KEY-----\n";
    const std::string settings = dir.Path + "/settings.json";
    std::ofstream(settings) << R"({"Port": "eighty"})";
    const std::vector<std::vector<std::string>> cases = {
        {"--store-public-key", key},
        {"--access-log", key + "/access.log"},  // its folder would be a file
        {"--settings", settings},
    };
    for (const auto& flags : cases) {
        std::vector<std::string> args = {"--data-dir", dir.Path};
        args.insert(args.end(), flags.begin(), flags.end());
        ServerProcess server(args);
        EXPECT_EQ(server.Port, 0) << flags[0];
        EXPECT_EQ(server.Wait(), 2) << flags[0];
    }
}
