// Owner of one SQLite connection: closed when the owner goes. Statements it
// prepared must be destroyed first.
#pragma once

#include "platform/store/Statement.h"

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;

namespace platform::store {

class Database {
public:
    Database() = default;
    ~Database();

    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (closing any earlier connection) with sqlite3_open_v2 flags and extended
    // result codes on. Returns the result code; on failure the connection stays open
    // only long enough for message() to tell why, and is closed by the next call.
    int open(const std::filesystem::path& path, int flags);
    void close();

    explicit operator bool() const { return db_ != nullptr; }
    sqlite3* get() const { return db_; }

    // Runs one or more statements without results. Returns the result code.
    int exec(const char* sql);
    // Returns the result code; out is empty on failure.
    int prepare(std::string_view sql, Statement& out);

    // The message of the most recent failure on this connection.
    std::string message() const;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace platform::store
