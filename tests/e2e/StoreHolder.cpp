// Holds a preference store the way a backup tool or a database browser can, for the
// end-to-end tests: exclusive locking mode inside an exclusive transaction, which
// keeps readers out too. Usage: store_holder FILE READY_FILE. Writes READY_FILE once
// the lock is held and keeps it until killed.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_holder FILE READY_FILE\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                     "SELECT count(*) FROM sqlite_schema;",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "store_holder: %s\n", db ? sqlite3_errmsg(db) : "out of memory");
        return 1;
    }
    std::ofstream(argv[2]) << "held\n";
    for (;;)
        pause();
}
