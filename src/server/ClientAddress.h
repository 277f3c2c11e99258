#pragma once
// Whose request it is. Behind a reverse proxy every connection comes from the proxy, which names the
// client it forwards in X-Forwarded-For (or X-Real-IP); those headers are believed only when the
// connection itself comes from a proxy we trust, since anyone else can write them. Per-client
// limits (guessing recovery codes, rates) count the address found here.

#include <string>
#include <string_view>
#include <vector>

class ProxyTrust {
public:
    /// Adds an address ("127.0.0.1", "::1") or a block ("10.0.0.0/8", "fd00::/8"); returns an error
    /// text, empty when it went well.
    std::string Add(std::string_view entry);
    /// Whether `address` (as the connection or a header gives it) is one of the trusted proxies.
    bool Contains(std::string_view address) const;
    bool Empty() const { return _blocks.empty(); }

    /// The client's address: `peer` itself unless `peer` is a trusted proxy; then the nearest address
    /// in `forwardedFor` (read from the right, past the trusted proxies in it), else `realIp`, else
    /// `peer`. Entries that are not addresses are never taken.
    std::string ClientOf(const std::string& peer, std::string_view forwardedFor,
                         std::string_view realIp) const;

private:
    struct Block {
        unsigned char Bytes[16] = {};
        int Bits = 0;
    };
    std::vector<Block> _blocks;
};

namespace ClientAddress {
/// The address in its plain form ("::ffff:10.0.0.1" is "10.0.0.1", IPv6 compressed), or "" when
/// `text` is not an IPv4 or IPv6 address.
std::string Canonical(std::string_view text);
}  // namespace ClientAddress
