#pragma once
// One transaction shape for both stores: their connections differ, the rule does not.

#include <type_traits>

namespace hexbuster::storage {

// Runs `work` between `begin` (BEGIN, BEGIN IMMEDIATE…) and COMMIT on `connection`, rolling back
// when it throws; answers what `work` answers.
template <typename Connection, typename Work>
auto in_transaction(Connection& connection, const char* begin, Work&& work) {
    connection.execute(begin);
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            connection.execute("COMMIT");
        } else {
            auto result = work();
            connection.execute("COMMIT");
            return result;
        }
    } catch (...) {
        connection.execute("ROLLBACK");
        throw;
    }
}

}  // namespace hexbuster::storage
