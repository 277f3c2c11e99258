#pragma once
// The recovery code that stands for an install's save on the backend: twelve symbols of a
// readable alphabet (digits and capitals without I, L, O, U) in three groups of four, "7KQ2-M9XD-40RC",
// the last symbol a Luhn mod 32 check, so a mistyped symbol or two swapped neighbours are caught
// before anything is asked of the server.

#include <optional>
#include <string>
#include <string_view>

namespace RecoveryCode {
/// Symbols of a code, check symbol included.
constexpr int LENGTH = 12;

/// A new code from the system's secure generator; nullopt when it fails.
std::optional<std::string> Make();
/// A code with `body` (LENGTH-1 symbols of the alphabet) and its check symbol, grouped.
std::optional<std::string> WithCheck(std::string_view body);
/// The code as written canonically ("XXXX-XXXX-XXXX"), or nullopt when `typed` is not a code. Case,
/// spaces and dashes do not matter, and O reads as 0, I and L as 1, as players type them.
std::optional<std::string> Normalize(std::string_view typed);
/// The symbol a typed character stands for (upper case, O as 0, I and L as 1), or 0 when it is none.
char Symbol(char typed);
/// How far typed symbols (no dashes) are from a code: none yet, too few, a code, a code whose check
/// symbol does not match (a symbol is mistyped), too many.
enum class Typing { Empty, Incomplete, Complete, Mistyped, TooLong };
Typing Check(std::string_view symbols);
}  // namespace RecoveryCode
