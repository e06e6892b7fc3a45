#pragma once
// The one transaction shape: every multi-statement rule and the migration run through it.

#include <type_traits>

#include "storage/database.hpp"

namespace hexbuster::storage {

// Runs `work` in a transaction of `kind` on `connection` and commits; answers what `work`
// answers. When anything throws (the begin, the work, the commit) it rolls back and rethrows
// that first error, even when the rollback fails too: the transaction may be gone already
// (SQLite rolls back by itself after some errors, such as a full disk; a dropped PostgreSQL
// connection takes its transaction along), and "no transaction is active" would hide what went
// wrong.
template <typename Work>
auto in_transaction(Connection& connection, Transaction kind, Work&& work) {
    try {
        connection.begin(kind);
        if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
            work();
            connection.commit();
        } else {
            auto result = work();
            connection.commit();
            return result;
        }
    } catch (...) {
        try {
            connection.rollback();
        } catch (...) {
            // The first error is the one to report (see above).
        }
        throw;
    }
}

}  // namespace hexbuster::storage
