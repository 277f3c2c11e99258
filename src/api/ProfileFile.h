#pragma once
// The profile as one plain file the player can keep, and what travels to the backend: a header line
// with the format's version, a line with the SHA-256 of the rest, then one JSON object holding the
// stored records under their store keys ("current_user", "current_user_hash", ...) and the progress
// they show. The records keep their own salted hashes, so a file read back is checked twice: whole
// by its checksum, each record by the store's rule.
//
//     velmora-profile 1
//     sha256 4f1c...
//     {"records":{"current_user":"{...}","current_user_hash":"..."},"summary":{...}}

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "api/CloudUpload.h"

struct ProfileFile {
    static constexpr int FORMAT_VERSION = CloudContract::FORMAT_VERSION;

    /// Store key to stored text, in key order.
    std::map<std::string, std::string> Records;
    CloudSummaryDTO Summary;

    /// The file's text.
    std::string Write() const;
    /// Reads a file; nullopt with `reason` ("not a profile file", "unsupported profile version 3",
    /// "checksum mismatch: the file is damaged", ...) when it cannot be taken as it stands.
    static std::optional<ProfileFile> Read(std::string_view text, std::string* reason);
};
