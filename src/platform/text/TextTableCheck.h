#pragma once
// The check of the text tables for designers and CI: every language against English. A key missing
// from a language or only in it, a message that does not parse, or arguments that differ from
// English's are each one line.

#include <string>
#include <vector>

class TextTableCheck {
public:
    /// Checks `folder`/<language>.json for each of `languages` (English first); one line per problem,
    /// each naming the file and the key.
    static std::vector<std::string> Run(const std::string& folder, const std::vector<std::string>& languages);
};
