#pragma once
// Hands out database connections to the request threads and takes them back. It opens connections on
// demand, applies the migrations on the first one that works, drops broken ones, and while the
// database is down fails fast (StorageUnavailable) instead of stalling every request on a connect.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Database.h"

class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<Database>()>;

    /// `open` makes a new connection (throws StorageUnavailable when it cannot); at most `maxIdle`
    /// connections are kept; after a failed open, opens are refused for `retryDelay`.
    /// A pool of a read-only replica passes `migrate` false: the schema comes from its primary.
    ConnectionPool(Opener open, std::size_t maxIdle, std::chrono::milliseconds retryDelay,
                   bool migrate = true);
    ~ConnectionPool();

    /// A borrowed connection; goes back to the pool when it leaves scope (or is dropped if broken).
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Database> db) : _pool(&pool), _db(std::move(db)) {}
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        Database& operator*() const { return *_db; }
        Database* operator->() const { return _db.get(); }

    private:
        ConnectionPool* _pool;
        std::unique_ptr<Database> _db;
    };

    /// A working, migrated connection. Throws StorageUnavailable while the database is down.
    Lease Acquire();
    /// Schema version reached by the migrations (0 until a connection has worked).
    int SchemaVersion() const;

private:
    struct Idle {
        std::unique_ptr<Database> Db;
        std::chrono::steady_clock::time_point Since;
    };
    void Return(std::unique_ptr<Database> db);
    std::unique_ptr<Database> Open();

    Opener _open;
    std::size_t _maxIdle;
    std::chrono::milliseconds _retryDelay;
    mutable std::mutex _mutex;
    std::mutex _migrateMutex;
    std::vector<Idle> _idle;
    bool _migrated = false;
    int _schemaVersion = 0;
    std::chrono::steady_clock::time_point _lastFailure{};
    bool _failedRecently = false;
};
