/*
 * Reads query results strictly and screens parameters before a statement runs. text and integer
 * both go through cell, which turns a NULL into a StoreError; a row or column out of range throws
 * std::out_of_range from at() instead.
 */
#include "storage/database.hpp"

#include <charconv>

#include "storage/store.hpp"

namespace hexbuster::storage {

bool Rows::is_null(std::size_t row, std::size_t column) const {
    return !rows_.at(row).at(column).has_value();
}

const std::string& Rows::cell(std::size_t row, std::size_t column) const {
    const auto& value = rows_.at(row).at(column);
    if (!value)
        throw StoreError("column " + std::to_string(column) + " of row " + std::to_string(row) +
                         " is NULL");
    return *value;
}

const std::string& Rows::text(std::size_t row, std::size_t column) const {
    return cell(row, column);
}

std::int64_t Rows::integer(std::size_t row, std::size_t column) const {
    const auto& digits = cell(row, column);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole cell must be one number: "12a" stops at the a, and an empty cell or a value beyond
    // 64 bits sets the error.
    if (error != std::errc() || end != digits.data() + digits.size())
        throw StoreError("column " + std::to_string(column) + " of row " + std::to_string(row) +
                         " is not an integer: " + digits);
    return number;
}

Rows Connection::run(Statement statement, std::span<const Parameter> parameters) {
    // Every parameter is checked before run_prepared, so a refused text means the statement never
    // reaches the adapter.
    for (const auto& parameter : parameters) {
        const auto* text = parameter.text();
        if (text && text->find('\0') != std::string_view::npos)
            throw RefusedText("text must not contain NUL characters");
    }
    return run_prepared(statement, parameters);
}

}  // namespace hexbuster::storage
