// The heads-up display: the collision counter at the top left, the level title, the
// parking indicator below it, the camera and pause buttons at the top right.
#include "game/play/FollowCamera.h"
#include "game/play/UIManager.h"
#include "game/scenes/gameplay/GamePlayPanels.h"
#include "platform/render/Animator.h"
#include "platform/ui/KeyShortcut.h"

namespace game::layouts::gameplay {

using namespace platform;
using namespace platform::ui;

namespace {

// The first and last keys leave the scale out, so both take the same default and the clip ends at
// the size it started from; a repeat therefore joins without a jump. The length has to stay equal
// to the last key's time, 0.6, for that to hold.
render::AnimationClip pulse() {
    return render::AnimationClip{
        .keys = {{.time = 0.0f},
                 {.time = 0.3f, .scale = glm::vec3(1.3f), .ease = render::Ease::Smooth},
                 {.time = 0.6f, .ease = render::Ease::Smooth}},
        .length = 0.6f};
}

// "n /" and " allowance" side by side; the allowance pulses while the expertise is
// above beginner.
void collisionCounter(Parts& parts) {
    Scene& scene = parts.scene;
    UIManager& hud = parts.hud;
    auto pill =
        kit::panel(scene, "collisions", parts.canvas.get(),
                   {.anchor = {0, 0}, .pivot = {0, 0}, .position = {24, 22}, .size = {230, 74}},
                   ImageDef{.color = withAlpha(palette::ink, 0.85f),
                            .radius = 37,
                            .outline = withAlpha(palette::white, 0.6f),
                            .outlineWidth = 3});
    kit::panel(scene, "collisionsIcon", pill.get(),
               {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {12, 0}, .size = {52, 52}},
               ImageDef{.shape = Shape::None,
                        .icon = Icon::Warning,
                        .iconColor = palette::yellow,
                        .iconSize = 1.0f,
                        .raycastTarget = false});
    // The two texts read as one because their boxes meet: this one covers 70 to 150 in the pill
    // and is aligned right, the allowance starts at 150 and is aligned left. Moving or resizing
    // one means moving the other.
    hud.liveCollision =
        kit::label(scene, "liveCollision", pill.get(),
                   {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {70, 0}, .size = {80, 60}},
                   TextDef{.text = "0 /", .size = 36, .align = Align::Right});
    // The leading space is the gap after the slash, so the pair starts out as "0 / 3"; a text
    // written here later needs the same space to look alike.
    hud.totalCol = kit::label(
        scene, "totalCol", pill.get(),
        {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {150, 0}, .size = {60, 60}},
        TextDef{.text = " 3", .size = 36, .color = palette::yellow, .align = Align::Left});
    // The clip is tied to its flag by the string "Collision", so code that switches the pulse has
    // to use exactly that name.
    hud.totalCol->gameObject().add<render::Animator>(
        render::AnimatorDef{.flagClips = {{"Collision", pulse()}}});
}

// Written by the level controller once it has built the level.
void levelTitle(Parts& parts) {
    // Starts empty, so nothing shows until the text is written. The label has to be in the record
    // before the level controller is created, which the order in gamePlay() ensures.
    parts.hud.levelTitle = kit::label(
        parts.scene, "levelTitle", parts.canvas.get(),
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 28}, .size = {700, 60}},
        TextDef{.text = "", .size = 34});
}

// The ring that fills while the car rests in the bay.
void parkingIndicator(Parts& parts) {
    Scene& scene = parts.scene;
    UIManager& hud = parts.hud;
    // Three discs on top of one another make the ring. The dark base is 120 wide, the green radial
    // fill is inset by 8 and so 104 wide, and the icon's disc is inset by 22 and so 76 wide. What
    // stays visible of the fill is a band of (104 - 76) / 2 = 14.
    hud.parkingImg = kit::panel(
        scene, "parkingImg", parts.canvas.get(),
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 100}, .size = {120, 120}},
        ImageDef{.color = withAlpha(palette::ink, 0.85f),
                 .shape = Shape::Circle,
                 .raycastTarget = false});
    hud.parkingImg->setActive(false);
    // The record keeps the Image component here, not the object, because what changes is its fill
    // amount, which starts at 0.
    hud.parkiFill = kit::panel(scene, "parkiFill", hud.parkingImg.get(),
                               {.stretch = true, .margins = {8, 8, 8, 8}},
                               ImageDef{.color = palette::green,
                                        .shape = Shape::Circle,
                                        .fill = FillMethod::Radial,
                                        .fillAmount = 0.0f,
                                        .raycastTarget = false})
                        ->getShared<Image>();
    kit::panel(scene, "parkingIcon", hud.parkingImg.get(),
               {.stretch = true, .margins = {22, 22, 22, 22}},
               ImageDef{.color = palette::ink,
                        .shape = Shape::Circle,
                        .icon = Icon::Parking,
                        .iconSize = 0.62f,
                        .raycastTarget = false});
}

// Both buttons are measured from the right edge of the canvas: pause covers 28 to 112 and the
// camera button 130 to 214, which leaves a gap of 18. The camera button calls the follow camera
// directly, the pause button the record.
void buttons(Parts& parts, FollowCamera& camera) {
    Scene& scene = parts.scene;
    auto camButton =
        kit::button(scene, "cameraButton", parts.canvas.get(),
                    {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-130, 22}, .size = {84, 84}},
                    kit::ButtonStyle{.icon = Icon::Camera, .color = palette::blue, .round = true},
                    camera, "OnCameraChange");
    camButton->gameObject().add<KeyShortcut>(Key::C, GamepadButton::RightShoulder);
    kit::button(scene, "pauseButton", parts.canvas.get(),
                {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-28, 22}, .size = {84, 84}},
                kit::ButtonStyle{.icon = Icon::Pause, .color = palette::orange, .round = true},
                parts.hud, "OnPause");
}

}  // namespace

void buildHud(Parts& parts, FollowCamera& camera) {
    collisionCounter(parts);
    levelTitle(parts);
    parkingIndicator(parts);
    buttons(parts, camera);
}

}  // namespace game::layouts::gameplay
