// Owner of one prepared SQLite statement: finalized when the owner goes. A statement
// must go before the Database that prepared it.
#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3_stmt;

namespace platform::store {

class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
    ~Statement();

    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }

    // Parameters are 1-based. Text is not copied: it must stay alive until reset().
    // Each returns the SQLite result code.
    int bind(int index, std::int64_t value);
    int bind(int index, double value);
    int bind(int index, std::string_view text);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Ready to run again, parameters cleared.
    void reset();

    // Columns are 0-based and valid until the next step() or reset().
    int columnType(int column) const;
    std::int64_t columnInt(int column) const;
    double columnDouble(int column) const;
    std::string_view columnText(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace platform::store
