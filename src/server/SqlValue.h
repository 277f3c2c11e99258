#pragma once
// Values bound to SQL parameters and the rows a statement returns, the same for every database.
// Statements are written with $1, $2 ... placeholders; nothing from outside is ever spliced into SQL text.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

/// One result row: each column as text, or empty for NULL.
struct SqlRow {
    std::vector<std::optional<std::string>> Columns;

    /// The column as text ("" for NULL).
    std::string Text(std::size_t i) const;
    /// The column as a whole number (0 for NULL or text that is not one).
    std::int64_t Int(std::size_t i) const;
    /// The column as a real number (0 for NULL).
    double Real(std::size_t i) const;
    bool IsNull(std::size_t i) const { return i >= Columns.size() || !Columns[i].has_value(); }
};

/// What a statement gave back: its rows and, for writes, how many rows it changed.
struct SqlResult {
    std::vector<SqlRow> Rows;
    std::int64_t Affected = 0;
};
