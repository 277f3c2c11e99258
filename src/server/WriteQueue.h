#pragma once
// Group commit for the writes the game sends most (purchases, episode reports, event batches): request
// threads hand their write to one writer thread, which runs everything waiting in one transaction and
// then wakes each request with its own outcome. One commit (and one disk sync) serves many requests,
// and writers never convoy on the database's lock.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ConnectionPool;
class Database;

class WriteQueue {
public:
    WriteQueue(ConnectionPool& pool, std::size_t maxBatch);
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    /// Runs `job` inside a transaction shared with other waiting jobs and returns once it is committed
    /// (synced to disk first when `durable`). Throws what the transaction threw (StorageUnavailable
    /// while the database is down); a job that throws fails only itself.
    void Run(const std::function<void(Database&)>& job, bool durable);

private:
    struct Job;
    void Loop();
    void Commit(std::vector<Job*>& batch);

    ConnectionPool& _pool;
    std::size_t _maxBatch;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Job*> _waiting;
    bool _stopping = false;
    std::thread _writer;
};
