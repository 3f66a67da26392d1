/*
 * Passes a signal from the handler to the engine through one file-wide flag, which the constructor
 * resets, the handler writes and onInput() polls once a frame.
 */
#include "app/QuitSignals.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <cstring>

namespace app {
namespace {

volatile std::sig_atomic_t lastSignal = 0;

extern "C" void onQuitSignal(int signal) {
    lastSignal = signal;
}

}  // namespace

QuitSignals::QuitSignals() {
    // Reset before the handlers go in, so a signal arriving straight after is not lost.
    lastSignal = 0;
    struct sigaction action {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm_);
    sigaction(SIGINT, &action, &previousInt_);
}

QuitSignals::~QuitSignals() {
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
}

int QuitSignals::received() {
    return lastSignal;
}

void QuitSignals::onInput(platform::Engine& engine) {
    const int signal = lastSignal;
    if (signal == 0 || engine.quitting()) return;
    platform::log::info("Quit: {} received", signal == SIGTERM ? "SIGTERM" : "SIGINT");
    engine.quit(0);
}

}  // namespace app
