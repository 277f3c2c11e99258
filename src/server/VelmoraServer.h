#pragma once
// The HTTP side of velmora-server: binds the listen address, routes each request to BackendService on
// cpp-httplib's thread pool, applies the body cap and the allowed origins, and writes one access-log
// line per request. Stop() lets the requests in flight finish before Run() returns.

#include <memory>
#include <string>

class BackendService;

class VelmoraServer {
public:
    explicit VelmoraServer(BackendService& service);
    ~VelmoraServer();
    VelmoraServer(const VelmoraServer&) = delete;
    VelmoraServer& operator=(const VelmoraServer&) = delete;

    /// Binds the settings' address and port (port 0: any free port); returns the port, or -1.
    int Bind();
    /// Serves until Stop(); returns false when it could not serve at all.
    bool Run();
    /// Stops accepting; the requests being handled finish, then Run() returns. Safe from any thread.
    void Stop();
    bool IsRunning() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
