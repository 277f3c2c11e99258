#pragma once
// The text hash that protects stored records: SHA-256 over the build's fixed prefix, a salt and
// the text, as lower-case hexadecimal.

#include <string>

class HashStringHelper {
public:
    static std::string GetSha256Hash(const std::string& input, const std::string& salt);
    /// The hash with the save salt, as the profile and the run state store it.
    static std::string GetSaveHash(const std::string& input);
};
