#include "server/ConnectionPool.h"

#include "server/Migrations.h"
#include "server/StorageError.h"

namespace {
// A connection idle longer than this is pinged before use: the database may have restarted meanwhile.
constexpr std::chrono::seconds IDLE_CHECK_AFTER{2};
}  // namespace

ConnectionPool::ConnectionPool(Opener open, std::size_t maxIdle, std::chrono::milliseconds retryDelay,
                               bool migrate)
    : _open(std::move(open)), _maxIdle(maxIdle), _retryDelay(retryDelay) {
    if (!migrate) _migrated = true;
}

ConnectionPool::~ConnectionPool() = default;

ConnectionPool::Lease::~Lease() {
    // A moved-from lease has a null _db, so a connection is returned once.
    if (_db && _pool) _pool->Return(std::move(_db));
}

void ConnectionPool::Return(std::unique_ptr<Database> db) {
    if (!db->IsHealthy()) return;
    std::lock_guard lock(_mutex);
    if (_idle.size() < _maxIdle) _idle.push_back({std::move(db), std::chrono::steady_clock::now()});
}

int ConnectionPool::SchemaVersion() const {
    std::lock_guard lock(_mutex);
    return _schemaVersion;
}

std::unique_ptr<Database> ConnectionPool::Open() {
    {
        std::lock_guard lock(_mutex);
        // Fails without trying to connect; with a delay of 1000 ms, a call 300 ms after a failure
        // throws at once.
        if (_failedRecently && std::chrono::steady_clock::now() - _lastFailure < _retryDelay) {
            throw StorageUnavailable("database unavailable (retrying shortly)");
        }
    }
    try {
        std::unique_ptr<Database> db = _open();
        std::lock_guard lock(_mutex);
        _failedRecently = false;
        return db;
    } catch (const StorageUnavailable&) {
        std::lock_guard lock(_mutex);
        _failedRecently = true;
        _lastFailure = std::chrono::steady_clock::now();
        throw;
    }
}

ConnectionPool::Lease ConnectionPool::Acquire() {
    std::unique_ptr<Database> db;
    bool stale = false;
    {
        std::lock_guard lock(_mutex);
        if (!_idle.empty()) {
            // The back of the list is the connection returned last, so the least idle one is
            // reused first.
            stale = std::chrono::steady_clock::now() - _idle.back().Since > IDLE_CHECK_AFTER;
            db = std::move(_idle.back().Db);
            _idle.pop_back();
        }
    }
    if (db && stale) {
        try {
            db->Execute("SELECT 1");
        } catch (const StorageError&) {
            db.reset();
        }
    }
    if (!db) db = Open();

    auto migrated = [this] {
        std::lock_guard lock(_mutex);
        return _migrated;
    };
    if (!migrated()) {
        std::lock_guard migrateLock(_migrateMutex);
        // Tested again because another thread may have finished the migrations while this one
        // waited for the lock.
        if (!migrated()) {
            int version = Migrations::Apply(*db);
            std::lock_guard lock(_mutex);
            _migrated = true;
            _schemaVersion = version;
        }
    }
    return Lease(*this, std::move(db));
}
