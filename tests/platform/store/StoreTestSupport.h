// Helpers shared by the store tests: a scratch folder, raw file access, a child process.
#pragma once

#include "platform/core/ScratchFolder.h"
#include "platform/store/Database.h"

#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace store_test {

namespace fs = std::filesystem;

using TempDir = platform::ScratchFolder;

inline fs::path withSuffix(const fs::path& path, const std::string& suffix) {
    return fs::path(path.string() + suffix);
}

inline std::uintmax_t sizeOrZero(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files next to `file` whose name starts with "<file name>.corrupt-".
inline std::vector<fs::path> movedAside(const fs::path& file) {
    std::vector<fs::path> out;
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A raw connection for crafting and inspecting files behind the store's back. It
// never checkpoints on close, so the file stays as the test found it.
inline platform::store::Database rawOpen(const fs::path& path) {
    platform::store::Database db;
    if (db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
        throw std::runtime_error("cannot open " + path.string() + ": " + db.message());
    }
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

inline void rawExec(platform::store::Database& db, const char* sql) {
    if (db.exec(sql) != SQLITE_OK) throw std::runtime_error(std::string(sql) + ": " + db.message());
}

// First row of PRAGMA integrity_check: "ok" for a sound file.
inline std::string integrity(const fs::path& path) {
    auto db = rawOpen(path);
    platform::store::Statement check;
    if (db.prepare("PRAGMA integrity_check", check) != SQLITE_OK) return db.message();
    if (check.step() != SQLITE_ROW) return db.message();
    return std::string(check.columnText(0));
}

// Runs body in a forked child and returns its exit status (-1 when it did not exit
// normally). The child ends with _exit: no test framework teardown runs twice.
inline int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) _exit(body());
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Exit codes of a child that could not set up what the test needs.
constexpr int kCannotDropRoot = 120;

// Root ignores permission bits: a child that must meet them gives root up first.
inline bool dropRoot() {
    return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
}

// Gives the calling process mount namespace of its own, where it may mount: root
// needs only the namespace; anyone else (where the kernel allows it) a user namespace
// too, in which the user is root. False when neither is possible.
inline bool ownMountNamespace() {
    if (geteuid() == 0) {
        return unshare(CLONE_NEWNS) == 0 &&
               mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const auto put = [](const char* file, const std::string& text) {
        std::ofstream out(file);
        out << text;
        return static_cast<bool>(out.flush());
    };
    return put("/proc/self/setgroups", "deny") &&
           put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A child run in steps: body calls pause(), which hands control to the parent's
// between(step) and waits until it returns. Returns the child's exit status.
inline int inSteps(const std::function<int(const std::function<void()>& pause)>& body,
                   const std::function<void(int step)>& between) {
    int up[2];
    int down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        close(up[0]);
        close(down[1]);
        const auto pause = [&] {
            char c = 'p';
            if (write(up[1], &c, 1) != 1 || read(down[0], &c, 1) != 1) _exit(121);
        };
        _exit(body(pause));
    }
    close(up[1]);
    close(down[0]);
    char c = 0;
    for (int step = 0; read(up[0], &c, 1) == 1; ++step) {
        between(step);
        if (write(down[1], &c, 1) != 1) break;
    }
    close(up[0]);
    close(down[1]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another process holding the file the way a backup tool or a database browser can:
// exclusive locking mode, inside an exclusive transaction. Readers are kept out too.
class LockHolder {
public:
    explicit LockHolder(const fs::path& file) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            platform::store::Database db;
            if (db.open(file, SQLITE_OPEN_READWRITE) != SQLITE_OK ||
                db.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                        "SELECT count(*) FROM sqlite_schema;") != SQLITE_OK) {
                _exit(1);
            }
            char c = 'h';
            if (write(ready[1], &c, 1) != 1) _exit(2);
            (void)read(release[0], &c, 1);  // until the parent lets go (or dies)
            db.exec("COMMIT");
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char c = 0;
        const bool held = read(ready[0], &c, 1) == 1;
        close(ready[0]);
        if (!held) {
            letGo();
            throw std::runtime_error("the lock holder could not take the lock");
        }
    }
    ~LockHolder() { letGo(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    void letGo() {
        if (pid_ <= 0) return;
        close(release_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

}  // namespace store_test
