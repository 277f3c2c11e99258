#pragma once
// Shortest round-trip texts of reals, and reading them back, the same on every platform: the
// standard library's floating-point to_chars/from_chars where it has them, and on the browser build
// (whose library lacks them) a path of our own that writes the very same characters.

#include <charconv>
#include <string>
#include <string_view>

class CharConv {
public:
    /// As std::to_chars(value) with no format: the fewest digits that read back as `value`, fixed
    /// or scientific notation, whichever is shorter (fixed on a tie).
    static std::string Shortest(double value);
    static std::string Shortest(float value);
    /// The same digits, always in scientific notation ("1.5e+02"), as std::chars_format::scientific.
    static std::string ShortestScientific(double value);
    /// Reads the whole of `text` as a real ("-1.5", "2e10"; no leading '+' or spaces); false and
    /// `out` untouched otherwise, as std::from_chars with nothing left over.
    static bool Parse(std::string_view text, double& out);

    /// The portable path alone, for the tests that hold it to the standard library's answers.
    static std::string PortableShortest(double value, bool scientific);
    static std::string PortableShortest(float value);
    static bool PortableParse(std::string_view text, double& out);
};
