// A shared library opened while the game runs instead of linked to it. Linked, every
// library and the ones it needs are loaded and bound before main: the transfer library,
// the sound mixer and the desktop's notifications bring fifty more, a tenth of the
// start, and none of them is needed before the first frame.
#pragma once

#include <cstdlib>
#include <string>

namespace platform {

class SharedLibrary {
public:
    // Opens the library by its run-time name (its soname, "libfoo.so.1"). Never closed:
    // what a library starts (threads, handlers at exit) may outlive whoever opened it.
    explicit SharedLibrary(const char* soname);

    // Points `fn` at the library's function `name`; a missing one leaves `fn` null and
    // the library not usable.
    template <typename Fn>
    void bind(Fn*& fn, const char* name) {
        fn = reinterpret_cast<Fn*>(symbol(name));
    }

    // Opened, and every function asked for so far found.
    bool usable() const { return error_.empty(); }
    // Why not: the loader's own words for the first thing that failed.
    const std::string& error() const { return error_; }

private:
    void* symbol(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

// A table of one library's functions, opened and filled once, on the first call from
// whichever thread. `Table` names its library (`static constexpr const char* kSoname`),
// binds its functions (`void bind(SharedLibrary&)`) and may start the library
// (`std::string start() const`, empty when it started). Null when any of that failed;
// `why` then says what.
template <typename Table>
const Table* openOnce(std::string* why = nullptr) {
    struct Opened {
        SharedLibrary library{Table::kSoname};
        Table table;
        std::string error;
        Opened() {
            table.bind(library);
            error = library.error();
            if constexpr (requires { table.start(); }) {
                if (error.empty()) error = table.start();
            }
        }
    };
    static const Opened once;
    if (once.error.empty()) return &once.table;
    if (why) *why = once.error;
    return nullptr;
}

// The table openOnce() opened, for code that runs only once it has (a device it opened,
// a transfer it started): called before, it is a bug, and the process stops.
template <typename Table>
const Table& opened() {
    const Table* table = openOnce<Table>();
    if (!table) std::abort();
    return *table;
}

}  // namespace platform
