/*
 * Builds the interface and scenery pieces that several screens share, adding them to a scene and
 * canvas supplied by the caller. Buttons are tied by operation name to the caller's controller,
 * which therefore has to offer the operations named here. The coin corner's button asks that
 * controller for OnFreeCashPanel, and the free-cash panel's own buttons report back to it. The car
 * park takes its content from the MenuTemplates service and the chosen vehicle from the stored
 * preferences.
 */
#include "game/scenes/Panels.h"

#include "game/menus/MenuTemplates.h"
#include "game/menus/OrbitCamera.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneLighting.h"

#include <algorithm>

namespace game::panels {

using namespace platform;
using namespace platform::ui;

// Looks the service up on each call and hands back a plain pointer that the caller doesn't own and
// has to check for null.
const MenuTemplates* menuTemplates(Scene& scene) {
    return scene.engine().services().find<MenuTemplates>();
}

TopBar topBar(Scene& scene, GameObject* canvas, const std::string& title, Component& controller,
              const std::string& backOperation, const std::string& coinsName) {
    // The title starts at 32 when it has the corner to itself. The back button covers 28 to 108,
    // so with it the title moves to 128 and keeps a gap of 20.
    float left = 32.0f;
    if (!backOperation.empty()) {
        kit::button(scene, "backButton", canvas,
                    {.anchor = {0, 0}, .pivot = {0, 0}, .position = {28, 22}, .size = {80, 80}},
                    kit::ButtonStyle{.icon = Icon::Back, .color = palette::inkLight, .round = true},
                    controller, backOperation);
        left = 128.0f;
    }
    // The pivot at half height puts the title's middle at y 62, which is also the middle of the
    // back button (22 + 80 / 2) and of the coin corner.
    kit::label(scene, "screenTitle", canvas,
               {.anchor = {0, 0}, .pivot = {0, 0.5f}, .position = {left, 62}, .size = {560, 70}},
               TextDef{.text = title, .size = 50, .align = Align::Left});
    return TopBar{coinCorner(scene, canvas, controller, coinsName)};
}

std::shared_ptr<Text> coinCorner(Scene& scene, GameObject* canvas, Component& controller,
                                 const std::string& coinsName) {
    // Offsets count back from the right edge: the button takes -108 to -28 and the counter ends at
    // -126, leaving 18 between them. A change to the button's size has to move the counter as
    // well.
    auto coins = kit::coinCounter(
        scene, coinsName, canvas,
        {.anchor = {1, 0}, .pivot = {1, 0.5f}, .position = {-126, 62}, .size = {230, 64}});
    kit::button(scene, "freeCashButton", canvas,
                {.anchor = {1, 0}, .pivot = {1, 0.5f}, .position = {-28, 62}, .size = {80, 80}},
                kit::ButtonStyle{.icon = Icon::Video, .color = palette::purple, .round = true},
                controller, "OnFreeCashPanel");
    return coins;
}

kit::ObjectPtr freeCashPanel(Scene& scene, GameObject* canvas, Component& controller) {
    const auto d = kit::dialog(scene, "freeCashPanel", canvas,
                               kit::DialogDef{.title = "FREE COINS",
                                              .body = "Watch a short video to the end and 100 xp "
                                                      "go straight to your balance.",
                                              .size = {600, 380},
                                              .accent = palette::purple,
                                              .icon = Icon::Gift});
    auto reward = kit::panel(
        scene, "freeCashReward", d.card.get(),
        {.anchor = {0.5f, 0}, .position = {0, 214}, .size = {220, 60}},
        ImageDef{.color = withAlpha(palette::black, 0.3f), .radius = 30, .raycastTarget = false});
    // The coin covers 10 to 54 inside the reward strip, and the amount's left margin of 56 keeps
    // the text clear of it.
    kit::panel(scene, "freeCashCoin", reward.get(),
               {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {10, 0}, .size = {44, 44}},
               ImageDef{.shape = Shape::None,
                        .icon = Icon::Coin,
                        .iconColor = palette::coin,
                        .iconSize = 1.0f,
                        .raycastTarget = false});
    kit::label(scene, "freeCashAmount", reward.get(), {.stretch = true, .margins = {56, 0, 12, 0}},
               TextDef{.text = "+100 xp", .size = 32, .color = palette::coin});
    auto watch = kit::button(
        scene, "watchButton", d.card.get(),
        {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -28}, .size = {300, 80}},
        kit::ButtonStyle{.label = "WATCH", .icon = Icon::Video, .color = palette::green},
        controller, "OnWatchVideo");
    kit::closeButton(scene, "freeCashClose", d.card.get(), controller, "OnFreeCashBack");
    // The scope needs both the dialog's root and the watch button, so it can only be set once the
    // button exists.
    kit::focusScope(*d.root, watch);
    return d.root;
}

ScreenAudio screenAudio(Scene& scene) {
    auto holder = scene.create("audio");
    ScreenAudio audio;
    // The local variable audio doesn't hide the namespace here, because name lookup before ::
    // ignores variables.
    audio.music = holder->add<audio::AudioSource>(audio::AudioSourceDef{
        .sound = audio::Sound::Music, .loop = true, .playOnActivate = true, .volume = 0.5f});
    audio.click = holder->add<audio::AudioSource>(
        audio::AudioSourceDef{.sound = audio::Sound::Click, .volume = 0.5f});
    return audio;
}

bool carPark(Scene& scene, const CarParkView& view) {
    const MenuTemplates* menus = menuTemplates(scene);
    // This check comes before anything is created, so a false result leaves the scene untouched
    // and the caller is free to put another background there.
    if (!menus || !menus->carPark) return false;
    const int stored = prefs(scene.engine()).getInt(keys::Vehicle, 0);
    // A stored value of -1 shows vehicle 0, and one of kVehicleCount or above shows the last
    // vehicle. The preference itself isn't corrected, so the error is logged again at each build
    // until something else rewrites it. The clamp needs kVehicleCount to be at least 1.
    const int vehicle = std::clamp(stored, 0, keys::kVehicleCount - 1);
    if (vehicle != stored)
        log::error("{}: \"Vehicle\" is {}, outside 0..{}; showing vehicle {}", scene.name(), stored,
                   keys::kVehicleCount - 1, vehicle);
    menus->carPark(scene, vehicle);
    scene.create("lighting")->add<render::SceneLighting>();
    auto cam = scene.create("menuCam");
    cam->add<render::Camera>(
        render::CameraDef{.fovY = view.fovY, .nearClip = 0.2f, .farClip = 300});
    // The view is split in two: the field of view goes into the camera's definition, the remaining
    // values into the orbit component on the same object.
    auto orbit = cam->add<OrbitCamera>();
    orbit->radius = view.radius;
    orbit->height = view.height;
    orbit->speed = view.speed;
    orbit->sweep = view.sweep;
    orbit->lead = view.lead;
    return true;
}

}  // namespace game::panels
