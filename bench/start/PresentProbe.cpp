// Preloaded into a program under test (LD_PRELOAD), it watches the program's presents
// without a line of the program knowing: at the first SDL_GL_SwapWindow (or the first
// one CURBSIDE_PROBE_AFTER seconds later) it writes
//   <first present, CLOCK_MONOTONIC ns> <this present, ns> <VmRSS kB> <VmHWM kB>
// to the file descriptor CURBSIDE_PROBE_FD and ends the process at once.
#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long statusKb(const char* text, const char* field) {
    const char* at = std::strstr(text, field);
    return at ? std::strtol(at + std::strlen(field), nullptr, 10) : -1;
}

void report(long long first, long long now) {
    char status[8192] = {};
    const int fd = open("/proc/self/status", O_RDONLY);
    if (fd >= 0) {
        const ssize_t n = read(fd, status, sizeof status - 1);
        if (n > 0) status[n] = '\0';
        close(fd);
    }
    char line[160];
    const int len = std::snprintf(line, sizeof line, "%lld %lld %ld %ld\n", first, now,
                                  statusKb(status, "VmRSS:"), statusKb(status, "VmHWM:"));
    if (const char* out = std::getenv("CURBSIDE_PROBE_FD")) {
        const ssize_t written = write(std::atoi(out), line, static_cast<std::size_t>(len));
        (void)written;
    }
    _exit(0);
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static long long first = 0;
    real(window);
    const long long now = nowNs();
    if (first == 0) first = now;
    const char* after = std::getenv("CURBSIDE_PROBE_AFTER");
    const double seconds = after ? std::atof(after) : 0.0;
    if (static_cast<double>(now - first) >= seconds * 1e9) report(first, now);
}
