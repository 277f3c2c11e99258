#include "server/VelmoraServer.h"

#include <httplib.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>

#include "api/CloudFetch.h"
#include "api/CloudUpload.h"
#include "api/CloudVersions.h"
#include "api/ConvertCurrency.h"
#include "api/Health.h"
#include "api/UpdateEpisode.h"
#include "api/VerifyInAppPurchase.h"
#include "server/BackendService.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each request is read, handled and written by one pool thread, so its start time can live there.
thread_local Clock::time_point t_requestStart{};
thread_local bool t_requestTimed = false;

void Send(httplib::Response& res, const ApiResponse& answer) {
    res.status = answer.Status;
    res.set_content(answer.Body, answer.ContentType.c_str());
}

std::optional<std::string> Param(const httplib::Request& req, const char* key) {
    if (!req.has_param(key)) return std::nullopt;
    return req.get_param_value(key);
}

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

}  // namespace

struct VelmoraServer::Impl {
    explicit Impl(BackendService& s) : Service(s) {}

    BackendService& Service;
    httplib::Server Http;
    std::shared_ptr<spdlog::logger> Access;

    bool OriginAllowed(const std::string& origin) const {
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
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(settings.MaxBodyBytes);
    // Answers are small: without this, Nagle holds each one back for the client's delayed ACK (40 ms).
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(static_cast<std::size_t>(std::max(1, settings.KeepAliveMaxCount)));
    http.set_keep_alive_timeout(std::max(1, settings.KeepAliveTimeoutSeconds));

    Impl* impl = _impl.get();
    http.set_pre_routing_handler([impl](const httplib::Request& req, httplib::Response& res) {
        t_requestStart = Clock::now();
        t_requestTimed = true;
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
            res.set_header("Access-Control-Allow-Headers", "Content-Type, Authorization");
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
            JsonEscape(req.remote_addr), JsonEscape(req.method), JsonEscape(req.path), res.status, ms,
            req.body.size(), res.body.size());
    });

    BackendService& s = service;
    http.Get(Health::PATH, [&s](const httplib::Request&, httplib::Response& res) { Send(res, s.Health()); });
    http.Post(VerifyInAppPurchase::PATH, [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.VerifyPurchase(req.body));
    });
    http.Post(UpdateEpisode::PATH, [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.UpdateEpisode(req.body));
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
        Send(res, s.RecordAnalytics(req.body));
    });
    http.Post(CloudUpload::PATH, [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.Cloud().Upload(req.body));
    });
    http.Post(CloudFetch::PATH, [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.Cloud().Fetch(req.body, req.remote_addr));
    });
    http.Post(CloudVersions::PATH, [&s](const httplib::Request& req, httplib::Response& res) {
        Send(res, s.Cloud().Versions(req.body));
    });
    http.Get("/api/configs",
             [&s](const httplib::Request&, httplib::Response& res) { Send(res, s.ConfigHistory()); });
    http.Get("/api/liveops",
             [&s](const httplib::Request&, httplib::Response& res) { Send(res, s.LiveOpsJson()); });
    http.Get("/", [&s](const httplib::Request&, httplib::Response& res) { Send(res, s.LiveOpsHtml()); });
}

VelmoraServer::~VelmoraServer() {
    Stop();
    if (_impl->Access) _impl->Access->flush();
}

int VelmoraServer::Bind() {
    const ServerSettings& settings = _impl->Service.Settings();
    if (settings.Port == 0) return _impl->Http.bind_to_any_port(settings.Listen);
    return _impl->Http.bind_to_port(settings.Listen, settings.Port) ? settings.Port : -1;
}

bool VelmoraServer::Run() {
    return _impl->Http.listen_after_bind();
}

void VelmoraServer::Stop() {
    _impl->Http.stop();
}

bool VelmoraServer::IsRunning() const {
    return _impl->Http.is_running();
}
