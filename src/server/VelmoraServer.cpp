#include "server/VelmoraServer.h"

#include <httplib.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "api/CloudFetch.h"
#include "api/CloudJoin.h"
#include "api/CloudUpload.h"
#include "api/CloudVersions.h"
#include "api/ConvertCurrency.h"
#include "api/Health.h"
#include "api/InstallHeader.h"
#include "api/UpdateEpisode.h"
#include "api/VerifyInAppPurchase.h"
#include "server/BackendService.h"
#include "server/ClientAddress.h"
#include "server/ConnectionWatch.h"

namespace {

using Clock = std::chrono::steady_clock;
// Threads that answer the connections past the queue with a 503.
constexpr std::size_t REFUSING_THREADS = 4;
constexpr int DEFAULT_REQUEST_DEADLINE_SECONDS = 10;
// Connections the kernel holds for accept() (capped by net.core.somaxconn).
constexpr int LISTEN_BACKLOG = 4096;
// Each request is read, handled and written by one pool thread, so its start time can live there.
thread_local Clock::time_point t_requestStart{};
// Set by the pre-routing hook and cleared by the logger, so a request that is logged without
// passing the hook shows 0 ms instead of a time measured from an earlier request on this thread.
thread_local bool t_requestTimed = false;

void Send(httplib::Response& res, const ApiResponse& answer) {
    res.status = answer.Status;
    res.set_content(answer.Body, answer.ContentType.c_str());
    if (answer.RetryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(answer.RetryAfterSeconds));
}

std::optional<std::string> Param(const httplib::Request& req, const char* key) {
    // Keeps a missing parameter apart from an empty one: "?to=" gives "", no "to" at all gives
    // nullopt.
    if (!req.has_param(key)) return std::nullopt;
    return req.get_param_value(key);
}

// Set on the threads that only refuse: every request they read is answered 503 at once.
thread_local bool t_refusing = false;
// Set while a request is handled whose connection ends once its answer is written.
thread_local bool t_closeAfterAnswer = false;

/// cpp-httplib hands each accepted connection to its task queue and a thread keeps it for its whole
/// life. This queue gives `workers` threads to the connections and lets `queued` more wait for one;
/// any connection past that goes to a few threads of its own that answer 503 "all workers are busy"
/// to whatever it asks, so a crowd of slow or idle clients can never make the server unreachable
/// without a clear answer.
class WorkerQueue : public httplib::TaskQueue {
public:
    WorkerQueue(std::size_t workers, std::size_t queued, std::size_t refusers) : _capacity(workers + queued) {
        for (std::size_t i = 0; i < workers; ++i) _threads.emplace_back([this] { Work(_jobs, false); });
        for (std::size_t i = 0; i < refusers; ++i) _threads.emplace_back([this] { Work(_refusals, true); });
    }
    ~WorkerQueue() override = default;

    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard lock(_mutex);
            if (_busy + _jobs.size() < _capacity)
                _jobs.push_back(std::move(fn));
            else
                _refusals.push_back(std::move(fn));
        }
        _wake.notify_all();
    }

    void shutdown() override {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        for (std::thread& t : _threads) t.join();
    }

private:
    void Work(std::deque<std::function<void()>>& jobs, bool refusing) {
        t_refusing = refusing;
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [&] { return _stopping || !jobs.empty(); });
                if (jobs.empty()) return;  // stopping, and nothing left to finish
                job = std::move(jobs.front());
                jobs.pop_front();
                if (!refusing) ++_busy;
            }
            job();
            if (!refusing) {
                std::lock_guard lock(_mutex);
                --_busy;
            }
        }
    }

    const std::size_t _capacity;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    std::deque<std::function<void()>> _refusals;
    std::size_t _busy = 0;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

/// A client on this machine that does not come through a proxy (which names the client it forwards).
bool IsLocal(const httplib::Request& req) {
    const bool loopback =
        req.remote_addr == "127.0.0.1" || req.remote_addr == "::1" || req.remote_addr == "::ffff:127.0.0.1";
    return loopback && !req.has_header("X-Forwarded-For") && !req.has_header("Forwarded") &&
           !req.has_header("X-Real-IP");
}

// Makes text fit between JSON quotes: a"b becomes a\"b, and control characters turn into spaces,
// which keeps a log entry on one line. The cast matters where char is signed: bytes above 0x7f
// would be negative and count as control characters.
std::string JsonEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// A file of the web build whose name carries its content's hash ("velmora.0123456789ab.wasm") never
// changes under that name: browsers may keep it for a year. The page and the service worker are
// asked for again each time, so a new build reaches the player at the next visit.
bool IsHashedWebFile(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t first = name.find('.');
    if (first == std::string::npos) return false;
    const std::size_t second = name.find('.', first + 1);
    if (second == std::string::npos || second - first - 1 != 12) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                       name.begin() + static_cast<std::ptrdiff_t>(second),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void ServeWebRoot(httplib::Server& http, const std::string& root) {
    http.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    http.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
    http.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    http.set_file_extension_and_mimetype_mapping("js", "text/javascript");
    if (!http.set_mount_point("/play/", root)) spdlog::error("--web-root {} is not a folder", root);
    http.Get("/play", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/play/"); });
    http.set_file_request_handler([root](const httplib::Request& req, httplib::Response& res) {
        const bool hashed = IsHashedWebFile(req.path);
        res.set_header("Cache-Control", hashed ? "public, max-age=31536000, immutable" : "no-cache");
        // The two large files are sent as stored compressed by the build (text files are compressed
        // by the server itself where it can).
        const bool large = req.path.ends_with(".wasm") || req.path.ends_with(".data");
        if (!hashed || !large || res.status != 200 || req.has_header("Range")) return;
        const std::string accepted = req.get_header_value("Accept-Encoding");
        if (accepted.find("gzip") == std::string::npos) return;
        const std::string sub = req.path.substr(std::string("/play").size());
        if (sub.find("..") != std::string::npos) return;
        std::ifstream in(root + sub + ".gz", std::ios::binary);
        if (!in) return;
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        res.body = std::move(body);
        res.set_header("Content-Encoding", "gzip");
        res.set_header("Vary", "Accept-Encoding");
    });
}
}  // namespace

struct VelmoraServer::Impl {
    explicit Impl(BackendService& s)
        : Service(s),
          Watch(std::chrono::seconds(std::max(1, s.Settings().RequestDeadlineSeconds > 0
                                                     ? s.Settings().RequestDeadlineSeconds
                                                     : DEFAULT_REQUEST_DEADLINE_SECONDS))) {
        for (const std::string& entry : s.Settings().TrustedProxies) {
            if (std::string problem = Proxies.Add(entry); !problem.empty()) spdlog::error("{}", problem);
        }
    }

    BackendService& Service;
    httplib::Server Http;
    ConnectionWatch Watch;
    int Port = 0;
    std::shared_ptr<spdlog::logger> Access;
    ProxyTrust Proxies;

    /// The client's address, as a trusted proxy names it or as the connection shows it.
    std::string ClientOf(const httplib::Request& req) const {
        if (Proxies.Empty()) return req.remote_addr;
        // A request may carry the header more than once; together they are one list.
        std::string forwarded;
        const std::size_t count = req.get_header_value_count("X-Forwarded-For");
        for (std::size_t i = 0; i < count; ++i) {
            if (!forwarded.empty()) forwarded += ',';
            forwarded += req.get_header_value("X-Forwarded-For", i);
        }
        return Proxies.ClientOf(req.remote_addr, forwarded, req.get_header_value("X-Real-IP"));
    }

    bool OriginAllowed(const std::string& origin) const {
        // Origins must match an entry exactly, including scheme and port; an entry "*" admits
        // every origin.
        const auto& allowed = Service.Settings().AllowedOrigins;
        return std::find(allowed.begin(), allowed.end(), origin) != allowed.end() ||
               std::find(allowed.begin(), allowed.end(), "*") != allowed.end();
    }
};

VelmoraServer::VelmoraServer(BackendService& service) : _impl(std::make_unique<Impl>(service)) {
    const ServerSettings& settings = service.Settings();
    std::shared_ptr<spdlog::sinks::sink> sink;
    if (settings.AccessLog.empty()) {
        sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    } else {
        sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(settings.AccessLog);
    }
    _impl->Access = std::make_shared<spdlog::logger>("access", sink);
    _impl->Access->set_pattern("%v");
    _impl->Access->flush_on(spdlog::level::info);

    httplib::Server& http = _impl->Http;
    const std::size_t threads = static_cast<std::size_t>(std::max(1, settings.Threads));
    const std::size_t queued = static_cast<std::size_t>(std::max(0, settings.QueuedConnections));
    http.new_task_queue = [threads, queued] { return new WorkerQueue(threads, queued, REFUSING_THREADS); };
    if (settings.ReadTimeoutSeconds > 0) http.set_read_timeout(settings.ReadTimeoutSeconds, 0);
    if (settings.WriteTimeoutSeconds > 0) http.set_write_timeout(settings.WriteTimeoutSeconds, 0);
    http.set_payload_max_length(settings.MaxBodyBytes);
    // Answers are small: without this, Nagle holds each one back for the client's delayed ACK (40 ms).
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(static_cast<std::size_t>(std::max(1, settings.KeepAliveMaxCount)));
    http.set_keep_alive_timeout(std::max(1, settings.KeepAliveTimeoutSeconds));

    Impl* impl = _impl.get();
    const std::size_t maxHeaders = static_cast<std::size_t>(std::max(1, settings.MaxHeaderCount));
    http.set_pre_routing_handler([impl, maxHeaders](const httplib::Request& req, httplib::Response& res) {
        t_requestStart = Clock::now();
        t_requestTimed = true;
        impl->Watch.RequestStarted(req.remote_addr, req.remote_port);
        if (t_refusing) {
            Send(res, BackendService::Refusal(req.path, 503, "all workers are busy"));
            res.set_header("Retry-After", "1");
            t_closeAfterAnswer = true;
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.headers.size() > maxHeaders) {
            Send(res, BackendService::Refusal(req.path, 431, "too many headers"));
            t_closeAfterAnswer = true;
            return httplib::Server::HandlerResponse::Handled;
        }
        const std::string origin = req.get_header_value("Origin");
        const bool allowed = !origin.empty() && impl->OriginAllowed(origin);
        if (allowed) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
        }
        if (req.method == "OPTIONS") {
            if (!allowed) {
                Send(res, BackendService::Refusal(req.path, 403, "origin not allowed"));
                return httplib::Server::HandlerResponse::Handled;
            }
            res.status = 204;
            res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
            res.set_header("Access-Control-Allow-Headers",
                           std::string("Content-Type, Authorization, ") + InstallHeader::NAME);
            res.set_header("Access-Control-Max-Age", "600");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Failures httplib finds itself (a body over the cap, an unknown path) get a short JSON reason.
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            if (res.status == 413) {
                Send(res, BackendService::Refusal(req.path, 400, "body too large"));
            } else if (res.status == 404) {
                Send(res, BackendService::Refusal(req.path, 404, "not found"));
            } else if (res.status < 500) {
                int status = res.status;
                Send(res, BackendService::Refusal(req.path, status, "bad request"));
                // A request cut off (the client stopped sending) or garbled ends its connection.
                t_closeAfterAnswer = true;
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                spdlog::error("{} {}: {}", req.method, req.path, e.what());
            } catch (...) {
                spdlog::error("{} {}: unknown failure", req.method, req.path);
            }
            Send(res, BackendService::Refusal(req.path, 500, "internal error"));
        });

    http.set_logger([impl](const httplib::Request& req, const httplib::Response& res) {
        impl->Watch.RequestEnded(req.remote_addr, req.remote_port);
        // The answer is written by now; cpp-httplib would keep the connection for the next request.
        if (t_closeAfterAnswer) {
            t_closeAfterAnswer = false;
            impl->Watch.CloseAfterAnswer(req.remote_addr, req.remote_port);
        }
        double ms = 0;
        if (t_requestTimed) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - t_requestStart).count();
            t_requestTimed = false;
        }
        impl->Access->info(
            R"({{"time":{},"remote":"{}","method":"{}","path":"{}","status":{},"ms":{:.2f},"in":{},"out":{}}})",
            std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count(),
            JsonEscape(impl->ClientOf(req)), JsonEscape(req.method), JsonEscape(req.path), res.status, ms,
            req.body.size(), res.body.size());
    });

    if (!settings.WebRoot.empty()) ServeWebRoot(http, settings.WebRoot);

    BackendService& s = service;
    http.Get(Health::PATH, [&s](const httplib::Request&, httplib::Response& res) { Send(res, s.Health()); });
    http.Post(VerifyInAppPurchase::PATH, [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.VerifyPurchase(req.body));
    });
    http.Post(UpdateEpisode::PATH, [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.UpdateEpisode(req.body, req.get_header_value(InstallHeader::NAME)));
    });
    http.Get(ConvertCurrency::PATH, [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.Convert([&req](std::string_view key) { return Param(req, std::string(key).c_str()); }));
    });
    http.Get("/config",
             [&s](const httplib::Request&, httplib::Response& res) { Send(res, s.FetchConfig()); });
    http.Post("/config", [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.PublishConfig(req.get_header_value("Authorization"), req.body));
    });
    http.Post("/config/activate", [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.ActivateConfig(req.get_header_value("Authorization"), req.body));
    });
    http.Put("/rates", [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.LoadRates(req.get_header_value("Authorization"), req.body));
    });
    http.Post("/analytics", [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.RecordAnalytics(req.body, req.get_header_value(InstallHeader::NAME)));
    });
    http.Post(CloudUpload::PATH, [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.Cloud().Upload(req.body));
    });
    http.Post(CloudFetch::PATH, [&s, impl](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.Cloud().Fetch(req.body, impl->ClientOf(req)));
    });
    http.Post(CloudJoin::PATH, [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.Cloud().Join(req.body, req.remote_addr));
    });
    http.Post(CloudVersions::PATH, [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.Cloud().Versions(req.body));
    });
    http.Get("/api/configs", [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.ConfigHistory(req.get_header_value("Authorization"), IsLocal(req)));
    });
    http.Get("/api/liveops", [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.LiveOpsJson(req.get_header_value("Authorization"), IsLocal(req)));
    });
    http.Get("/", [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.LiveOpsHtml(req.get_header_value("Authorization"), IsLocal(req)));
    });
}

VelmoraServer::~VelmoraServer() {
    // Stopping comes before the Impl is destroyed, because the hooks use its logger and settings.
    Stop();
    if (_impl->Access) _impl->Access->flush();
}

int VelmoraServer::Bind() {
    const ServerSettings& settings = _impl->Service.Settings();
    if (settings.Port == 0)
        _impl->Port = _impl->Http.bind_to_any_port(settings.Listen);
    else
        _impl->Port = _impl->Http.bind_to_port(settings.Listen, settings.Port) ? settings.Port : -1;
    if (_impl->Port > 0 && !ConnectionWatch::WidenBacklog(_impl->Port, LISTEN_BACKLOG))
        spdlog::warn("the listen backlog of port {} stays as cpp-httplib set it", _impl->Port);
    return _impl->Port;
}

bool VelmoraServer::Run() {
    if (_impl->Port > 0) _impl->Watch.Start(_impl->Port);
    const bool served = _impl->Http.listen_after_bind();
    _impl->Watch.Stop();
    return served;
}

void VelmoraServer::Stop() {
    _impl->Http.stop();
}

bool VelmoraServer::IsRunning() const {
    return _impl->Http.is_running();
}
