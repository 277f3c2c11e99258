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
    /// Whether `host` is a whole http:// or https:// address: a host name, an IPv4 address or an
    /// IPv6 address in brackets, an optional port from 1 to 65535, an optional path.
    static bool IsHttpHost(std::string_view host);
    /// What is wrong with `host` as IsHttpHost reads it ("" when nothing).
    static std::string HttpHostProblem(std::string_view host);
    /// What is wrong with `address` as a bare host to listen on or connect to (a name, an IPv4
    /// address, an IPv6 address with or without brackets); "" when nothing.
    static std::string HostNameProblem(std::string_view address);
};
