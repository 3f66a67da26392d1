/*
 * Drives the preference store from the engine's hooks and turns its state into notices. Each
 * frame's end flushes first, then reports, then checks for a held store, so the notices reflect
 * the flush just made. The members ending in Told_ remember what the player has heard, and
 * quitAt_, once set, leaves only the countdown to the exit.
 */
#include "app/StoreSync.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Toasts.h"

#include <fmt/format.h>

#include <cstdio>

namespace app {

using platform::store::StoreState;

StoreSync::StoreSync(platform::store::PreferenceStore& store, platform::ui::Toasts& toasts)
    : store_(store), toasts_(toasts), started_(std::chrono::steady_clock::now()) {
}

void StoreSync::onFrameEnd(platform::Engine& engine) {
    store_.flush();
    tell();
    watchHeld(engine);
}

void StoreSync::onSceneLoaded(platform::Engine&, platform::Scene&) {
    store_.requestCheckpoint();
}

void StoreSync::onShutdown(platform::Engine&) {
    // Off the frame path now: wait for the log to be folded in.
    store_.checkpoint();
}

void StoreSync::tell() {
    const auto& aside = store_.movedAside();
    // movedAsideTold_ is the index of the first file not yet announced, so a file added later is
    // picked up and none is told twice.
    for (; movedAsideTold_ < aside.size(); ++movedAsideTold_) {
        toasts_.show(fmt::format("Your saved progress was damaged. It is kept as {}\n"
                                 "and a new one has been started.",
                                 aside[movedAsideTold_].filename().string()),
                     kNoticeSeconds);
    }
    if (store_.state() == StoreState::NotSaving && !cannotSaveTold_) {
        cannotSaveTold_ = true;
        toasts_.show(fmt::format("Progress cannot be saved right now: {}.\n"
                                 "The game keeps trying.",
                                 store_.trouble()),
                     kNoticeSeconds);
    }
    // Shown only after the failure notice. Neither flag is reset, so there is at most one notice
    // of each kind per StoreSync.
    if (store_.state() == StoreState::Saving && cannotSaveTold_ && !savingAgainTold_) {
        savingAgainTold_ = true;
        toasts_.show("Progress is being saved again.");
    }
}

void StoreSync::watchHeld(platform::Engine& engine) {
    if (quitAt_) {
        if (engine.time().realtime >= *quitAt_) engine.quit(1);
        return;
    }
    // Any other state ends the check here, so a store released within the wait lets the game go
    // on.
    if (store_.state() != StoreState::Held) return;
    if (std::chrono::steady_clock::now() - started_ < kHeldWait) return;
    toasts_.show(
        "Your saved progress is in use by another program.\n"
        "Close it, then start Curbside again.",
        kHeldMessageSeconds);
    std::fprintf(stderr,
                 "curbside: the saved progress %s is held by another process; quitting "
                 "without touching it\n",
                 store_.path().c_str());
    // Counted on the engine's clock, unlike the wait above: a message shown at 6.0 s ends the game
    // at 10.0 s.
    quitAt_ = engine.time().realtime + kHeldMessageSeconds;
}

bool StoreSync::tellUnsavedAtQuit() {
    // The flush comes first, so only what it could not write is counted. A store that is not
    // loaded reports nothing.
    if (store_.flushNow() || !store_.loaded()) return false;
    const std::size_t n = store_.unsaved();
    const std::string text = fmt::format("{} {} could not be saved: {}.", n,
                                         n == 1 ? "change" : "changes", store_.trouble());
    toasts_.show(text, kQuitNoticeSeconds);
    std::fprintf(stderr, "curbside: %s\n", text.c_str());
    return true;
}

}  // namespace app
