/*
 * Builds a small scene tree for one network's banner: a canvas root, a strip below it and a label
 * inside the strip. Both setters record their value and then run apply(), which brings the scene
 * in line with the two fields. The tree is held weakly, so apply() asks object() first whether it
 * still exists, and builds it again if it is gone while the banner should be visible.
 */
#include "platform/ads/BannerStrip.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <fmt/format.h>

namespace platform::ads {

using namespace platform::ui;

BannerStrip::BannerStrip(Engine& engine, Network network) : engine_(engine), network_(network) {
}

BannerStrip::~BannerStrip() {
    if (auto o = object_.lock(); o && o->alive() && o->scene()) o->scene()->destroy(*o);
}

GameObject* BannerStrip::object() const {
    auto o = object_.lock();
    return o && o->alive() ? o.get() : nullptr;
}

glm::vec2 BannerStrip::anchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 0.0f};
        case AdPosition::Bottom:
            return {0.5f, 1.0f};
        case AdPosition::TopLeft:
            return {0.0f, 0.0f};
        case AdPosition::TopRight:
            return {1.0f, 0.0f};
        case AdPosition::BottomLeft:
            return {0.0f, 1.0f};
        case AdPosition::BottomRight:
            return {1.0f, 1.0f};
        case AdPosition::Center:
            return {0.5f, 0.5f};
    }
    return {0.5f, 1.0f};
}

void BannerStrip::setPosition(AdPosition position) {
    position_ = position;
    apply();
}

void BannerStrip::setVisible(bool visible) {
    visible_ = visible;
    apply();
}

void BannerStrip::apply() {
    GameObject* o = object();
    // Hiding a banner with no object builds nothing; a position set meanwhile waits in position_
    // until the first show.
    if (!o && !visible_) return;
    if (!o) {
        Scene& scene = engine_.scene();
        std::shared_ptr<GameObject> root;
        scene.build([&](Scene& s) {
            root = s.create("adBanner");
            root->add<Canvas>(kSortOrder);
            root->add<UiRect>(UiRectDef{.stretch = true});
            auto strip = s.create("adBannerStrip", root.get());
            strip->add<UiRect>(UiRectDef{.size = kSize});
            strip->add<Image>(ImageDef{.color = rgb(0xf4f6fb),
                                       .radius = 6,
                                       .outline = withAlpha(palette::blue, 0.8f),
                                       .outlineWidth = 2});
            auto text = s.create("adBannerText", strip.get());
            text->add<UiRect>(UiRectDef{.stretch = true});
            text->add<Text>(TextDef{.text = fmt::format("{} banner", networkName(network_)),
                                    .size = 24,
                                    .color = palette::ink,
                                    .shadow = false,
                                    .raycastTarget = false});
            root->surviveLoads();
        });
        object_ = root;
        o = root.get();
    }
    if (o->childCount() > 0) {
        if (auto* rect = o->child(0).get<UiRect>()) {
            const glm::vec2 anchor = anchorOf(position_);
            // Anchor and pivot share one point, which keeps the strip inside the frame: for
            // BottomRight {1, 1} the 480×75 strip covers x 800 to 1280 and y 645 to 720.
            rect->def.anchor = anchor;
            rect->def.pivot = anchor;
        }
    }
    // Hiding only deactivates the tree, so the next show reuses it.
    o->setActive(visible_);
}

}  // namespace platform::ads
