// A shown simulated ad: a full-screen card of our own UI with the network's
// name, the ad's format, a countdown and a close control.
//
// It lives on a root object of its own, on top of every other canvas, and
// survives scene loads. Its backdrop catches every pointer, so nothing beneath
// can be pressed while it shows. The countdown runs on real time, so it also
// plays while the game is paused. An interstitial can be closed once its
// countdown has run out; a skippable ad at any time. The operation "CloseAd"
// (bound to the close control) closes it and destroys its object.
#pragma once

#include "platform/ads/Network.h"
#include "platform/core/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Scene;
}
namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

namespace platform::ads {

struct AdCardDef {
    Network network = Network::Display;
    std::string format = "Interstitial";
    float seconds = 5.0f;    // length of the ad (of the video, for a rewarded one)
    bool rewarded = false;   // running to the end earns the reward
    bool skippable = false;  // closable before the end
};

// Called by the overlay as things happen (never after detach()).
struct AdCardEvents {
    std::function<void()> watched{};             // the countdown ran out
    std::function<void(bool watched)> closed{};  // closed, after running out or not
};

class AdOverlay : public Component {
public:
    static constexpr int kSortOrder = 30000;

    // Builds the card in the scene, shown at once.
    static std::shared_ptr<AdOverlay> open(Scene& scene, AdCardDef def, AdCardEvents events);

    AdOverlay(AdCardDef def, AdCardEvents events);

    const AdCardDef& def() const { return def_; }
    float remaining() const;
    bool watched() const { return watched_; }
    bool closable() const { return !closed_ && (watched_ || def_.skippable); }
    bool closed() const { return closed_; }

    // Closes the card when it may be closed; refused (false) before that.
    bool CloseAd();
    // Forgets the events: the card still shows and closes, but tells no one.
    void detach() { events_ = {}; }

    void onUpdate() override;

private:
    void refresh();

    AdCardDef def_;
    AdCardEvents events_;
    float elapsed_ = 0.0f;
    bool watched_ = false;
    bool closed_ = false;
    std::shared_ptr<ui::Text> countdown_;
    std::shared_ptr<ui::Image> progress_;
    std::shared_ptr<ui::Button> close_;
    std::shared_ptr<ui::Text> closeLabel_;
};

}  // namespace platform::ads
