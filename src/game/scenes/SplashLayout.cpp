#include "game/monetisation/AdsObject.h"
#include "game/scenes/Graphics.h"
#include "game/scenes/Kit.h"
#include "game/scenes/Layouts.h"
#include "game/settings/GameSettingsManager.h"
#include "game/state/LoadingManager.h"
#include "game/state/Splash.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace game::layouts {

using namespace platform;
using namespace platform::ui;

namespace {

// The little car that drives along the road while the splash waits.
class DriveAcross : public Component {
public:
    float from = -560.0f, to = 560.0f, seconds = Splash::kWaitSeconds;
    void onUpdate() override {
        auto* rect = gameObject().get<UiRect>();
        const float t = std::clamp(static_cast<float>(time().realtime) / seconds, 0.0f, 1.0f);
        const float eased = 1.0f - std::pow(1.0f - t, 2.0f);
        rect->def.position.x = from + (to - from) * eased;
    }
};

}  // namespace

void splash(Scene& scene) {
    // The run starts with the graphics level saved in an earlier one.
    GameSettingsManager::applyStoredGraphics(scene.engine());
    auto root = kit::canvas(scene, "canvas");
    kit::backdrop(scene, root.get(), rgb(0x5ec8ff), rgb(0x2377e8));
    auto splash = scene.create("splash")->add<Splash>();
    buildAdsObject(scene);

    kit::label(scene, "title", root.get(), {.anchor = {0.5f, 0.3f}, .size = {1000, 140}},
               TextDef{.text = "CURBSIDE", .size = 120, .color = palette::white});
    kit::label(scene, "subtitle", root.get(),
               {.anchor = {0.5f, 0.3f}, .position = {0, 95}, .size = {1000, 50}},
               TextDef{.text = "PARK IT LIKE YOU MEAN IT", .size = 30, .color = palette::yellow});
    splash->waitingNote =
        kit::label(
            scene, "progressWait", root.get(),
            {.anchor = {0.5f, 0.3f}, .position = {0, 128}, .size = {1000, 34}},
            TextDef{
                .text = "Waiting for your saved progress...", .size = 24, .color = palette::white})
            ->gameObject()
            .shared_from_this();
    splash->waitingNote->setActive(false);

    auto hero = kit::node(scene, "hero", root.get(), {.anchor = {0.5f, 0.62f}, .size = {420, 170}});
    hero->add<CarSilhouette>(palette::orange);

    // The road the little car takes, with the loading screen's bar under it.
    kit::panel(
        scene, "road", root.get(),
        {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .position = {0, -70}, .size = {1200, 16}},
        ImageDef{.color = withAlpha(palette::ink, 0.55f), .radius = 8, .raycastTarget = false});
    auto runner = kit::node(
        scene, "runner", root.get(),
        {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .position = {-560, -84}, .size = {90, 38}});
    runner->add<CarSilhouette>(palette::yellow);
    runner->add<DriveAcross>();

    auto loading = kit::loadingScreen(scene, root.get(), true);
    // On the splash the loading screen is only its bar and percentage, at the foot of
    // the picture; the full overlay belongs to the other screens.
    loading.root->get<Image>()->setColor(palette::transparent);
    loading.root->get<Image>()->def().gradientBottom.reset();
    loading.root->get<Image>()->raycastTarget = false;
    scene.find("loadingTitle")->setActive(false);
    for (auto& img : loading.manager->loadingImages)
        img->get<UiRect>()->def.position.y = 9999.0f;
    loading.manager->loadingBar->gameObject().get<UiRect>()->def = {
        .anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .position = {0, -24}, .size = {420, 22}};
    scene.find("loadingText")->get<UiRect>()->def = {
        .anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .position = {300, -18}, .size = {140, 34}};
}

}  // namespace game::layouts
