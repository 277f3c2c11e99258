// velmora-server: the game's backend (purchase verification, episode reports, currency conversion,
// remote configuration, analytics batches and the live-operations page).

#include <pthread.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/common/Flags.h"
#include "platform/net/UrlText.h"
#include "server/BackendService.h"
#include "server/ClientAddress.h"
#include "server/DatabaseBackup.h"
#include "server/ReceiptVerifier.h"
#include "server/ServerClock.h"
#include "server/ServerSettings.h"
#include "server/Storage.h"
#include "server/StorageError.h"
#include "server/VelmoraServer.h"

namespace {

namespace fs = std::filesystem;

// Starts the backend server and keeps it running until a signal stops it. Settings are layered:
// the settings file first, then the flags that were given, then fallbacks for what is still empty.
// From the result come the receipt verifier, the storage, the service on top of both, and the
// server that answers requests through the service. Signals must be blocked before the first
// thread starts, and the port is bound before the address is announced. A separate thread waits
// for a stop signal while the calling thread serves.
std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset. XDG_DATA_HOME=/srv/state gives
    // /srv/state/velmora-server; without it, HOME=/srv/app gives
    // /srv/app/.local/share/velmora-server.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/velmora-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/velmora-server";
    // With neither variable the folder is relative, so it depends on the working directory.
    return "velmora-server-data";
}

// Answers false when the file cannot be opened, and then leaves `out` untouched. An empty file is
// a success with an empty `out`, so callers that need content must check for it.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

int Serve(int argc, char** argv) {
    // SIGTERM and SIGINT are taken by one thread that stops the server. They are blocked before any
    // thread starts (the storage's writer, the request pool), so every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGUSR1);  // wakes the signal thread when serving ends by itself
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string settingsFile, assetDir;
    std::string listen, dataDir, database, publicKey, tokenFile, rates, accessLog;
    int port = -1, threads = 0;
    std::uint64_t maxBody = 0;
    std::vector<std::string> origins;
    // Every flag, one statement each; its range or kind is checked before anything runs. Each one given
    // overrides the settings file.
    Flags flags("velmora-server", "velmora-server: the backend of Velmora");
    flags.File("--settings", settingsFile,
               "Settings file (default: settings/server.json of the design data)");
    flags.Folder("--assets", assetDir,
                 "Folder of the design data, where settings/server.json is (default: found next to the "
                 "executable, then in the installed share folder, then in the source tree)");
    flags.Text("--listen", listen, "Address to listen on (default 127.0.0.1)")
        ->check(CLI::Validator([](std::string& address) { return UrlText::HostNameProblem(address); },
                               "ADDRESS"));
    flags.Number("--port", port, 0, 65535,
                 "Port to listen on; 0: any free port, printed at start (default 8080)");
    flags
        .Text("--data-dir", dataDir,
              "Folder of the server's state, the SQLite file among it; created if missing (default: "
              "$XDG_DATA_HOME/velmora-server, else ~/.local/share/velmora-server)")
        ->type_name("DIR");
    flags.Text("--database", database,
               "sqlite:PATH, or a postgresql:// URL (default: velmora-server.sqlite in --data-dir)");
    std::string replica;
    flags.Text("--replica-database", replica,
               "A postgresql:// URL of a streaming replica for the live-operations reads (default none)");
    flags.File("--store-public-key", publicKey, "The store's public key (PEM) that signs receipts");
    flags.App()
        .add_option(
            "--allowed-origin", origins,
            "An origin browsers may call from, such as https://ops.example (repeatable; default none)")
        ->type_name("URL");
    std::vector<std::string> trustedProxies;
    flags.App()
        .add_option("--trusted-proxy", trustedProxies,
                    "Address or block (10.0.0.0/8) of a reverse proxy in front, whose X-Forwarded-For and "
                    "X-Real-IP name the client (repeatable; default none: the connection's address counts)")
        ->type_name("ADDRESS")
        ->check(CLI::Validator(
            [](std::string& entry) {
                ProxyTrust trust;
                return trust.Add(entry);
            },
            "ADDRESS"));
    flags.File("--operator-token-file", tokenFile, "File holding the operator's bearer token");
    flags.Number("--max-body-bytes", maxBody, 256, std::uint64_t{64} << 20,
                 "Largest request body accepted (default 65536)");
    flags.Number("--threads", threads, 1, 256,
                 "Request threads, also the clients served at once (default 32)");
    int queued = -1, keepAliveCount = 0, keepAliveSeconds = 0;
    flags.Number("--keep-alive-max-count", keepAliveCount, 1, 1000000,
                 "Requests one connection may carry before it is closed (default 100)");
    flags.Number("--keep-alive-timeout", keepAliveSeconds, 1, 3600,
                 "Seconds an idle kept-alive connection is held (default 2); behind a proxy, longer than the "
                 "proxy's own, so that the proxy is the one that closes them");
    flags.Number("--queued-connections", queued, 0, 65536,
                 "Connections that may wait for a request thread; past them: 503 (default 0)");
    flags.File("--rates", rates, "Currency rates file to load at start");
    flags.OutputFile("--access-log", accessLog, "Access log file (default: standard output)");
    std::string backupFile, restoreFile;
    flags.OutputFile("--backup", backupFile,
                     "Write a backup of the database to this file and exit; safe while servers run (SQLite's "
                     "online backup, or pg_dump's custom format)");
    flags.File("--restore", restoreFile,
               "Replace the database with this backup and exit (stop the servers first; pg_restore for "
               "PostgreSQL)");
    std::string webRoot;
    flags.Folder("--web-root", webRoot,
                 "Folder of the web build (scripts/web makes build/web/site) to serve under /play/, so a "
                 "browser plays the game from this server and reaches the backend from the same origin");
    if (int code = flags.Parse(argc, argv); code != Flags::RUN) return code;
    if (settingsFile.empty()) {
        if (assetDir.empty()) assetDir = flags.FindAssets();
        if (assetDir.empty()) return 1;
        settingsFile = assetDir + "/settings/server.json";
    }

    auto log = spdlog::stderr_color_mt("velmora-server");
    spdlog::set_default_logger(log);

    ServerSettings settings;
    if (std::string error = settings.LoadFile(settingsFile); !error.empty()) {
        spdlog::critical("{}", error);
        return 2;
    }
    if (!listen.empty()) settings.Listen = listen;
    if (port >= 0) settings.Port = port;
    if (!dataDir.empty()) settings.DataDir = dataDir;
    if (!database.empty()) settings.Database = database;
    if (!replica.empty()) settings.ReplicaDatabase = replica;
    if (!publicKey.empty()) settings.StorePublicKeyFile = publicKey;
    if (!origins.empty()) settings.AllowedOrigins = origins;
    if (!trustedProxies.empty()) settings.TrustedProxies = trustedProxies;
    if (maxBody > 0) settings.MaxBodyBytes = static_cast<std::size_t>(maxBody);
    if (threads > 0) settings.Threads = threads;
    if (queued >= 0) settings.QueuedConnections = queued;
    if (keepAliveCount > 0) settings.KeepAliveMaxCount = keepAliveCount;
    if (keepAliveSeconds > 0) settings.KeepAliveTimeoutSeconds = keepAliveSeconds;
    if (!rates.empty()) settings.RatesFile = rates;
    if (!accessLog.empty()) settings.AccessLog = accessLog;
    if (!webRoot.empty()) settings.WebRoot = webRoot;
    if (settings.DataDir.empty()) settings.DataDir = DefaultDataDir();
    if (const char* env = std::getenv("VELMORA_OPERATOR_TOKEN"); env && *env) settings.OperatorToken = env;
    if (!tokenFile.empty()) {
        std::string token;
        if (!ReadFile(tokenFile, token)) {
            spdlog::critical("cannot read {}", tokenFile);
            return 2;
        }
        while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' '))
            token.pop_back();
        settings.OperatorToken = token;
    }
    std::error_code ec;
    fs::create_directories(settings.DataDir, ec);
    if (ec) {
        spdlog::critical("cannot create the data folder {}: {}", settings.DataDir, ec.message());
        return 2;
    }

    if (!backupFile.empty() || !restoreFile.empty()) {
        const bool backup = !backupFile.empty();
        const std::string error = backup ? DatabaseBackup::Backup(settings, backupFile)
                                         : DatabaseBackup::Restore(settings, restoreFile);
        if (!error.empty()) {
            spdlog::critical("{}: {}", backup ? "backup" : "restore", error);
            return 1;
        }
        std::cout << (backup ? "backup written to " + backupFile : "database restored from " + restoreFile)
                  << std::endl;
        return 0;
    }

    ReceiptVerifier verifier;
    verifier.SetStoreName(settings.StoreName);
    if (!settings.StorePublicKeyFile.empty()) {
        std::string pem;
        std::string error = ReadFile(settings.StorePublicKeyFile, pem) ? verifier.LoadPublicKeyPem(pem)
                                                                       : "cannot read the file";
        if (!error.empty()) {
            spdlog::critical("store public key {}: {}", settings.StorePublicKeyFile, error);
            return 2;
        }
    } else {
        spdlog::warn("no store public key set (--store-public-key): purchases cannot be verified");
    }
    if (settings.OperatorToken.empty()) {
        spdlog::warn("no operator token set: publishing configuration and loading rates are refused");
    }

    std::unique_ptr<Storage> storage = Storage::FromSettings(settings);
    BackendService service(settings, *storage, verifier);
    try {
        storage->Ping();
        spdlog::info("database {} ready, schema version {}", storage->Kind(), storage->SchemaVersion());
        service.PruneAnalytics(ServerClock::NowMs());
    } catch (const StorageError& e) {
        spdlog::warn("database {} not reachable yet ({}); requests answer 503 until it is", storage->Kind(),
                     e.what());
    }
    if (!settings.RatesFile.empty()) {
        std::string text;
        if (!ReadFile(settings.RatesFile, text)) {
            spdlog::critical("cannot read the rates file {}", settings.RatesFile);
            return 2;
        }
        try {
            if (std::string error = service.LoadRatesText(text); !error.empty()) {
                spdlog::critical("rates file {}: {}", settings.RatesFile, error);
                return 2;
            }
        } catch (const StorageError& e) {
            spdlog::warn("rates not loaded, the database is unavailable: {}", e.what());
        }
    }

    VelmoraServer server(service);
    const int bound = server.Bind();
    if (bound < 0) {
        spdlog::critical("cannot listen on {}:{}", settings.Listen, settings.Port);
        return 1;
    }
    std::atomic<bool> runReturned{false};
    std::thread signalThread([&server, &runReturned, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (!runReturned) spdlog::info("stopping: requests in flight finish first");
        // A signal that lands before the server has started listening must still stop it.
        while (!runReturned) {
            server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::cout << "velmora-server listening on http://" << settings.Listen << ":" << bound << std::endl;
    spdlog::info("listening on {}:{} with {} ({} threads)", settings.Listen, bound, storage->Kind(),
                 settings.Threads);

    const bool served = server.Run();
    runReturned = true;
    // Run() also returns when listening fails: wake the signal thread so it can be joined.
    pthread_kill(signalThread.native_handle(), SIGUSR1);
    signalThread.join();
    spdlog::info("stopped");
    return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Serve(argc, argv);
    } catch (const std::exception& e) {
        // A setting that cannot be used (an access log that cannot be opened, a folder that cannot be read).
        std::cerr << "velmora-server: " << e.what() << std::endl;
        return 2;
    }
}
