/*
 * Builds and checks address text with plain string operations, keeping no state.
 */
#include "platform/net/UrlText.h"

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
    // The comparison is case-sensitive, and the strict size test rejects a bare scheme.
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (host.size() > scheme.size() && host.substr(0, scheme.size()) == scheme) return true;
    return false;
}
