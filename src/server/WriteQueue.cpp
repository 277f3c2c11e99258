/*
 * Run parks a job that lives on its caller's stack in _waiting and sleeps until the writer
 * thread's Loop marks it Done. Loop calls Commit without holding _mutex, so requests can keep
 * queueing during the disk work. Errors travel back inside the job and are rethrown on the
 * caller's thread.
 */
#include "server/WriteQueue.h"

#include <exception>

#include "server/ConnectionPool.h"
#include "server/Database.h"
#include "server/StorageError.h"

struct WriteQueue::Job {
    const std::function<void(Database&)>* Fn = nullptr;
    bool Durable = false;
    bool Done = false;
    std::exception_ptr Error;
    std::condition_variable Finished;
};

// _writer is declared last, so the mutex, queue and flag exist before Loop starts using them.
WriteQueue::WriteQueue(ConnectionPool& pool, std::size_t maxBatch)
    : _pool(pool), _maxBatch(maxBatch), _writer([this] { Loop(); }) {}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    // Loop exits only once _waiting is empty, so jobs queued before the stop still get their turn.
    _writer.join();
}

void WriteQueue::Run(const std::function<void(Database&)>& job, bool durable) {
    Job j;
    j.Fn = &job;
    j.Durable = durable;
    std::unique_lock lock(_mutex);
    if (_stopping) throw StorageUnavailable("the server is stopping");
    _waiting.push_back(&j);
    _wake.notify_one();
    j.Finished.wait(lock, [&j] { return j.Done; });
    if (j.Error) std::rethrow_exception(j.Error);
}

void WriteQueue::Loop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_waiting.empty(); });
        if (_waiting.empty()) return;  // stopping, and nothing left to write
        std::vector<Job*> batch;
        // With a limit of 64 and 100 jobs waiting, this pass takes 64 and leaves 36.
        const std::size_t n = std::min(_waiting.size(), _maxBatch);
        batch.assign(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(n));
        _waiting.erase(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(n));
        lock.unlock();
        Commit(batch);
        lock.lock();
        // Notified under the lock: a waiter that woke early could otherwise return and destroy its
        // job before notify_one had finished.
        for (Job* j : batch) {
            j->Done = true;
            j->Finished.notify_one();
        }
    }
}

void WriteQueue::Commit(std::vector<Job*>& batch) {
    bool durable = false;
    // One durable job makes the shared commit durable for the whole batch.
    for (Job* j : batch) durable = durable || j->Durable;
    try {
        auto db = _pool.Acquire();
        db->SetDurableCommits(durable);
        SqlTransaction tx(*db);
        std::size_t failed = 0;
        for (Job* j : batch) {
            // Each job runs in a savepoint, so a job that fails is undone alone.
            db->Execute("SAVEPOINT job");
            try {
                (*j->Fn)(*db);
                db->Execute("RELEASE SAVEPOINT job");
            } catch (const StorageUnavailable&) {
                // Ends the batch; the outer handler gives this error to each job that has none of
                // its own.
                throw;
            } catch (...) {
                j->Error = std::current_exception();
                ++failed;
                db->Execute("ROLLBACK TO SAVEPOINT job");
                db->Execute("RELEASE SAVEPOINT job");
            }
        }
        if (failed < batch.size()) tx.Commit();
        db->SetDurableCommits(false);
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        for (Job* j : batch) {
            if (!j->Error) j->Error = error;
        }
    }
}
