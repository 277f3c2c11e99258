#include "api/RecoveryCode.h"

#include "platform/crypto/SecureRandom.h"

namespace {

constexpr std::string_view ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int BASE = 32;

int ValueOf(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    std::size_t at = ALPHABET.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Luhn mod N over `values` read right to left, the rightmost doubled: the symbol that completes them.
int CheckValue(const std::string& values) {
    int factor = 2;
    int sum = 0;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        int addend = factor * ValueOf(*it);
        factor = factor == 2 ? 1 : 2;
        sum += addend / BASE + addend % BASE;
    }
    return (BASE - sum % BASE) % BASE;
}

std::string Grouped(const std::string& symbols) {
    std::string out;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0 && i % 4 == 0) out += '-';
        out += symbols[i];
    }
    return out;
}

}  // namespace

namespace RecoveryCode {

std::optional<std::string> WithCheck(std::string_view body) {
    if (body.size() != LENGTH - 1) return std::nullopt;
    std::string symbols;
    for (char c : body) {
        int v = ValueOf(c);
        if (v < 0) return std::nullopt;
        symbols += ALPHABET[static_cast<std::size_t>(v)];
    }
    symbols += ALPHABET[static_cast<std::size_t>(CheckValue(symbols))];
    return Grouped(symbols);
}

std::optional<std::string> Make() {
    std::string body;
    for (int i = 0; i < LENGTH - 1; ++i) {
        std::optional<unsigned> v = SecureRandom::Below(BASE);
        if (!v) return std::nullopt;
        body += ALPHABET[*v];
    }
    return WithCheck(body);
}

std::optional<std::string> Normalize(std::string_view typed) {
    if (typed.size() > 64) return std::nullopt;
    std::string symbols;
    for (char c : typed) {
        if (c == ' ' || c == '-') continue;
        int v = ValueOf(c);
        if (v < 0) return std::nullopt;
        symbols += ALPHABET[static_cast<std::size_t>(v)];
    }
    if (symbols.size() != LENGTH) return std::nullopt;
    const std::string body = symbols.substr(0, LENGTH - 1);
    if (ALPHABET[static_cast<std::size_t>(CheckValue(body))] != symbols.back()) return std::nullopt;
    return Grouped(symbols);
}

char Symbol(char typed) {
    const int v = ValueOf(typed);
    return v < 0 ? '\0' : ALPHABET[static_cast<std::size_t>(v)];
}

Typing Check(std::string_view symbols) {
    if (symbols.empty()) return Typing::Empty;
    if (symbols.size() < static_cast<std::size_t>(LENGTH)) return Typing::Incomplete;
    if (symbols.size() > static_cast<std::size_t>(LENGTH)) return Typing::TooLong;
    return Normalize(symbols) ? Typing::Complete : Typing::Mistyped;
}

}  // namespace RecoveryCode
