#include "platform/net/UrlText.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

std::string UrlText::Encode(std::string_view value) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // Bytes above 127 may be negative as `char`; unsigned, they index the hex table correctly.
        // Byte 0xE9 gives 14 and 9, so "%E9", and a space gives "%20".
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                                u == '-' || u == '_' || u == '.' || u == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(HEX[u >> 4]);
            out.push_back(HEX[u & 0x0F]);
        }
    }
    return out;
}

std::string UrlText::Join(std::string_view host, std::string_view path) {
    if (host.empty()) return {};
    while (!host.empty() && host.back() == '/') host.remove_suffix(1);
    std::string out(host);
    // An empty path adds no slash. Host "a//" with path "b" gives "a/b".
    if (!path.empty() && path.front() != '/') out.push_back('/');
    out.append(path);
    return out;
}

bool UrlText::IsHttpHost(std::string_view host) {
    return HttpHostProblem(host).empty();
}

std::string UrlText::HostNameProblem(std::string_view address) {
    if (address.empty()) return "the host is empty";
    if (address.front() == '[') {
        if (address.back() != ']') return "an IPv6 address in brackets lacks its closing \"]\"";
        address = address.substr(1, address.size() - 2);
        in6_addr v6{};
        if (inet_pton(AF_INET6, std::string(address).c_str(), &v6) != 1) return "not an IPv6 address";
        return {};
    }
    if (address.find(':') != std::string_view::npos) {
        in6_addr v6{};
        return inet_pton(AF_INET6, std::string(address).c_str(), &v6) == 1
                   ? std::string()
                   : std::string("not an IPv6 address");
    }
    // All digits and dots: it must be a whole IPv4 address, not a name.
    if (address.find_first_not_of("0123456789.") == std::string_view::npos) {
        in_addr v4{};
        return inet_pton(AF_INET, std::string(address).c_str(), &v4) == 1
                   ? std::string()
                   : std::string("not an IPv4 address");
    }
    if (address.size() > 253) return "the host name is longer than 253 characters";
    std::size_t start = 0;
    while (start <= address.size()) {
        const std::size_t dot = std::min(address.find('.', start), address.size());
        const std::string_view label = address.substr(start, dot - start);
        if (label.empty() && dot == address.size() && start > 0) break;  // one trailing dot
        if (label.empty() || label.size() > 63) return "a part of the host name is empty or too long";
        for (char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
                return std::string("the host name holds \"") + c + "\"";
        if (label.front() == '-' || label.back() == '-')
            return "a part of the host name begins or ends with \"-\"";
        start = dot + 1;
    }
    return {};
}

std::string UrlText::HttpHostProblem(std::string_view host) {
    std::string_view rest;
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (host.substr(0, scheme.size()) == scheme) rest = host.substr(scheme.size());
    if (rest.data() == nullptr) return "must start with http:// or https://";
    const std::size_t pathAt = std::min(rest.find('/'), rest.size());
    std::string_view authority = rest.substr(0, pathAt);
    const std::string_view path = rest.substr(pathAt);
    if (authority.find('@') != std::string_view::npos) return "must not carry a user name";
    for (char c : path)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '?' || c == '#' || c == 0x7f)
            return "the path may not hold spaces, \"?\" or \"#\"";
    // The port follows the last ':' outside an IPv6 address's brackets.
    std::string_view hostPart = authority;
    const std::size_t closing = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && (closing == std::string_view::npos || colon > closing)) {
        if (authority.front() != '[' && authority.find(':') != colon)
            return "an IPv6 address must be in brackets";
        hostPart = authority.substr(0, colon);
        const std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
            return "the port must be a number from 1 to 65535";
        const int number = std::stoi(std::string(port));
        if (number < 1 || number > 65535) return "the port must be a number from 1 to 65535";
    }
    if (!hostPart.empty() && hostPart.front() != '[' && hostPart.find(':') != std::string_view::npos)
        return "an IPv6 address must be in brackets";
    return HostNameProblem(hostPart);
}
