// A shared library opened while the game runs instead of linked to it. Linked, every
// library and the ones it needs are loaded and bound before main: the transfer library,
// the sound mixer and the desktop's notifications bring fifty more, a tenth of the
// start, and none of them is needed before the first frame.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace platform
