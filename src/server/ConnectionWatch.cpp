#include "server/ConnectionWatch.h"

#include <dirent.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct OpenSocket {
    int Fd;
    std::pair<std::string, int> Peer;
};

int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

/// The peer of `fd` when it is a TCP socket connected to local port `port`.
bool PeerOf(int fd, int port, std::pair<std::string, int>& peer) {
    sockaddr_storage local{}, remote{};
    socklen_t localLength = sizeof local, remoteLength = sizeof remote;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) return false;
    if (PortOf(local) != port) return false;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) != 0) return false;
    // Written as cpp-httplib writes a request's remote address.
    char host[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&remote), remoteLength, host, sizeof host, nullptr, 0,
                    NI_NUMERICHOST) != 0)
        return false;
    peer = {host, PortOf(remote)};
    return true;
}

std::vector<OpenSocket> SocketsOn(int port) {
    std::vector<OpenSocket> sockets;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return sockets;
    const int own = dirfd(fds);
    while (dirent* entry = readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own) continue;
        OpenSocket s{static_cast<int>(fd), {}};
        if (PeerOf(s.Fd, port, s.Peer)) sockets.push_back(std::move(s));
    }
    closedir(fds);
    return sockets;
}

}  // namespace

ConnectionWatch::ConnectionWatch(std::chrono::milliseconds deadline) : _deadline(deadline) {}

ConnectionWatch::~ConnectionWatch() {
    Stop();
}

void ConnectionWatch::Start(int port) {
    Stop();
    std::lock_guard lock(_mutex);
    _port = port;
    _stopping = false;
    _thread = std::thread([this] { Watch(); });
}

void ConnectionWatch::Stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void ConnectionWatch::RequestStarted(const std::string& address, int port) {
    std::lock_guard lock(_mutex);
    _handling.insert({address, port});
}

void ConnectionWatch::RequestEnded(const std::string& address, int port) {
    std::lock_guard lock(_mutex);
    _handling.erase({address, port});
    _waitingSince[{address, port}] = Clock::now();
}

int ConnectionWatch::FindSocket(const Peer& peer) const {
    for (const OpenSocket& s : SocketsOn(_port))
        if (s.Peer == peer) return s.Fd;
    return -1;
}

void ConnectionWatch::CloseAfterAnswer(const std::string& address, int port) const {
    // Called on the thread that serves this very connection, so its socket stays open meanwhile.
    const int fd = FindSocket({address, port});
    if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

void ConnectionWatch::Watch() {
    const auto step = std::min<std::chrono::milliseconds>(_deadline / 4, std::chrono::milliseconds(250));
    std::unique_lock lock(_mutex);
    while (!_wake.wait_for(lock, step, [this] { return _stopping; })) {
        lock.unlock();
        std::vector<OpenSocket> sockets = SocketsOn(_port);
        lock.lock();
        const Clock::time_point now = Clock::now();
        std::map<Peer, Clock::time_point> seen;
        for (const OpenSocket& s : sockets) {
            auto known = _waitingSince.find(s.Peer);
            const Clock::time_point since = known == _waitingSince.end() ? now : known->second;
            seen[s.Peer] = since;
            if (_handling.count(s.Peer) || now - since <= _deadline) continue;
            // Looked up again just before: the socket number must still be this client's.
            Peer again;
            if (PeerOf(s.Fd, _port, again) && again == s.Peer) {
                shutdown(s.Fd, SHUT_RDWR);
                ++_ended;
                seen[s.Peer] = now;  // counted once while it closes
                spdlog::warn("connection from {}:{} ended: no whole request within {} ms", s.Peer.first,
                             s.Peer.second, _deadline.count());
            }
        }
        // Connections that closed are forgotten; a new one on the same address starts afresh.
        _waitingSince = std::move(seen);
    }
}

bool ConnectionWatch::WidenBacklog(int port, int backlog) {
    bool widened = false;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return false;
    const int own = dirfd(fds);
    while (dirent* entry = readdir(fds)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || number == own) continue;
        const int fd = static_cast<int>(number);
        int listening = 0;
        socklen_t length = sizeof listening;
        sockaddr_storage local{};
        socklen_t localLength = sizeof local;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening) continue;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 || PortOf(local) != port)
            continue;
        // Listening again on a listening socket only changes its backlog.
        widened = listen(fd, backlog) == 0 || widened;
    }
    closedir(fds);
    return widened;
}
