#pragma once
// Shared pieces of the backend's tests: a store key pair and signed receipts, temporary folders, a
// storage per test (SQLite in a temp folder, or PostgreSQL in a fresh schema when VELMORA_TEST_PG_URL
// is set), and a real server on a loopback port.

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "server/BackendService.h"
#include "server/ReceiptVerifier.h"
#include "server/ServerSettings.h"
#include "server/Storage.h"
#include "server/VelmoraServer.h"

namespace servertest {

using Json = nlohmann::json;

/// A folder removed with everything in it when the test ends.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-server-test-XXXXXX").string();
        Path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::string Path;
};

/// An RSA-2048 key pair standing in for the store's.
class StoreKey {
public:
    StoreKey() : _key(EVP_RSA_gen(2048)) {}
    ~StoreKey() { EVP_PKEY_free(_key); }
    StoreKey(const StoreKey&) = delete;
    StoreKey& operator=(const StoreKey&) = delete;

    std::string PublicPem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, _key);
        char* data = nullptr;
        long n = BIO_get_mem_data(bio, &data);
        std::string pem(data, static_cast<std::size_t>(n));
        BIO_free(bio);
        return pem;
    }
    /// Base64 of the RSA PKCS#1 v1.5 SHA-256 signature over `text`.
    std::string Sign(const std::string& text) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        std::size_t len = 0;
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, _key);
        EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(text.data()), text.size());
        std::string sig(len, '\0');
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(text.data()), text.size());
        EVP_MD_CTX_free(ctx);
        sig.resize(len);
        std::string b64(4 * ((len + 2) / 3) + 1, '\0');
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()),
                                reinterpret_cast<const unsigned char*>(sig.data()), static_cast<int>(len));
        b64.resize(static_cast<std::size_t>(n));
        return b64;
    }

    /// One key per test process: making RSA keys is slow under the sanitizers.
    static const StoreKey& Shared() {
        static StoreKey key;
        return key;
    }
    static const StoreKey& Other() {
        static StoreKey key;
        return key;
    }

private:
    EVP_PKEY* _key;
};

/// The inner purchase text of the stand-in store.
inline std::string PurchaseText(const std::string& orderId, const std::string& productId,
                                std::int64_t timeMs = 1'700'000'000'000,
                                const std::string& token = "token-1") {
    Json j;
    j["orderId"] = orderId;
    j["productId"] = productId;
    j["purchaseTime"] = timeMs;
    j["purchaseToken"] = token;
    return j.dump();
}

/// A receipt as the game sends it: the store's outer object with "Subscription" added by the game.
inline std::string Receipt(const std::string& transactionId, const std::string& payload,
                           const std::string& signature) {
    nlohmann::ordered_json j;
    j["Store"] = "VelmoraStandInStore";
    j["TransactionID"] = transactionId;
    j["Payload"] = payload;
    j["Signature"] = signature;
    j["Subscription"] = false;
    return j.dump();
}

inline std::string SignedReceipt(const std::string& transactionId, const std::string& productId,
                                 const StoreKey& key = StoreKey::Shared()) {
    std::string payload = PurchaseText(transactionId, productId);
    return Receipt(transactionId, payload, key.Sign(payload));
}

inline std::string VerifyBody(const std::string& transactionId, const std::string& receipt) {
    nlohmann::ordered_json j;
    j["type"] = "google";
    j["transactionId"] = transactionId;
    j["receipt"] = receipt;
    return j.dump();
}

inline std::string EpisodeBody(const std::string& episode, bool completed, bool firstAttempt,
                               const std::string& version = "1", bool purchased = false) {
    nlohmann::ordered_json j;
    j["episodeId"] = episode;
    j["isCompleted"] = completed;
    j["isPurchased"] = purchased;
    j["isFirstAttempt"] = firstAttempt;
    j["remoteConfigVersion"] = version;
    return j.dump();
}

/// The settings of data/settings/server.json, on a free loopback port, with test values.
inline ServerSettings TestSettings(const std::string& dataDir) {
    ServerSettings s;
    std::string error = s.LoadFile(std::string(VELMORA_SOURCE_DATA_DIR) + "/settings/server.json");
    EXPECT_EQ(error, "");
    s.Listen = "127.0.0.1";
    s.Port = 0;
    s.DataDir = dataDir;
    s.Threads = 4;
    s.OperatorToken = "operator-secret";
    s.AccessLog = dataDir + "/access.log";
    s.DatabaseRetryMillis = 100;
    s.DatabaseConnectTimeoutSeconds = 2;
    return s;
}

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

inline const char* PostgresUrl() {
    const char* url = std::getenv("VELMORA_TEST_PG_URL");
    return (url && *url) ? url : nullptr;
}

/// A fresh PostgreSQL schema for one test (tests run in parallel processes), dropped afterwards.
class PostgresSchema {
public:
    PostgresSchema() {
        static std::atomic<int> counter{0};
        Name = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        Run("DROP SCHEMA IF EXISTS " + Name + " CASCADE; CREATE SCHEMA " + Name);
        std::string base = PostgresUrl();
        Url = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + Name;
    }
    ~PostgresSchema() { Run("DROP SCHEMA IF EXISTS " + Name + " CASCADE"); }
    /// Runs SQL on a connection of its own (test set-up only).
    static bool Run(const std::string& sql) {
        PGconn* c = PQconnectdb(PostgresUrl());
        bool ok = PQstatus(c) == CONNECTION_OK;
        if (ok) {
            PQclear(PQexec(c, "SET client_min_messages TO warning"));
            PGresult* r = PQexec(c, sql.c_str());
            ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
            if (!ok) ADD_FAILURE() << PQerrorMessage(c);
            PQclear(r);
        }
        PQfinish(c);
        return ok;
    }
    std::string Name;
    std::string Url;
};

/// A whole PostgreSQL database of its own (a backup covers a database, not a schema).
class PostgresDatabaseOfItsOwn {
public:
    PostgresDatabaseOfItsOwn() {
        static std::atomic<int> counter{0};
        Name = "db_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        PostgresSchema::Run("DROP DATABASE IF EXISTS " + Name);
        PostgresSchema::Run("CREATE DATABASE " + Name);
        const std::string base = PostgresUrl();
        const std::size_t slash = base.rfind('/', base.find('?'));
        const std::size_t end = base.find('?');
        Url = base.substr(0, slash + 1) + Name + (end == std::string::npos ? "" : base.substr(end));
    }
    ~PostgresDatabaseOfItsOwn() { PostgresSchema::Run("DROP DATABASE IF EXISTS " + Name + " WITH (FORCE)"); }
    std::string Name;
    std::string Url;
};

/// Skips the current test when it needs PostgreSQL and none is configured.
#define VELMORA_REQUIRE_BACKEND(backend)                                                              \
    do {                                                                                              \
        if ((backend) == ::servertest::Backend::Postgres && ::servertest::PostgresUrl() == nullptr) { \
            GTEST_SKIP() << "VELMORA_TEST_PG_URL is not set: run scripts/pg-test-cluster.sh";         \
        }                                                                                             \
    } while (0)

/// Settings for `backend` in `dir` (a PostgreSQL schema is made when needed).
class BackendSetup {
public:
    BackendSetup(Backend backend, const std::string& dir) : Settings(TestSettings(dir)) {
        if (backend == Backend::Postgres) {
            Schema = std::make_unique<PostgresSchema>();
            Settings.Database = Schema->Url;
        }
    }
    ServerSettings Settings;
    std::unique_ptr<PostgresSchema> Schema;
};

/// A real velmora server in this process on 127.0.0.1 and a free port.
class TestServer {
public:
    explicit TestServer(ServerSettings settings) {
        Verifier.SetStoreName(settings.StoreName);
        EXPECT_EQ(Verifier.LoadPublicKeyPem(StoreKey::Shared().PublicPem()), "");
        Store = Storage::FromSettings(settings);
        Service = std::make_unique<BackendService>(settings, *Store, Verifier);
        Http = std::make_unique<VelmoraServer>(*Service);
        Port = Http->Bind();
        EXPECT_GT(Port, 0);
        _thread = std::thread([this] { Http->Run(); });
        while (!Http->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        Http->Stop();
        _thread.join();
    }
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", Port);
        c.set_read_timeout(20, 0);
        return c;
    }
    httplib::Result Post(const std::string& path, const std::string& body,
                         const std::string& token = "") const {
        httplib::Client c = Client();
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        return c.Post(path.c_str(), headers, body, "application/json; charset=UTF-8");
    }
    httplib::Result Get(const std::string& path) const { return Client().Get(path.c_str()); }

    ReceiptVerifier Verifier;
    std::unique_ptr<Storage> Store;
    std::unique_ptr<BackendService> Service;
    std::unique_ptr<VelmoraServer> Http;
    int Port = 0;

private:
    std::thread _thread;
};

}  // namespace servertest
