#pragma once
// One owner for a libpq connection and for each result it hands out.

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hexbuster::storage {

class PgResult {
  public:
    explicit PgResult(PGresult* result);
    int rows() const;
    bool empty() const { return rows() == 0; }
    std::string text(int row, int column) const;
    long long integer(int row, int column) const;
    bool is_null(int row, int column) const;
    // Rows changed by an insert, update or delete.
    int changed_rows() const;

  private:
    struct Clear {
        void operator()(PGresult* result) const { PQclear(result); }
    };
    std::unique_ptr<PGresult, Clear> result_;
};

class PgConnection {
  public:
    explicit PgConnection(const std::string& url);

    // Statements without parameters (schema, transactions).
    void execute(const char* sql);
    // Prepared once per connection under `name`; parameters always travel separately from the SQL.
    void prepare(const char* name, const char* sql);
    PgResult run(const char* name, const std::vector<std::string>& parameters);
    // False once the server has closed the connection (restart, administrator): it must be
    // replaced. Reads what the server sent while the connection was idle to find out.
    bool usable();

  private:
    PgResult checked(PGresult* raw, std::string_view what);

    struct Finish {
        void operator()(PGconn* connection) const { PQfinish(connection); }
    };
    std::unique_ptr<PGconn, Finish> connection_;
};

}  // namespace hexbuster::storage
