/*
 * Holds one SQLite handle and passes its result codes through. open() and move assignment close
 * the handle held so far before taking another, and moving leaves the source null.
 */
#include "platform/store/Database.h"

#include <sqlite3.h>

#include <utility>

namespace platform::store {

Database::~Database() {
    close();
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {
}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

int Database::open(const std::filesystem::path& path, int flags) {
    close();
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    // A failed open usually still leaves a handle, which message() needs for the reason; it is
    // null only when SQLite could not allocate it.
    if (db_ != nullptr) sqlite3_extended_result_codes(db_, 1);
    return rc;
}

void Database::close() {
    // close_v2 never fails on a busy connection; it defers until the last statement goes.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int Database::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int Database::prepare(std::string_view sql, Statement& out) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed because a string_view need not end in a null byte.
    int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    out = Statement(statement);
    return rc;
}

std::string Database::message() const {
    if (db_ == nullptr) return "out of memory";
    return sqlite3_errmsg(db_);
}

}  // namespace platform::store
