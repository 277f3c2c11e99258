#include "server/ClientAddress.h"

#include <arpa/inet.h>

#include <array>
#include <cstring>
#include <optional>

namespace {

// The 16 bytes of an address, IPv4 as an IPv4-mapped IPv6 address.
std::optional<std::array<unsigned char, 16>> Parse(std::string_view text) {
    if (text.empty() || text.size() > 64) return std::nullopt;
    std::string s(text);
    // "[::1]" as some proxies write IPv6 addresses.
    if (s.size() > 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
    std::array<unsigned char, 16> bytes{};
    in_addr v4{};
    if (inet_pton(AF_INET, s.c_str(), &v4) == 1) {
        bytes[10] = 0xff;
        bytes[11] = 0xff;
        std::memcpy(bytes.data() + 12, &v4, 4);
        return bytes;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, s.c_str(), &v6) == 1) {
        std::memcpy(bytes.data(), &v6, 16);
        return bytes;
    }
    return std::nullopt;
}

bool IsMappedV4(const std::array<unsigned char, 16>& b) {
    static constexpr unsigned char PREFIX[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(b.data(), PREFIX, 12) == 0;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string ClientAddress::Canonical(std::string_view text) {
    std::optional<std::array<unsigned char, 16>> b = Parse(Trim(text));
    if (!b) return "";
    char out[INET6_ADDRSTRLEN] = {};
    if (IsMappedV4(*b)) {
        inet_ntop(AF_INET, b->data() + 12, out, sizeof out);
    } else {
        inet_ntop(AF_INET6, b->data(), out, sizeof out);
    }
    return out;
}

std::string ProxyTrust::Add(std::string_view entry) {
    const std::string_view trimmed = Trim(entry);
    const std::size_t slash = trimmed.find('/');
    const std::string_view address = trimmed.substr(0, slash);
    std::optional<std::array<unsigned char, 16>> bytes = Parse(address);
    if (!bytes) return "trusted proxy \"" + std::string(trimmed) + "\" is not an address or block";
    const bool v4 = IsMappedV4(*bytes) && address.find(':') == std::string_view::npos;
    int bits = 128;
    if (slash != std::string_view::npos) {
        const std::string_view prefix = trimmed.substr(slash + 1);
        int n = 0;
        if (prefix.empty() || prefix.size() > 3)
            return "trusted proxy \"" + std::string(trimmed) + "\": bad prefix";
        for (char c : prefix) {
            if (c < '0' || c > '9') return "trusted proxy \"" + std::string(trimmed) + "\": bad prefix";
            n = n * 10 + (c - '0');
        }
        if (n > (v4 ? 32 : 128)) return "trusted proxy \"" + std::string(trimmed) + "\": bad prefix";
        bits = v4 ? 96 + n : n;
    }
    Block b;
    std::memcpy(b.Bytes, bytes->data(), 16);
    b.Bits = bits;
    _blocks.push_back(b);
    return "";
}

bool ProxyTrust::Contains(std::string_view address) const {
    std::optional<std::array<unsigned char, 16>> bytes = Parse(Trim(address));
    if (!bytes) return false;
    for (const Block& b : _blocks) {
        const int whole = b.Bits / 8;
        const int rest = b.Bits % 8;
        if (std::memcmp(b.Bytes, bytes->data(), static_cast<std::size_t>(whole)) != 0) continue;
        if (rest == 0) return true;
        const auto mask = static_cast<unsigned char>(0xff << (8 - rest));
        if ((b.Bytes[whole] & mask) == ((*bytes)[static_cast<std::size_t>(whole)] & mask)) return true;
    }
    return false;
}

std::string ProxyTrust::ClientOf(const std::string& peer, std::string_view forwardedFor,
                                 std::string_view realIp) const {
    if (!Contains(peer)) return peer;
    // Each proxy appends the address it was reached from: the right end is written by the proxy
    // nearest to us, the left by whoever sent the request first (and may be forged). The client is
    // the first address from the right that is not one of our proxies.
    std::string nearest;
    std::string_view rest = forwardedFor;
    while (!rest.empty()) {
        const std::size_t comma = rest.rfind(',');
        const std::string_view item = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(0, comma);
        const std::string address = ClientAddress::Canonical(item);
        if (address.empty()) break;  // a proxy of ours named no address: take the last one it did
        nearest = address;
        if (!Contains(address)) return address;
    }
    if (!nearest.empty()) return nearest;
    if (std::string address = ClientAddress::Canonical(realIp); !address.empty()) return address;
    return peer;
}
