#pragma once
// Everything velmora-server can be told: read from data/settings/server.json (or another file), then
// overridden by flags. The products and their prices come from the game's product catalogue (the
// settings name its file), for verification and the revenue view.

#include <cstdint>
#include <string>
#include <vector>

/// A product the store sells, with the price the revenue view counts it at.
struct ServerProduct {
    std::string Id;
    std::int64_t PriceCents = 0;
    std::string Currency;
};

struct ServerSettings {
    std::string Listen;
    int Port = 0;
    std::string DataDir;
    /// Empty or "sqlite:" for the SQLite file under DataDir, "sqlite:PATH" for another file,
    /// "postgresql://..." for PostgreSQL.
    std::string Database;
    std::string StorePublicKeyFile;
    std::string StoreName;
    std::vector<std::string> AllowedOrigins;
    /// Bearer token of the operator requests (publishing configuration, loading rates); empty: refused.
    std::string OperatorToken;
    std::size_t MaxBodyBytes = 0;
    std::size_t MaxEventsPerBatch = 0;
    /// Request threads. cpp-httplib gives each open connection a thread while it lives, so this is
    /// also how many clients are served at once; idle kept-alive connections go after the timeout.
    int Threads = 0;
    int KeepAliveMaxCount = 0;
    int KeepAliveTimeoutSeconds = 0;
    int DatabaseRetryMillis = 0;
    int DatabaseConnectTimeoutSeconds = 0;
    int SqliteBusyTimeoutMillis = 0;
    std::string RatesFile;
    /// Access log file; empty: standard output.
    std::string AccessLog;
    int LiveOpsDays = 0;
    /// The product catalogue file; relative to the settings file's folder when read from one.
    std::string ProductsFile;
    std::vector<ServerProduct> Products;

    /// Reads `path` over the current values; returns an error text, empty when it went well.
    std::string LoadFile(const std::string& path);
    /// Reads settings from a JSON text over the current values; returns an error text or "". A
    /// relative ProductsFile is taken from `baseDir` (the working folder when empty).
    std::string LoadJson(const std::string& text, const std::string& baseDir = "");
    /// Replaces Products with those of the catalogue at `path`, priced as the store shows them; a
    /// catalogue with any problem is an error (revenue would be counted wrong).
    std::string LoadProducts(const std::string& path);
    /// The product with this id, or null.
    const ServerProduct* FindProduct(const std::string& id) const;
    /// The SQLite file used when Database does not name another store.
    std::string SqlitePath() const;
    bool UsesPostgres() const;
};
