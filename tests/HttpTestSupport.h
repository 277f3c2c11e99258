#pragma once
// Tiny HTTP servers for tests, on a loopback port of their own: `LoopbackHttpServer` answers
// with handlers the test sets and records every request; `SilentServer` accepts connections and
// never answers. `PumpUntil` polls (or steps frames) until a condition holds, with a wall-clock
// limit, and measures the slowest step.

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RecordedRequest {
    std::string Method;
    std::string Path;
    std::string Body;
    std::string ContentType;
    /// Every header the request carried.
    httplib::Headers Headers;
};

class LoopbackHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackHttpServer() {
        // One request a connection: no idle keep-alive for `stop` to wait out.
        _server.set_keep_alive_max_count(1);
        _port = _server.bind_to_any_port("127.0.0.1");
        // Bound already: connections wait in the backlog until the thread accepts them.
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // `stop` only works once the loop runs: wait for it, so a quick test cannot hang in the destructor.
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackHttpServer() {
        _server.stop();
        if (_thread.joinable()) _thread.join();
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// "http://127.0.0.1:port"
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(_port); }
    int Port() const { return _port; }

    /// Answers GET and POST on `path` with `handler` (requests are recorded first).
    void On(const std::string& path, Handler handler) {
        auto wrapped = [this, handler](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            handler(req, res);
        };
        _server.Get(path, wrapped);
        _server.Post(path, wrapped);
    }
    /// Answers `path` with a fixed status and JSON body.
    void Answer(const std::string& path, int status, const std::string& body) {
        On(path, [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
    }

    std::vector<RecordedRequest> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    std::vector<RecordedRequest> RequestsTo(const std::string& path) const {
        std::vector<RecordedRequest> out;
        for (auto& r : Requests())
            if (r.Path == path) out.push_back(r);
        return out;
    }

private:
    void Record(const httplib::Request& req) {
        std::lock_guard lock(_mutex);
        _requests.push_back(
            {req.method, req.path, req.body, req.get_header_value("Content-Type"), req.headers});
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::vector<RecordedRequest> _requests;
};

/// Listens on a loopback port and never accepts: a connection succeeds (the kernel completes it)
/// and the request is sent, but no answer ever comes.
class SilentServer {
public:
    SilentServer() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_fd, 16);
        socklen_t length = sizeof address;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(_fd); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string Host() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    int _fd = -1;
    int _port = 0;
};

/// A step slower than this waited on something: a poll that blocked on the network would take the
/// request's whole time limit (a second or more wherever this is used). Generous, so a machine busy
/// with a parallel build or test run (steps of 450 ms seen) cannot fail it; the measured figure is printed.
constexpr double BLOCKED_STEP_MS = 700.0;

struct PumpResult {
    bool Done = false;
    double Seconds = 0.0;
    double SlowestStepMs = 0.0;
    int Steps = 0;
};

/// Runs `step` (a poll or a frame) until `done` holds or `limitSeconds` of wall time pass,
/// sleeping 2 ms between steps so a real network has time to answer.
inline PumpResult PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
                            double limitSeconds = 5.0) {
    using Clock = std::chrono::steady_clock;
    PumpResult result;
    const auto start = Clock::now();
    while (!(result.Done = done())) {
        const auto before = Clock::now();
        step();
        const auto after = Clock::now();
        ++result.Steps;
        result.SlowestStepMs =
            std::max(result.SlowestStepMs, std::chrono::duration<double, std::milli>(after - before).count());
        result.Seconds = std::chrono::duration<double>(after - start).count();
        if (result.Seconds > limitSeconds) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}
