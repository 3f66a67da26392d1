/*
 * Builds an ad card as a tree of UI objects and runs its countdown until it is closed. open()
 * creates the root with the AdOverlay component on it, hangs the card's parts below and keeps
 * pointers to the four that change. After that each onUpdate adds the frame's time to elapsed_,
 * marks the ad watched when nothing remains, and lets refresh bring the text, bar and button in
 * line with that state. CloseAd ends it: it sets closed_, destroys the object and passes on
 * whether the ad had been watched.
 */
#include "platform/ads/AdOverlay.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace platform::ads {

using namespace platform::ui;

namespace {

Color accentOf(Network network) {
    switch (network) {
        case Network::Mediation:
            return palette::purple;
        case Network::Display:
            return palette::blue;
        case Network::Exchange:
            return palette::teal;
        case Network::Video:
            return palette::orange;
    }
    return palette::grey;
}

std::shared_ptr<GameObject> node(Scene& scene, std::string name, GameObject* parent,
                                 UiRectDef rect) {
    auto o = scene.create(std::move(name), parent);
    o->add<UiRect>(rect);
    return o;
}

std::shared_ptr<Text> label(Scene& scene, std::string name, GameObject* parent, UiRectDef rect,
                            TextDef text) {
    // Text takes no pointer hits, so a press on the word "Close" reaches the button under it.
    text.raycastTarget = false;
    return node(scene, std::move(name), parent, rect)->add<Text>(std::move(text));
}

}  // namespace

AdOverlay::AdOverlay(AdCardDef def, AdCardEvents events)
    : def_(std::move(def)), events_(std::move(events)) {
    // The close button is bound to this name in open(), so the two strings must stay the same.
    operation("CloseAd", [this] { CloseAd(); });
}

std::shared_ptr<AdOverlay> AdOverlay::open(Scene& scene, AdCardDef def, AdCardEvents events) {
    // These are read before the build moves def into the component; from then on the card's data
    // comes from overlay->def().
    const Color accent = accentOf(def.network);
    const std::string network(networkName(def.network));
    // A rewarded ad gets the video icon whichever network it comes from.
    const bool video = def.rewarded || def.network == Network::Video;

    std::shared_ptr<AdOverlay> overlay;
    scene.build([&](Scene& s) {
        auto root = s.create("adOverlay");
        root->add<Canvas>(kSortOrder);
        root->add<UiRect>(UiRectDef{.stretch = true});
        // The backdrop is what catches every pointer over the game.
        root->add<Image>(ImageDef{.color = rgb(0x05070f, 0.94f), .shape = Shape::Rect});
        overlay = root->add<AdOverlay>(std::move(def), std::move(events));

        auto card = node(s, "adCard", root.get(), {.size = {780, 460}});
        card->add<Image>(ImageDef{.color = palette::ink,
                                  .radius = 26,
                                  .outline = withAlpha(accent, 0.9f),
                                  .outlineWidth = 4});
        auto band = node(s, "adBand", card.get(),
                         {.anchor = {0.5f, 0.0f}, .pivot = {0.5f, 0.0f}, .size = {780, 96}});
        band->add<Image>(ImageDef{.color = accent, .radius = 26, .raycastTarget = false});
        auto badge =
            node(s, "adBadge", band.get(),
                 {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {24, 0}, .size = {74, 40}});
        badge->add<Image>(ImageDef{.color = palette::yellow, .radius = 8, .raycastTarget = false});
        label(s, "adBadgeText", badge.get(), {.stretch = true},
              TextDef{.text = "AD", .size = 26, .color = palette::ink, .shadow = false});
        label(s, "adNetwork", band.get(), {.stretch = true},
              TextDef{.text = network, .size = 44, .color = palette::white});

        label(s, "adFormat", card.get(),
              {.anchor = {0.5f, 0.0f}, .position = {0, 136}, .size = {700, 44}},
              TextDef{.text = overlay->def().format, .size = 32, .color = palette::yellow});
        auto picture = node(s, "adPicture", card.get(),
                            {.anchor = {0.5f, 0.5f}, .position = {0, 20}, .size = {150, 150}});
        picture->add<Image>(ImageDef{.color = withAlpha(accent, 0.25f),
                                     .shape = Shape::Circle,
                                     .icon = video ? Icon::Video : Icon::Star,
                                     .iconColor = palette::white,
                                     .iconSize = 0.55f,
                                     .raycastTarget = false});

        overlay->countdown_ =
            label(s, "adCountdown", card.get(),
                  {.anchor = {0.5f, 1.0f}, .position = {0, -108}, .size = {700, 44}},
                  TextDef{.size = 30, .color = palette::white});
        auto track = node(s, "adTrack", card.get(),
                          {.anchor = {0.5f, 1.0f}, .position = {0, -56}, .size = {640, 20}});
        track->add<Image>(ImageDef{
            .color = withAlpha(palette::white, 0.15f), .radius = 10, .raycastTarget = false});
        auto bar = node(s, "adProgress", track.get(), {.stretch = true});
        overlay->progress_ = bar->add<Image>(ImageDef{.color = accent,
                                                      .radius = 10,
                                                      .fill = FillMethod::Horizontal,
                                                      .fillAmount = 0.0f,
                                                      .raycastTarget = false});

        // The anchor and pivot lie at opposite vertical ends, so the button sits wholly outside
        // the card, 14 clear of its edge, and covers none of the ad.
        auto close = node(s, "adClose", card.get(),
                          {.anchor = {1.0f, 0.0f},
                           .pivot = {1.0f, 1.0f},
                           .position = {0, -14},
                           .size = {170, 60}});
        close->add<Image>(ImageDef{.color = palette::inkLight,
                                   .radius = 30,
                                   .outline = withAlpha(palette::white, 0.85f),
                                   .outlineWidth = 3});
        overlay->close_ = close->add<Button>();
        overlay->close_->onClick.bind(*overlay, "CloseAd");
        overlay->closeLabel_ = label(s, "adCloseLabel", close.get(), {.stretch = true},
                                     TextDef{.text = "Close", .size = 28, .color = palette::white});
        root->surviveLoads();
    });
    // The countdown label was built without text, so the first state is written here instead of
    // waiting for an update.
    overlay->refresh();
    return overlay;
}

float AdOverlay::remaining() const {
    // The last frame usually overshoots the length, so the result is held at zero.
    return std::max(0.0f, def_.seconds - elapsed_);
}

bool AdOverlay::CloseAd() {
    if (!closable()) return false;
    // From here closable() is false: a second call is refused and onUpdate does nothing more.
    closed_ = true;
    // The callbacks move to a local first, so the member is already empty when the object is
    // destroyed and closed is called.
    auto events = std::move(events_);
    events_ = {};
    scene().destroy(gameObject());
    if (events.closed) events.closed(watched_);
    return true;
}

void AdOverlay::onUpdate() {
    if (closed_) return;
    elapsed_ += time().unscaledDeltaTime;
    // The slack absorbs rounding from adding up many frame times. watched_ is set before the
    // callback, so the callback runs once and a listener asking closable() already gets true.
    if (!watched_ && remaining() <= 1e-6f) {
        watched_ = true;
        if (events_.watched) events_.watched();
    }
    refresh();
}

void AdOverlay::refresh() {
    const float left = remaining();
    // Rounded up, so 4.2 s left reads as 5 and 0 appears only at the end. The slack keeps a
    // rounding crumb above 3 from showing as 4.
    const int seconds = static_cast<int>(std::ceil(left - 1e-6f));
    if (countdown_) {
        if (def_.rewarded)
            countdown_->setText(watched_ ? "Reward earned"
                                         : fmt::format("Reward in {} s", seconds));
        else
            countdown_->setText(watched_ ? "Ad finished" : fmt::format("Ad ends in {} s", seconds));
    }
    // The bar shows the part already played: 2 s left of 5 gives 1 - 0.4 = 0.6. An ad of no length
    // gets a full bar, which avoids dividing by zero.
    if (progress_)
        progress_->setFillAmount(def_.seconds > 0.0f ? 1.0f - left / def_.seconds : 1.0f);
    if (close_) close_->setInteractable(closable());
    // "Skip" appears only while closing would cut the ad short; an ad that cannot be skipped reads
    // "Close" throughout, on a disabled button until it ends.
    if (closeLabel_) closeLabel_->setText(!watched_ && def_.skippable ? "Skip" : "Close");
}

}  // namespace platform::ads
