#pragma once
// The check of the text tables for designers and CI: every language against English. A key missing
// from a language or only in it, a message that does not parse, or arguments that differ from
// English's are each one line.

#include <string>
#include <utility>
#include <vector>

class TextTableCheck {
public:
    /// Checks `folder`/<language>.json for each of `languages` (English first); one line per problem,
    /// each naming the file and the key.
    static std::vector<std::string> Run(const std::string& folder, const std::vector<std::string>& languages);
    /// The design data's texts, whose English lives in the records (`keys`: key and English text): each
    /// language but the first must have every key, keep the "(v)" value token where English has it, and
    /// name no "data." key the records lack. The first language's table holds no "data." key.
    static std::vector<std::string> RunCatalogue(
        const std::string& folder, const std::vector<std::string>& languages,
        const std::vector<std::pair<std::string, std::string>>& keys);
};
