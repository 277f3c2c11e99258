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
    /// A postgresql:// URL of a streaming replica the live-operations reads go to; "" for none.
    std::string ReplicaDatabase;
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
    /// Connections that wait for a free request thread; past them a connection is answered 503
    /// ("all workers are busy") at once by a thread of its own.
    int QueuedConnections = 0;
    /// Headers a request may carry; more is a 431.
    int MaxHeaderCount = 0;
    /// Seconds one read (or write) of a connection may wait for the client before it is closed.
    int ReadTimeoutSeconds = 0;
    int WriteTimeoutSeconds = 0;
    /// Seconds a connection may take to deliver a whole request (a client dripping bytes is ended).
    int RequestDeadlineSeconds = 0;
    int DatabaseRetryMillis = 0;
    int DatabaseConnectTimeoutSeconds = 0;
    int SqliteBusyTimeoutMillis = 0;
    std::string RatesFile;
    /// Access log file; empty: standard output.
    std::string AccessLog;
    /// Folder of the web build (build/web/site) served under /play/; "" serves none.
    std::string WebRoot;
    int LiveOpsDays = 0;
    /// Days of raw analytics events kept (their daily counts are kept for good); 0 keeps them all.
    int AnalyticsRawDays = 0;
    /// The live-operations page and its reads need no token from a client on loopback that does not
    /// come through a proxy; everyone else needs the operator token.
    bool LiveOpsOpenOnLoopback = true;
    /// Addresses or blocks ("10.0.0.0/8") of the reverse proxies in front: only a connection from
    /// one of them may name the client it forwards (X-Forwarded-For, X-Real-IP). Empty: none.
    std::vector<std::string> TrustedProxies;
    /// Cloud-save tries per install id: uploads, and fetches and version lists, each a bucket of
    /// `...Burst` tries refilled at `...PerMinute` (0: no limit); past them a 429 with Retry-After.
    /// `MaxTrackedInstalls` bounds the table (the install heard from least recently goes first).
    double InstallUploadsPerMinute = 0;
    double InstallUploadBurst = 0;
    double InstallReadsPerMinute = 0;
    double InstallReadBurst = 0;
    /// Reports per install (named by the request's install header): episode reports and analytics
    /// batches, each its own bucket like the cloud-save ones. A report without a well-formed install
    /// id is limited only per client address, at the proxy.
    double InstallReportsPerMinute = 0;
    double InstallReportBurst = 0;
    double InstallAnalyticsPerMinute = 0;
    double InstallAnalyticsBurst = 0;
    std::size_t MaxTrackedInstalls = 100000;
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
