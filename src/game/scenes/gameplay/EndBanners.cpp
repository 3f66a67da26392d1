// How a level ends on screen: the "PARKED!" and "MISSION FAILED" banners the contact
// rules show, and the red frame with its warning sound for a barrier touched.
#include "game/play/UIManager.h"
#include "game/scenes/gameplay/GamePlayPanels.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

#include <utility>

namespace game::layouts::gameplay {

using namespace platform;
using namespace platform::ui;

namespace {

// Builds one banner, hidden, and returns it for the UIManager to show; nothing here decides when.
kit::ObjectPtr banner(Parts& parts, const std::string& name, Color color, Icon icon,
                      const std::string& text) {
    Scene& scene = parts.scene;
    // The radius is half the height of 140, which makes the ends fully round.
    auto b = kit::panel(
        scene, name, parts.canvas.get(), {.anchor = {0.5f, 0.42f}, .size = {620, 140}},
        ImageDef{.color = color, .radius = 70, .outline = palette::white, .outlineWidth = 5});
    kit::panel(scene, name + "Icon", b.get(),
               {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {26, 0}, .size = {96, 96}},
               ImageDef{.color = withAlpha(palette::white, 0.22f),
                        .shape = Shape::Circle,
                        .icon = icon,
                        .iconColor = palette::white,
                        .raycastTarget = false});
    // The left margin of 120 keeps the text off the icon, which covers 26 to 122, so the text is
    // laid out in the space beside it and not over the whole banner.
    kit::label(scene, name + "Text", b.get(), {.stretch = true, .margins = {120, 0, 20, 0}},
               TextDef{.text = text, .size = 56});
    b->setActive(false);
    return b;
}

// Frame and sound share one object, so activating it shows the red strips and starts the warning
// together.
void warningFrame(Parts& parts) {
    Scene& scene = parts.scene;
    auto warningObject = scene.create("warning", parts.canvas.get());
    warningObject->add<UiRect>(UiRectDef{.stretch = true});
    // Each strip is centred on its edge and longer than needed, so it covers the edge fully on
    // canvases up to 4000 by 2000. The strips are not raycast targets, so touches at the rim go
    // through to the controls.
    for (auto [name, rect] :
         {std::pair{"warningTop",
                    UiRectDef{.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .size = {4000, 26}}},
          std::pair{"warningBottom",
                    UiRectDef{.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .size = {4000, 26}}},
          std::pair{"warningLeft",
                    UiRectDef{.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {26, 2000}}},
          std::pair{"warningRight",
                    UiRectDef{.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .size = {26, 2000}}}})
        kit::panel(scene, name, warningObject.get(), rect,
                   ImageDef{.color = withAlpha(palette::red, 0.55f),
                            .shape = Shape::Rect,
                            .raycastTarget = false});
    // The UIManager holds the audio source here, not the object as with the banners; the frame is
    // reached through the source's game object.
    parts.hud.warning = warningObject->add<audio::AudioSource>(audio::AudioSourceDef{
        .sound = audio::Sound::Warning, .playOnActivate = true, .volume = 0.8f});
    // Listed with the level's other effect sounds, like the parking sensors' beeps.
    parts.effects.push_back(parts.hud.warning);
    warningObject->setActive(false);
}

}  // namespace

void buildEndBanners(Parts& parts) {
    parts.hud.missionComplete =
        banner(parts, "missionComplete", palette::green, Icon::Check, "PARKED!");
    parts.hud.missionFail =
        banner(parts, "missionFail", palette::red, Icon::Close, "MISSION FAILED");
    warningFrame(parts);
}

}  // namespace game::layouts::gameplay
