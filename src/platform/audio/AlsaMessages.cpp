#include "platform/audio/AlsaMessages.h"

#include "platform/core/Log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform::audio {
namespace {

// ALSA's handler type (alsa/error.h), declared here so that the library stays optional:
// it is only ever loaded by SDL, at run time.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                              const char* fmt, ...);
using SetHandler = int (*)(ErrorHandler);

struct Collector {
    std::mutex mutex;
    int holders = 0;
    std::vector<std::string> lines;
};

// Never destroyed: ALSA may still call the handler while the process exits.
Collector& collector() {
    static auto* c = new Collector;
    return *c;
}

void onAlsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string message = text;
    if (err != 0) message += std::string(": ") + std::strerror(err < 0 ? -err : err);
    (void)file;
    (void)line;
    Collector& c = collector();
    {
        std::lock_guard lock(c.mutex);
        if (c.holders > 0) {
            c.lines.push_back(function != nullptr ? std::string(function) + ": " + message
                                                  : message);
            return;
        }
    }
    log::info("audio: ALSA: {}", message);
}

// Once per process: the handler stays for good, so that late messages are caught too.
void install() {
    static const bool installed = [] {
        // The library stays loaded (this handle is never closed), and SDL's own dlopen
        // of the same name gets this very copy, so the handler is the one it uses.
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) return false;
        auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"));
        return set != nullptr && set(&onAlsaError) == 0;
    }();
    (void)installed;
}

}  // namespace

AlsaMessages::AlsaMessages() {
    install();
    Collector& c = collector();
    std::lock_guard lock(c.mutex);
    if (c.holders++ == 0) c.lines.clear();
}

AlsaMessages::~AlsaMessages() {
    Collector& c = collector();
    std::lock_guard lock(c.mutex);
    --c.holders;
}

std::vector<std::string> AlsaMessages::lines() const {
    Collector& c = collector();
    std::lock_guard lock(c.mutex);
    return c.lines;
}

}  // namespace platform::audio
