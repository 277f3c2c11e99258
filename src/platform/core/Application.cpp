/*
 * Passes URLs to one replaceable handler held in a function-local static. With none set, OpenURL
 * only logs and reports success; a handler that fails gives a warning and false.
 */
#include "platform/core/Application.h"

#include "platform/log/Log.h"

namespace {
Application::UrlHandler& Handler() {
    static Application::UrlHandler handler;
    return handler;
}
}  // namespace

bool Application::OpenURL(const std::string& url) {
    Log::Info("Open URL: " + url);
    if (!Handler()) return true;
    std::string error;
    if (Handler()(url, &error)) return true;
    Log::Warning("Could not open " + url + ": " + (error.empty() ? std::string("no handler") : error));
    return false;
}

void Application::SetUrlHandler(UrlHandler handler) {
    Handler() = std::move(handler);
}
