#pragma once
// The request header that names the install sending a report ("/updateEpisode", "/analytics"), so
// the backend can limit each install on its own. It carries the install id only, never its secret.
// The backend counts a well-formed id (32 lowercase hex digits, as the game makes them) and treats
// anything else as no id at all.

#include <cstddef>
#include <string_view>

struct InstallHeader {
    static constexpr const char* NAME = "X-Velmora-Install";
    static constexpr std::size_t ID_LENGTH = 32;

    static bool IsWellFormed(std::string_view id) {
        return id.size() == ID_LENGTH && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    }
};
