// The driving aids of the level: the arrow to the bay and the reverse guide lines in
// the world, the view from above on the level camera with its caption, and the
// parking sensors with their beep and their bars under the collision counter. Each
// aid switches itself off by its key in the store.
#include "game/play/FollowCamera.h"
#include "game/play/aids/BayArrow.h"
#include "game/play/aids/LevelOverview.h"
#include "game/play/aids/ParkingSensors.h"
#include "game/play/aids/ReverseGuide.h"
#include "game/scenes/gameplay/GamePlayPanels.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace game::layouts::gameplay {

using namespace platform;
using namespace platform::ui;

namespace {

// One row of the sensor display: the end's name, four bars growing like a signal
// meter, and the gap.
ParkingSensors::EndDisplay sensorRow(Parts& parts, GameObject& panel, const std::string& name,
                                     const char* label, float y) {
    Scene& scene = parts.scene;
    ParkingSensors::EndDisplay row;
    kit::label(scene, name + "Label", &panel,
               {.anchor = {0, 0}, .pivot = {0, 0.5f}, .position = {16, y}, .size = {76, 30}},
               TextDef{.text = label, .size = 20, .align = Align::Left, .raycastTarget = false});
    for (int i = 0; i < ParkingSensors::kBars; ++i) {
        const float height = 12.0f + 6.0f * static_cast<float>(i);
        row.bars[static_cast<std::size_t>(i)] =
            kit::panel(scene, name + "Bar" + std::to_string(i + 1), &panel,
                       {.anchor = {0, 0},
                        .pivot = {0, 1},
                        .position = {96.0f + 22.0f * static_cast<float>(i), y + 15.0f},
                        .size = {16, height}},
                       ImageDef{.radius = 4, .raycastTarget = false})
                ->getShared<Image>();
    }
    row.gap =
        kit::label(scene, name + "Gap", &panel,
                   {.anchor = {0, 0}, .pivot = {0, 0.5f}, .position = {188, y}, .size = {80, 30}},
                   TextDef{.text = "--", .size = 22, .align = Align::Left, .raycastTarget = false});
    return row;
}

void parkingSensors(Parts& parts) {
    Scene& scene = parts.scene;
    auto object = scene.create("parkingSensors");
    auto sensors = object->add<ParkingSensors>();
    sensors->frontBeep = object->add<audio::AudioSource>(
        audio::AudioSourceDef{.sound = audio::Sound::SensorBeepFront, .volume = 0.7f});
    sensors->rearBeep = object->add<audio::AudioSource>(
        audio::AudioSourceDef{.sound = audio::Sound::SensorBeepRear, .volume = 0.7f});
    parts.effects.push_back(sensors->frontBeep);
    parts.effects.push_back(sensors->rearBeep);
    sensors->panel =
        kit::panel(scene, "sensorBars", parts.canvas.get(),
                   {.anchor = {0, 0}, .pivot = {0, 0}, .position = {24, 108}, .size = {270, 96}},
                   ImageDef{.color = withAlpha(palette::ink, 0.85f),
                            .radius = 22,
                            .outline = withAlpha(palette::white, 0.6f),
                            .outlineWidth = 3,
                            .raycastTarget = false});
    sensors->frontDisplay = sensorRow(parts, *sensors->panel, "sensorFront", "FRONT", 30);
    sensors->rearDisplay = sensorRow(parts, *sensors->panel, "sensorRear", "REAR", 66);
    sensors->panel->setActive(false);
}

void overview(Parts& parts, FollowCamera& camera) {
    auto view = camera.gameObject().add<LevelOverview>();
    view->caption = kit::panel(
        parts.scene, "overviewCaption", parts.canvas.get(),
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 96}, .size = {420, 52}},
        ImageDef{.color = withAlpha(palette::ink, 0.85f), .radius = 26, .raycastTarget = false});
    kit::label(parts.scene, "overviewCaptionText", view->caption.get(), {.stretch = true},
               TextDef{.text = "VIEW FROM ABOVE", .size = 26, .raycastTarget = false});
}

}  // namespace

void buildDrivingAids(Parts& parts, FollowCamera& camera) {
    parts.scene.create("bayArrow")->add<BayArrow>();
    parts.scene.create("reverseGuide")->add<ReverseGuide>();
    overview(parts, camera);
    parkingSensors(parts);
}

}  // namespace game::layouts::gameplay
