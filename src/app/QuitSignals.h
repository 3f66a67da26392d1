// SIGTERM and SIGINT end the game the way closing its window does: the handler only
// sets a flag, and this system, first thing in the next frame, asks the engine to
// quit, so the quit hooks (the game-quit event among them) run on the main thread.
// The previous handlers come back when it goes.
#pragma once

#include "platform/core/System.h"

#include <csignal>

namespace app {

class QuitSignals : public platform::System {
public:
    QuitSignals();
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    void onInput(platform::Engine& engine) override;

    // The signal that arrived last, 0 for none (tests).
    static int received();

private:
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

}  // namespace app
