/*
 * Turns the text columns of a result row into typed values on demand; each getter asks IsNull
 * first, so a column index past the end reads like NULL.
 */
#include "server/SqlValue.h"

#include <charconv>
#include <cstdlib>

std::string SqlRow::Text(std::size_t i) const {
    return IsNull(i) ? std::string() : *Columns[i];
}

std::int64_t SqlRow::Int(std::size_t i) const {
    if (IsNull(i)) return 0;
    const std::string& s = *Columns[i];
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc()) return 0;
    (void)ptr;
    return v;
}

double SqlRow::Real(std::size_t i) const {
    if (IsNull(i)) return 0.0;
    return std::strtod(Columns[i]->c_str(), nullptr);
}
