/*
 * Passes each call to SQLite on the one handle the object owns; binding and stepping hand back
 * result codes unchanged for the caller to judge.
 */
#include "platform/store/Statement.h"

#include <sqlite3.h>

#include <utility>

namespace platform::store {

Statement::~Statement() {
    // Finalizing a null handle does nothing, so empty and moved-from statements need no check.
    sqlite3_finalize(statement_);
}

Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {
}

Statement& Statement::operator=(Statement&& other) noexcept {
    // Without this test, self-assignment would finalize the handle and lose it.
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

int Statement::bind(int index, std::int64_t value) {
    return sqlite3_bind_int64(statement_, index, value);
}

int Statement::bind(int index, double value) {
    return sqlite3_bind_double(statement_, index, value);
}

int Statement::bind(int index, std::string_view text) {
    // A null pointer would bind NULL; an empty text must stay an empty text.
    const char* data = text.data() != nullptr ? text.data() : "";
    // The explicit length lets the view lack a terminator.
    return sqlite3_bind_text64(statement_, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int Statement::step() {
    return sqlite3_step(statement_);
}

void Statement::reset() {
    sqlite3_reset(statement_);
    // A reset alone keeps the bindings; clearing them drops the pointers to the caller's text.
    sqlite3_clear_bindings(statement_);
}

int Statement::columnType(int column) const {
    return sqlite3_column_type(statement_, column);
}

std::int64_t Statement::columnInt(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double Statement::columnDouble(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string_view Statement::columnText(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    // NULL comes back as an empty view, like empty text; columnType(), asked first, tells them
    // apart.
    if (text == nullptr) return {};
    // The size is asked after the text, so it counts the converted UTF-8 bytes.
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

}  // namespace platform::store
