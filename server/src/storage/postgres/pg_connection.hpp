#pragma once
// One owner for a libpq connection and the statements it has prepared.

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/database.hpp"

namespace hexbuster::storage {

class PgConnection final : public Connection {
  public:
    explicit PgConnection(const std::string& url);

    void execute(const char* sql) override;
    // REPEATABLE READ READ ONLY for a snapshot; READ COMMITTED for a write, whose rules lock the
    // rows they decide on (StatementText::locks_rows); a migration also takes an advisory lock,
    // so that of several servers starting at once one migrates and the others wait.
    void begin(Transaction kind) override;
    // Prepares every statement now rather than on first use: a pooled connection is ready for
    // anything (the schema must exist by then).
    void prepare_all();
    // False once the server has closed the connection (restart, administrator): it must be
    // replaced. Reads what the server sent while the connection was idle to find out.
    bool usable();

  protected:
    // Parameters always travel apart from the SQL.
    Rows run_prepared(Statement statement, std::span<const Parameter> parameters) override;

  private:
    struct Clear {
        void operator()(PGresult* result) const { PQclear(result); }
    };
    using Result = std::unique_ptr<PGresult, Clear>;
    Result checked(PGresult* raw, std::string_view what);
    void prepare(Statement statement);

    struct Finish {
        void operator()(PGconn* connection) const { PQfinish(connection); }
    };
    std::unique_ptr<PGconn, Finish> connection_;
    std::vector<bool> prepared_;
};

}  // namespace hexbuster::storage
