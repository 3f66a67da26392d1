#include "platform/store/StoreFile.h"

#include "platform/core/FileStamp.h"
#include "platform/core/Log.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace platform::store {

namespace fs = std::filesystem;

namespace {

// Two copies of the game writing at once hold the lock for microseconds; anything
// longer is someone else's open transaction, and a frame must not wait for that.
constexpr int kBusyTimeoutMs = 25;
// The log file is never cut back while the store is open: the commit that starts it
// over would do the cutting, and truncating megabytes that a checkpoint is syncing
// stalled that commit 12 ms (bench/store). It stays as large as it once grew (about 4
// MB in play, kLogFramesCap frames at most) and goes at the clean close.
constexpr int kJournalSizeLimit = -1;

constexpr const char* kCreateTable =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind TEXT NOT NULL,"
    "  value"  // no type: each value keeps the storage class it was bound with
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"  // format version
    "COMMIT;";

constexpr std::string_view kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Length of the valid UTF-8 sequence at the start of text, 0 when it is not one.
std::size_t utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // overlong
        if (lead == 0xed) high = 0x9f;  // surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    }
    return length;
}

// Keys and kinds read from the file may hold anything: quoted, control characters and
// broken UTF-8 escaped, and short enough for a log line.
std::string quoted(std::string_view text) {
    constexpr std::size_t kMax = 80;
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size() && i < kMax) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else if (std::size_t n = c >= 0x80 ? utf8Length(text.substr(i)) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        } else {
            out += fmt::format("\\x{:02x}", c);
        }
        ++i;
    }
    if (i < text.size()) out += "...";
    out += '"';
    return out;
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    return fs::path(path.native() + std::string(suffix));
}

constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Whether the log beside the file can hold a committed frame (header, frame header,
// the smallest page): only then does reading without it miss anything.
bool logMayHoldFrames(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(withSuffix(path, "-wal"), ec);
    return !ec && size >= 32 + 24 + 512;
}

// A log of its own: frames in its -wal, or a rollback journal. (Looking at a file
// creates an empty -wal and a -shm index beside it; those hold nothing.)
bool hasOwnLog(const fs::path& path) {
    std::error_code ec;
    const auto journal = fs::file_size(withSuffix(path, "-journal"), ec);
    return logMayHoldFrames(path) || (!ec && journal > 0);
}

bool hasCompanions(const fs::path& base) {
    for (std::string_view companion : kCompanions) {
        if (present(withSuffix(base, companion))) return true;
    }
    return false;
}

bool taken(const fs::path& base) {
    return present(base) || hasCompanions(base);
}

// A move that a kill cut short leaves the companions under a kept name without the
// file itself. Returns the newest such name (the names carry the time), or empty.
fs::path interruptedMove(const fs::path& path) {
    const std::string prefix = path.filename().string() + ".corrupt-";
    std::string newest;
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(path.parent_path().empty() ? "." : path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        for (std::string_view companion : kCompanions) {
            if (!name.ends_with(companion)) continue;
            const std::string base = name.substr(0, name.size() - companion.size());
            if (base.size() > prefix.size() && !present(entry.path().parent_path() / base) &&
                base > newest) {
                newest = base;
            }
        }
    }
    if (newest.empty()) return {};
    return path.parent_path() / newest;
}

// Renames the file and its companions to <file>.corrupt-<stamp>[-n]<companion>, so the
// set stays openable as a database for a look later. The companions go first: a kill
// between the renames leaves the file alone, and the next start moves it after its log
// (a log left behind would instead be replayed into the fresh store). Returns the new
// name of the file.
fs::path moveAside(const fs::path& path, std::error_code& ec) {
    if (!hasOwnLog(path)) {
        if (fs::path rejoined = interruptedMove(path); !rejoined.empty()) {
            // What lies beside the file now was made by looking at it, and holds nothing.
            fs::rename(path, rejoined, ec);
            return ec ? fs::path() : rejoined;
        }
    }
    const fs::path target = keptName(path, ".corrupt-", taken);
    for (std::string_view companion : kCompanions) {
        const fs::path from = withSuffix(path, companion);
        if (!present(from)) continue;
        fs::rename(from, withSuffix(target, companion), ec);
        if (ec) return {};
    }
    fs::rename(path, target, ec);
    if (ec) return {};
    return target;
}

bool folderWritable(const fs::path& path) {
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

// The file as an SQLite URI that reads it without locks or a log ("immutable"), for a
// file whose folder cannot take the log's index.
std::string immutableUri(const fs::path& path) {
    std::string uri = "file:";
    for (unsigned char c : path.native()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += fmt::format("%{:02X}", c);
        }
    }
    return uri + "?immutable=1";
}

std::string troubleFor(int rc, int err) {
    if ((rc & 0xff) == SQLITE_FULL || err == ENOSPC || err == EDQUOT) return "the disk is full";
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        return "another program is using the saved progress";
    }
    if ((rc & 0xff) == SQLITE_READONLY || err == EACCES || err == EPERM || err == EROFS) {
        return "the data folder cannot be written";
    }
    return "the disk reports an error";
}

}  // namespace

struct StoreFile::Verdict {
    enum Outcome { Ok, Bad, Held, Unavailable } outcome = Ok;
    std::string reason;   // completes "preference store <file> ..."
    std::string trouble;  // for the player

    static Verdict ok() { return {}; }
    static Verdict bad(std::string reason) { return {Bad, std::move(reason), "it is damaged"}; }
};

StoreFile::Opened StoreFile::open(const fs::path& path, bool readRows) {
    Opened out;
    // Second round: the bad file is gone and the fresh one is checked like any other.
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<StoreFile> file(new StoreFile(path));
        out.rows.clear();
        bool fresh = false;
        Verdict verdict = file->connect(readRows ? &out.rows : nullptr, fresh);
        if (verdict.outcome == Verdict::Ok) {
            out.access = Access::Writable;
            out.file = std::move(file);
            out.fresh = fresh;
            return out;
        }
        file.reset();  // closes without a checkpoint: the bad file stays as it was found
        out.rows.clear();
        out.why = fmt::format("preference store {} {}", path.string(), verdict.reason);
        out.trouble = verdict.trouble;
        if (verdict.outcome == Verdict::Held) {
            out.access = Access::Held;
            return out;
        }
        if (verdict.outcome == Verdict::Unavailable) {
            if (!readRows) {
                out.access = Access::ReadOnly;
                return out;
            }
            return openReadOnly(path, std::move(out));
        }
        if (round == 1) {
            out.access = Access::Unreadable;
            return out;
        }
        std::error_code ec;
        fs::path aside = moveAside(path, ec);
        if (ec) {
            // Kept where it is, untouched; the values it may hold are lost to this run
            // either way, and nothing is written over it.
            out.why = fmt::format("preference store {} {}, and moving it aside failed: {}",
                                  path.string(), verdict.reason, ec.message());
            out.trouble = troubleFor(0, ec.value());
            out.access = Access::ReadOnly;
            return out;
        }
        log::error("preference store {} {}; moved it aside to {} and started a fresh store",
                   path.string(), verdict.reason, aside.filename().string());
        out.movedAside = std::move(aside);
    }
    return out;
}

StoreFile::Opened StoreFile::openReadOnly(const fs::path& path, Opened out) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        out.access = Access::ReadOnly;  // nothing saved yet
        return out;
    }
    std::unique_ptr<StoreFile> file(new StoreFile(path));
    Verdict verdict = file->connectReadOnly(out.rows);
    switch (verdict.outcome) {
        case Verdict::Ok:
            out.access = Access::ReadOnly;
            break;
        case Verdict::Held:
        case Verdict::Unavailable:
            out.rows.clear();
            out.access = verdict.outcome == Verdict::Held ? Access::Held : Access::Unreadable;
            out.why = fmt::format("preference store {} {}", path.string(), verdict.reason);
            out.trouble = verdict.trouble;
            break;
        case Verdict::Bad:
            // Damaged, and it cannot go aside now: nothing to read, nothing written over it.
            out.rows.clear();
            out.access = Access::ReadOnly;
            out.why = fmt::format(
                "preference store {} {} (it stays where it is until it can "
                "be moved aside)",
                path.string(), verdict.reason);
            break;
    }
    return out;
}

StoreFile::~StoreFile() = default;

StoreFile::Verdict StoreFile::check(bool existed, bool& fresh) {
    sqlite3* db = db_.get();
    // Until the file has passed its checks, closing must not write into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The file is outside input: no schema-level tricks (triggers calling functions).
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    Statement quick;
    int rc = db_.prepare("PRAGMA quick_check(1)", quick);
    if (rc == SQLITE_OK) rc = quick.step();
    if (rc != SQLITE_ROW) return classify(rc, existed);
    if (quick.columnText(0) != "ok") {
        return Verdict::bad(
            fmt::format("fails the integrity check ({})", quick.columnText(0).substr(0, 200)));
    }
    return checkSchema(fresh);
}

StoreFile::Verdict StoreFile::connect(std::vector<Row>* rows, bool& fresh) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    const fs::file_status status = fs::status(path_, ec);
    const bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status)) return Verdict::bad("is not a regular file");

    int rc = db_.open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    if (rc != SQLITE_OK) return classify(rc, existed);
    if (Verdict v = check(existed, fresh); v.outcome != Verdict::Ok) return v;
    // SQLite quietly opens a write-protected file for reading only.
    if (sqlite3_db_readonly(db_.get(), "main") == 1) {
        return {Verdict::Unavailable, "cannot be written: the file is read-only",
                troubleFor(SQLITE_READONLY, 0)};
    }

    // Before the switch to WAL: on a new file that switch is a write, synced as set here.
    const std::string pragmas = fmt::format(
        "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0; "
        "PRAGMA journal_size_limit = {};",
        kJournalSizeLimit);
    rc = db_.exec(pragmas.c_str());
    if (rc != SQLITE_OK) return classify(rc, existed);

    {
        Statement mode;
        rc = db_.prepare("PRAGMA journal_mode = WAL", mode);
        if (rc == SQLITE_OK) rc = mode.step();
        if (rc != SQLITE_ROW) return classify(rc, existed);
        if (mode.columnText(0) != "wal") {
            // Still safe against a kill (rollback journal), only slower per write.
            log::warn("preference store {}: write-ahead log not available, journal mode {}",
                      path_.string(), quoted(mode.columnText(0)));
        }
    }
    if (fresh) {
        rc = db_.exec(kCreateTable);
        if (rc != SQLITE_OK) {
            Verdict v = classify(rc, existed);
            if (!sqlite3_get_autocommit(db_.get())) db_.exec("ROLLBACK");
            return v;
        }
    }

    if (rows != nullptr) {
        if (Verdict v = load(*rows); v.outcome != Verdict::Ok) return v;
    }

    for (auto [sql, statement] : {std::pair{std::string_view("BEGIN IMMEDIATE"), &begin_},
                                  {std::string_view("COMMIT"), &commit_},
                                  {std::string_view("ROLLBACK"), &rollback_},
                                  {kUpsert, &upsert_}}) {
        rc = db_.prepare(sql, *statement);
        if (rc != SQLITE_OK) return classify(rc, existed);
    }
    sqlite3_wal_hook(db_.get(), &StoreFile::onWalCommit, this);
    // Checked: a clean close may now fold the log into the file.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Verdict::ok();
}

StoreFile::Verdict StoreFile::connectReadOnly(std::vector<Row>& rows) {
    bool fresh = false;
    int rc = db_.open(path_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    Verdict verdict = rc == SQLITE_OK ? check(true, fresh) : classify(rc, true);
    if (verdict.outcome == Verdict::Unavailable && !logMayHoldFrames(path_)) {
        // A log index cannot be made beside the file (read-only folder, full disk); with
        // no log to replay, the file alone holds every committed value.
        rc = db_.open(immutableUri(path_),
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
        verdict = rc == SQLITE_OK ? check(true, fresh) : classify(rc, true);
    }
    if (verdict.outcome != Verdict::Ok || fresh) return verdict;
    return load(rows);
}

StoreFile::Verdict StoreFile::classify(int rc, bool existed) const {
    std::string message = db_.message();
    const int err = db_ ? sqlite3_system_errno(db_.get()) : 0;
    if (err != 0) message += fmt::format(" ({})", std::strerror(err));
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return Verdict::bad("is not a database");
        case SQLITE_CORRUPT:
            return Verdict::bad(fmt::format("is corrupt ({})", message));
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {Verdict::Held, fmt::format("is held by another process: {}", message),
                    troubleFor(rc, err)};
        case SQLITE_CANTOPEN:
            // Only a file we may not read, in a folder we can write, is the file's
            // fault. Out of descriptors or memory passes; a read-only folder is the
            // folder's fault, and moving would fail anyway.
            if (existed && (err == EACCES || err == EPERM) && folderWritable(path_)) {
                return Verdict::bad(fmt::format("cannot be opened ({})", message));
            }
            return {Verdict::Unavailable, fmt::format("cannot be opened: {}", message),
                    troubleFor(rc, err)};
        default:
            return {Verdict::Unavailable, fmt::format("cannot be used: {}", message),
                    troubleFor(rc, err)};
    }
}

StoreFile::Verdict StoreFile::checkSchema(bool& fresh) {
    Statement schema;
    int rc = db_.prepare(
        "SELECT (SELECT count(*) FROM sqlite_schema),"
        "       (SELECT type FROM sqlite_schema WHERE name = 'prefs')",
        schema);
    if (rc == SQLITE_OK) rc = schema.step();
    if (rc != SQLITE_ROW) return classify(rc, true);
    fresh = schema.columnInt(0) == 0;
    if (fresh) return Verdict::ok();
    if (schema.columnType(1) == SQLITE_NULL) return Verdict::bad("holds no prefs table");
    if (schema.columnText(1) != "table") {
        return Verdict::bad(
            fmt::format("holds prefs as a {}, not a table", quoted(schema.columnText(1))));
    }

    struct Column {
        std::string_view name;
        bool primaryKey;
    };
    constexpr Column kExpected[] = {{"key", true}, {"kind", false}, {"value", false}};
    Statement info;
    rc = db_.prepare("SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", info);
    if (rc != SQLITE_OK) return classify(rc, true);
    std::size_t n = 0;
    bool matches = true;
    while ((rc = info.step()) == SQLITE_ROW) {
        if (n < std::size(kExpected)) {
            matches = matches && info.columnText(0) == kExpected[n].name &&
                      (info.columnInt(1) != 0) == kExpected[n].primaryKey;
        }
        ++n;
    }
    if (rc != SQLITE_DONE) return classify(rc, true);
    if (!matches || n != std::size(kExpected)) {
        return Verdict::bad("has a prefs table with other columns than (key, kind, value)");
    }
    return Verdict::ok();
}

StoreFile::Verdict StoreFile::load(std::vector<Row>& rows) {
    Statement select;
    int rc = db_.prepare("SELECT key, kind, value FROM prefs", select);
    if (rc != SQLITE_OK) return classify(rc, true);
    const std::string file = path_.string();
    while ((rc = select.step()) == SQLITE_ROW) {
        if (select.columnType(0) != SQLITE_TEXT) {
            log::error("preference store {}: a row whose key is not text; skipped", file);
            continue;
        }
        const std::string_view key = select.columnText(0);
        const std::string_view kindName =
            select.columnType(1) == SQLITE_TEXT ? select.columnText(1) : std::string_view();
        const std::optional<Kind> kind = parse(kindName);
        if (!kind) {
            log::error("preference store {}: key {} has unknown kind {}; skipped", file,
                       quoted(key), quoted(kindName));
            continue;
        }
        const int type = select.columnType(2);
        std::optional<Value> value;
        switch (*kind) {
            case Kind::Int:
                if (type == SQLITE_INTEGER) {
                    std::int64_t v = select.columnInt(2);
                    if (v >= std::numeric_limits<std::int32_t>::min() &&
                        v <= std::numeric_limits<std::int32_t>::max()) {
                        value = Value(static_cast<std::int32_t>(v));
                    }
                }
                break;
            case Kind::Float:
                // A hand edit may well write 1 for 1.0.
                if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
                    double v = select.columnDouble(2);
                    if (std::isfinite(v) && std::fabs(v) <= FLT_MAX) {
                        value = Value(static_cast<float>(v));
                    }
                }
                break;
            case Kind::Text:
                if (type == SQLITE_TEXT) value = Value(std::string(select.columnText(2)));
                break;
        }
        if (!value) {
            log::error("preference store {}: key {} holds no valid {} value; skipped", file,
                       quoted(key), toString(*kind));
            continue;
        }
        rows.push_back(Row{std::string(key), std::move(*value)});
    }
    if (rc != SQLITE_DONE) return classify(rc, true);
    return Verdict::ok();
}

bool StoreFile::fail(int rc) {
    errorCode_ = rc;
    error_ = db_.message();
    errorErrno_ = sqlite3_system_errno(db_.get());
    if (errorErrno_ != 0) error_ += fmt::format(" ({})", std::strerror(errorErrno_));
    return false;
}

std::string StoreFile::trouble() const {
    return troubleFor(errorCode_, errorErrno_);
}

bool StoreFile::begin() {
    int rc = begin_.step();
    begin_.reset();
    return rc == SQLITE_DONE || fail(rc);
}

bool StoreFile::put(std::string_view key, const Value& value) {
    const Kind kind = static_cast<Kind>(value.index());
    int rc = upsert_.bind(1, key);
    if (rc == SQLITE_OK) rc = upsert_.bind(2, toString(kind));
    if (rc == SQLITE_OK) {
        rc = std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    return upsert_.bind(3, static_cast<std::int64_t>(v));
                } else if constexpr (std::is_same_v<T, float>) {
                    return upsert_.bind(3, static_cast<double>(v));
                } else {
                    return upsert_.bind(3, std::string_view(v));
                }
            },
            value);
    }
    if (rc != SQLITE_OK) {
        upsert_.reset();
        errorCode_ = rc;
        error_ = sqlite3_errstr(rc);
        return false;
    }
    rc = upsert_.step();
    if (rc != SQLITE_DONE) fail(rc);  // before reset, which keeps the code but not always the text
    upsert_.reset();
    return rc == SQLITE_DONE;
}

bool StoreFile::commit() {
    int rc = commit_.step();
    if (rc != SQLITE_DONE) fail(rc);
    commit_.reset();
    return rc == SQLITE_DONE;
}

void StoreFile::rollback() {
    // Some failures (disk full, I/O) have already rolled the transaction back.
    if (sqlite3_get_autocommit(db_.get())) return;
    rollback_.step();
    rollback_.reset();
}

bool StoreFile::checkpoint(CheckpointMode mode) {
    int logFrames = 0;
    int copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(
        db_.get(), nullptr,
        mode == CheckpointMode::Truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
        &logFrames, &copied);
    if (rc != SQLITE_OK) return fail(rc);
    // A complete copy lets the next commit start the log over.
    if (copied >= logFrames) walFrames_ = 0;
    return true;
}

bool StoreFile::busy() const {
    const int primary = errorCode_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

int StoreFile::onWalCommit(void* self, ::sqlite3*, const char*, int frames) {
    static_cast<StoreFile*>(self)->walFrames_ = frames;
    return SQLITE_OK;
}

}  // namespace platform::store
