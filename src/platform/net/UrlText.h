#pragma once
// Small helpers for building request addresses: percent-encoding of query values and joining a
// configured host with a fixed path.

#include <string>
#include <string_view>

class UrlText {
public:
    /// Percent-encodes everything but unreserved characters (RFC 3986), so a value can never
    /// change the shape of the address.
    static std::string Encode(std::string_view value);
    /// "http://host:port" + "/path", with a trailing slash of the host dropped; "" when `host` is
    /// empty.
    static std::string Join(std::string_view host, std::string_view path);
    /// Whether `host` is an http:// or https:// address with something after the scheme.
    static bool IsHttpHost(std::string_view host);
};
