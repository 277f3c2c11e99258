#pragma once
// Each connection of the server holds a request thread while it lives, and a client that sends a
// byte now and then never trips the per-read time limit. The watch sees every open connection of the
// server's port (the process's sockets, by their addresses) and ends one whose request has been
// arriving for longer than the deadline, so dripping clients cannot hold the workers. It also closes
// a connection after a refusal, which cpp-httplib would otherwise keep alive.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class ConnectionWatch {
public:
    /// `deadline`: how long a connection may spend arriving at a request (headers and body)
    /// between two answers.
    explicit ConnectionWatch(std::chrono::milliseconds deadline);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    /// Watches the connections accepted on local port `port` until Stop().
    void Start(int port);
    void Stop();

    /// A request of the client at `address`:`port` has arrived and is being handled.
    void RequestStarted(const std::string& address, int port);
    /// Its answer is written: the time to the next request starts now.
    void RequestEnded(const std::string& address, int port);
    /// Ends that client's connection, once its answer is written (the data already sent still
    /// reaches the client).
    void CloseAfterAnswer(const std::string& address, int port) const;

    /// Gives the listening socket of local port `port` a backlog of `backlog` connections
    /// (cpp-httplib listens with 5, so a burst of clients meets refused or dropped connections);
    /// false when no listening socket of the port was found.
    static bool WidenBacklog(int port, int backlog);

    /// Connections ended for taking longer than the deadline.
    std::size_t Ended() const { return _ended.load(); }

private:
    using Clock = std::chrono::steady_clock;
    using Peer = std::pair<std::string, int>;

    void Watch();
    /// The socket of this process connected from `peer` to the watched port, or -1.
    int FindSocket(const Peer& peer) const;

    const std::chrono::milliseconds _deadline;
    int _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::set<Peer> _handling;
    /// When each open connection was first seen or last answered.
    std::map<Peer, Clock::time_point> _waitingSince;
    std::atomic<std::size_t> _ended{0};
    std::thread _thread;
};
