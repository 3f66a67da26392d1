/*
 * Opens a library with dlopen and looks up its functions, recording a failure as text in error_,
 * which also makes the library unusable.
 */
#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::SharedLibrary(const char* soname) {
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = why ? why : std::string("cannot open ") + soname;
    }
}

void* SharedLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    ::dlerror();  // clear an earlier message
    void* address = ::dlsym(handle_, name);
    if (const char* why = ::dlerror(); why || !address) {
        // Set only while empty, so later misses don't hide the first.
        if (error_.empty()) error_ = why ? why : std::string("no symbol ") + name;
        return nullptr;
    }
    return address;
}

}  // namespace platform
