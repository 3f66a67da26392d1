// The free-cash offer panel as every screen that carries it behaves: the main
// menu, the garage and the level selection (with their isFreeCash flag and the
// toast "No Internet Connection") and the pause menu (no flag, "No Internet").
// A screen controller holds one, binds its own operations to open(), close()
// and watch(engine()), and the layout sets `panel`.
//
//   open   shows the panel (and sets the flag) and pops its first child in.
//   close  hides the panel (and clears the flag); nothing else changes.
//   watch  offline: the screen's toast, the panel stays open, nothing written.
//          online: asks AdsLoader for FreeCash and closes the panel, whether
//          or not a video comes (the pause menu closes first, then asks).
#pragma once

#include "platform/core/GameObject.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Engine;
}

namespace game {

struct FreeCashOfferDef {
    std::string offlineToast;
    // The screen's isFreeCash, set while the panel is open; null on the pause menu.
    bool* isFreeCash = nullptr;
    bool closeBeforeRequest = false;
};

class FreeCashOffer {
public:
    static constexpr std::string_view kMenuOfflineToast = "No Internet Connection";
    static constexpr std::string_view kPauseOfflineToast = "No Internet";

    // The main menu, the garage and the level selection.
    static FreeCashOfferDef menuScreen(bool& isFreeCash);
    static FreeCashOfferDef pauseMenu();

    explicit FreeCashOffer(FreeCashOfferDef def);

    // The offer panel; its first child is the dialog that pops in.
    std::shared_ptr<platform::GameObject> panel;

    void open();
    void close();
    void watch(platform::Engine& engine);

    const FreeCashOfferDef& def() const { return def_; }

private:
    FreeCashOfferDef def_;
};

}  // namespace game
