// A simulated banner: a strip with the network's name drawn over the game at
// one of seven places. Its object is a root of its own that survives scene
// loads; it is made when the banner is first shown and destroyed with the strip.
// The strip catches pointers over itself, as a real banner would.
#pragma once

#include "platform/ads/AdPosition.h"
#include "platform/ads/Network.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace platform::ads {

class BannerStrip {
public:
    static constexpr int kSortOrder = 29000;
    static constexpr glm::vec2 kSize{480.0f, 75.0f};

    BannerStrip(Engine& engine, Network network);
    ~BannerStrip();
    BannerStrip(const BannerStrip&) = delete;
    BannerStrip& operator=(const BannerStrip&) = delete;

    void setPosition(AdPosition position);
    void setVisible(bool visible);
    AdPosition position() const { return position_; }
    bool visible() const { return visible_; }
    // The strip's object, while it exists.
    GameObject* object() const;

    // Anchor and pivot of a position in the 1280×720 frame.
    static glm::vec2 anchorOf(AdPosition position);

private:
    void apply();

    Engine& engine_;
    Network network_;
    AdPosition position_ = AdPosition::Bottom;
    bool visible_ = false;
    std::weak_ptr<GameObject> object_;
};

}  // namespace platform::ads
