// The level scene: the camera, the HUD record and its displays, the level
// controller (which builds the chosen level and vehicle), the on-screen driving
// controls with the gear shifter, the pause panel and the loading overlay.
#include "game/play/FollowCamera.h"
#include "game/play/GameManager.h"
#include "game/play/GearShifter.h"
#include "game/play/PlayTemplates.h"
#include "game/play/UIManager.h"
#include "game/scenes/Kit.h"
#include "game/scenes/Layouts.h"
#include "game/scenes/PanelToggle.h"
#include "game/state/Keys.h"
#include "game/state/LoadingManager.h"
#include "game/state/Prefs.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneLighting.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Scrollbar.h"
#include "platform/vehicle/DashboardControl.h"
#include "platform/vehicle/MobileControls.h"

#include <algorithm>

namespace game::layouts {

using namespace platform;
using namespace platform::ui;

namespace {

// Switches the object off and hands the same pointer back, so that a panel can be built, hidden
// and stored in the record within one expression.
kit::ObjectPtr hidden(kit::ObjectPtr o) {
    o->setActive(false);
    return o;
}

// A full-screen dim with a card in the middle; returns the card.
kit::ObjectPtr dialog(Scene& scene, const std::string& name, GameObject* parent, glm::vec2 size,
                      Color accent, const std::string& title, const std::string& body,
                      kit::ObjectPtr* root) {
    // The dim is the parent of the card, so switching the dim switches the whole dialog. Unlike
    // kit::dialog, this helper leaves the result active: each caller hides the root itself once
    // its buttons are in place.
    auto dim = kit::panel(scene, name, parent, {.stretch = true},
                          ImageDef{.color = palette::shade, .shape = Shape::Rect});
    auto card = kit::panel(scene, name + "Card", dim.get(), {.size = size},
                           ImageDef{.color = withAlpha(palette::ink, 0.96f),
                                    .radius = 28,
                                    .outline = accent,
                                    .outlineWidth = 4,
                                    .shadow = true});
    // Positions grow downwards from the top anchor, so the title covers 24 to 84 and ends above
    // the body, which starts at 96.
    kit::label(
        scene, name + "Title", card.get(),
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 24}, .size = {size.x - 40, 60}},
        TextDef{.text = title, .size = 44, .color = accent});
    // The body's height is the card's less 200, which leaves room for a button at the bottom. On
    // the 330 high hint card the text covers 96 to 226, and a 76 high button held 24 off the lower
    // edge starts at 230. An empty body creates no text object at all.
    if (!body.empty())
        kit::label(scene, name + "Body", card.get(),
                   {.anchor = {0.5f, 0},
                    .pivot = {0.5f, 0},
                    .position = {0, 96},
                    .size = {size.x - 80, size.y - 200}},
                   TextDef{.text = body,
                           .size = 27,
                           .color = palette::white,
                           .valign = VAlign::Top,
                           .style = FontStyle::Regular,
                           .shadow = false,
                           .wrap = true});
    // The caller needs the dim as well as the card: content goes into the card, but the dim is
    // what has to be shown and hidden. Hiding the card alone would leave the screen darkened.
    if (root) *root = dim;
    return card;
}

// A radius of 70 on a height of 140 makes both ends fully round. The icon disc starts 26 from the
// left, and the text's left margin of 120 keeps the centred words clear of it.
kit::ObjectPtr banner(Scene& scene, const std::string& name, GameObject* parent, Color color,
                      Icon icon, const std::string& text) {
    auto b = kit::panel(scene, name, parent, {.anchor = {0.5f, 0.42f}, .size = {620, 140}},
                        ImageDef{.color = color,
                                 .radius = 70,
                                 .outline = palette::white,
                                 .outlineWidth = 5,
                                 .shadow = true});
    kit::panel(scene, name + "Icon", b.get(),
               {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {26, 0}, .size = {96, 96}},
               ImageDef{.color = withAlpha(palette::white, 0.22f),
                        .shape = Shape::Circle,
                        .icon = icon,
                        .iconColor = palette::white,
                        .raycastTarget = false});
    kit::label(scene, name + "Text", b.get(), {.stretch = true, .margins = {120, 0, 20, 0}},
               TextDef{.text = text, .size = 56});
    // Hidden from the start, with its children already attached; one setActive(true) on the
    // returned object brings up plate, icon and text together.
    b->setActive(false);
    return b;
}

// Only the middle key sets a scale. The first and last share the default one, so the clip ends as
// it began and can repeat without a jump: up to 1.3 at 0.3 s, back at 0.6 s.
render::AnimationClip pulse() {
    return render::AnimationClip{
        .keys = {{.time = 0.0f},
                 {.time = 0.3f, .scale = glm::vec3(1.3f), .ease = render::Ease::Smooth},
                 {.time = 0.6f, .ease = render::Ease::Smooth}},
        .length = 0.6f};
}

}  // namespace

// The order of construction matters here. The record comes into being early and its fields are
// filled one by one as the displays are made; the controls and the follow camera exist before the
// buttons that bind to them; the click sounds come last because they are attached to buttons that
// already exist.
void gamePlay(Scene& scene) {
    Engine& engine = scene.engine();

    scene.create("lighting")->add<render::SceneLighting>();
    auto mainCam = scene.create("mainCam");
    mainCam->add<render::Camera>(render::CameraDef{.fovY = 58, .nearClip = 0.1f, .farClip = 250});
    auto follow = mainCam->add<FollowCamera>();
    follow->distance = 7.0f;
    follow->height = 3.4f;
    follow->rotationDamping = 3.0f;
    follow->heightDamping = 2.5f;

    auto canvas = kit::canvas(scene, "hud");
    // The record first: the level controller's creation reads it.
    auto hud = scene.create("uiManager")->add<UIManager>();
    hud->mainCam = mainCam;

    // The counter: "n /" and " allowance" side by side; the allowance pulses while
    // the expertise is above beginner.
    auto pill =
        kit::panel(scene, "collisions", canvas.get(),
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
    // The two texts meet at x = 150: this one covers 70 to 150 and is aligned right, the allowance
    // starts at 150 and is aligned left. They read as one phrase, "0 / 3", while each can be
    // changed, coloured and animated alone. If one box moves, the other has to follow.
    hud->liveCollision =
        kit::label(scene, "liveCollision", pill.get(),
                   {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {70, 0}, .size = {80, 60}},
                   TextDef{.text = "0 /", .size = 36, .align = Align::Right});
    // The leading space is the gap after the slash, so a new text for this label needs it too.
    hud->totalCol = kit::label(
        scene, "totalCol", pill.get(),
        {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {150, 0}, .size = {60, 60}},
        TextDef{.text = " 3", .size = 36, .color = palette::yellow, .align = Align::Left});
    // The animator sits on the allowance's own object, so the counter beside it keeps its size.
    // The clip is found by the flag name "Collision", and code that switches the pulse has to use
    // exactly this spelling.
    hud->totalCol->gameObject().add<render::Animator>(
        render::AnimatorDef{.flagClips = {{"Collision", pulse()}}});

    // The stored number is forced into the range 1 to kLevelCount, and a missing entry counts as
    // level 1. A stored 0 becomes 1, and a number beyond the last level becomes the last level.
    // The index arithmetic for the name below relies on this.
    const int level =
        std::clamp(prefs(scene.engine()).getInt(keys::Level, 1), 1, keys::kLevelCount);
    // The lookup can come back null, so both uses of the templates in this function test the
    // pointer first.
    const auto* templates = engine.services().find<PlayTemplates>();
    std::string title = "LEVEL " + std::to_string(level);
    // Levels count from 1 and the names from 0: level 3 reads levelNames[2] and needs a list of at
    // least three. With a shorter list, or no templates, the title stays at the plain "LEVEL 3".
    // As level is at least 1, the subtraction cannot wrap round.
    if (templates && static_cast<std::size_t>(level) <= templates->levelNames.size())
        title += "  ·  " + templates->levelNames[static_cast<std::size_t>(level - 1)];
    kit::label(scene, "levelTitle", canvas.get(),
               {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 28}, .size = {700, 60}},
               TextDef{.text = title, .size = 34});

    // The disc is hidden before its children are added. They are parented to it, so the progress
    // ring and the icon appear and vanish with it.
    hud->parkingImg = hidden(kit::panel(
        scene, "parkingImg", canvas.get(),
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 100}, .size = {120, 120}},
        ImageDef{.color = withAlpha(palette::ink, 0.85f),
                 .shape = Shape::Circle,
                 .raycastTarget = false}));
    // Margins of 8 in a 120 disc make this circle 104 across. The icon disc made next is 76 across
    // and covers its middle, so the progress shows as a ring 14 wide. The record keeps the Image
    // itself, not the object, because the fill amount is a property of the Image; it starts empty.
    hud->parkiFill = kit::panel(scene, "parkiFill", hud->parkingImg.get(),
                                {.stretch = true, .margins = {8, 8, 8, 8}},
                                ImageDef{.color = palette::green,
                                         .shape = Shape::Circle,
                                         .fill = FillMethod::Radial,
                                         .fillAmount = 0.0f,
                                         .raycastTarget = false})
                         ->getShared<Image>();
    // Has to come after the fill to lie on top of it; in the other order the green circle would
    // cover the icon.
    kit::panel(scene, "parkingIcon", hud->parkingImg.get(),
               {.stretch = true, .margins = {22, 22, 22, 22}},
               ImageDef{.color = palette::ink,
                        .shape = Shape::Circle,
                        .icon = Icon::Parking,
                        .iconSize = 0.62f,
                        .raycastTarget = false});

    // Both banners occupy the same place on the canvas, so they are meant to be shown one at a
    // time.
    hud->missionComplete =
        banner(scene, "missionComplete", canvas.get(), palette::green, Icon::Check, "PARKED!");
    hud->missionFail =
        banner(scene, "missionFail", canvas.get(), palette::red, Icon::Close, "MISSION FAILED");

    // A common parent for the four edge strips and the alarm sound. It stretches over the whole
    // canvas so that the strips can anchor to the screen's edges.
    auto warningObject = scene.create("warning", canvas.get());
    warningObject->add<UiRect>(UiRectDef{.stretch = true});
    // The strips are 26 thick and far longer than the reference layout needs, so they reach the
    // corners on wide and tall screens alike. They take no raycasts, which keeps touches at the
    // screen's edge working for the controls below.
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
    // The source sits on the same object as the strips and plays on activation, so a single
    // setActive(true) gives both the red frame and the sound. The record keeps the source, not the
    // object.
    hud->warning = warningObject->add<audio::AudioSource>(audio::AudioSourceDef{
        .sound = audio::Sound::Warning, .playOnActivate = true, .volume = 0.8f});
    warningObject->setActive(false);

    // Driving controls, hidden together when the level ends.
    auto controls = kit::node(scene, "canvasControl", canvas.get(), {.stretch = true});
    // One group governs all that is parented to this node: the pedals and steering, the gear lever
    // and the hand brake. The camera and pause buttons hang on the canvas instead and are outside
    // its reach.
    hud->canvasControl = controls->add<CanvasGroup>();
    vehicle::MobileControls::build(scene, *controls);
    auto gear =
        kit::node(scene, "gearShifter", controls.get(),
                  {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-380, -40}, .size = {78, 230}});
    // The lever has three steps to match the three letters beside it. It must exist before the
    // DashboardControl, which takes it as an argument.
    auto lever = gear->add<Scrollbar>(ScrollbarDef{.value = 0,
                                                   .steps = 3,
                                                   .vertical = true,
                                                   .handleSize = 0.3f,
                                                   .track = withAlpha(palette::ink, 0.85f),
                                                   .handle = palette::white});
    gear->add<vehicle::DashboardControl>(vehicle::DashboardControl::Kind::GearShifter, lever);
    gear->add<GearShifter>();
    const char* gearNames[] = {"p", "d", "r"};
    const char* gearLetters[] = {"P", "D", "R"};
    // The letters sit at 38, 115 and 192 on a track 230 high, close to the middle of each third.
    // Anchored to the left edge with the pivot on their right, they stand 10 outside the track.
    // Index order ties names, letters and the record's p, d and r together, so a change to one
    // needs the others changed as well.
    for (int i = 0; i < 3; ++i) {
        auto text = kit::label(scene, gearNames[i], gear.get(),
                               {.anchor = {0, 0},
                                .pivot = {1, 0.5f},
                                .position = {-10, 38.0f + static_cast<float>(i) * 77.0f},
                                .size = {50, 50}},
                               TextDef{.text = gearLetters[i], .size = 40});
        (i == 0 ? hud->p : i == 1 ? hud->d : hud->r) = text->gameObject().shared_from_this();
    }
    // Buttons name their operation by string, so a spelling that differs from the target's
    // operation is not caught by the compiler.
    auto hand = kit::button(
        scene, "hand", controls.get(),
        {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-540, -175}, .size = {90, 90}},
        kit::ButtonStyle{
            .icon = Icon::Hand, .color = palette::yellow, .textColor = palette::ink, .round = true},
        *hud, "OnHandGear");
    hud->hand = hand->gameObject().shared_from_this();

    // Bound to the follow camera directly, without a detour through the record.
    auto camButton =
        kit::button(scene, "cameraButton", canvas.get(),
                    {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-130, 22}, .size = {84, 84}},
                    kit::ButtonStyle{.icon = Icon::Camera, .color = palette::blue, .round = true},
                    *follow, "OnCameraChange");
    kit::button(scene, "pauseButton", canvas.get(),
                {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-28, 22}, .size = {84, 84}},
                kit::ButtonStyle{.icon = Icon::Pause, .color = palette::orange, .round = true},
                *hud, "OnPause");
    // The shortcut sits on the button's own object, so the C key and the right shoulder button
    // reach the same action as a tap.
    camButton->gameObject().add<KeyShortcut>(Key::C, GamepadButton::RightShoulder);

    // The level controller: after the record, before anything that starts on the vehicle.
    auto managerObject = scene.create("gameManager");
    auto manager = managerObject->add<GameManager>();
    // Without the templates the spawn lists stay as the component made them.
    if (templates) {
        manager->levelSpawn = templates->levels;
        manager->vehiclesSpawn = templates->vehicles;
    }
    // Two audio sources share this object, so a lookup by type could not tell them apart; the
    // manager therefore holds a pointer to each. This one loops and starts on activation, the
    // click source waits to be played.
    manager->Music = managerObject->add<audio::AudioSource>(audio::AudioSourceDef{
        .sound = audio::Sound::Music, .loop = true, .playOnActivate = true, .volume = 0.5f});
    manager->Sound = managerObject->add<audio::AudioSource>(
        audio::AudioSourceDef{.sound = audio::Sound::Click, .volume = 0.5f});
    // The same source as the manager's, not a second one: a change made through either pointer
    // affects the one piece of music.
    hud->musicSource = manager->Music;

    // Hints and the hurdle explanation.
    kit::ObjectPtr hintRoot;
    auto hintCard =
        dialog(scene, "mediumHint", canvas.get(), {640, 330}, palette::yellow, "REVERSE PARKING",
               "Shift the lever to R and back into the bay. The camera button gives you a view "
               "from above.",
               &hintRoot);
    hud->mediumHint = hintRoot;
    // The toggle acts on the dialog's root, so hiding it takes the dim away together with the
    // card.
    auto hintToggle = hintRoot->add<PanelToggle>();
    hintToggle->target = hintRoot;
    auto gotIt = kit::button(
        scene, "hintClose", hintCard.get(),
        {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -24}, .size = {240, 76}},
        kit::ButtonStyle{.label = "GOT IT", .color = palette::green}, *manager, "OnHint");
    // A second handler beside OnHint: one click both informs the level controller and closes the
    // hint.
    gotIt->onClick.bind(*hintToggle, "Hide");
    hintRoot->setActive(false);

    kit::ObjectPtr hurdleRoot;
    auto hurdleCard = dialog(
        scene, "hurdleHInt", canvas.get(), {680, 360}, palette::orange, "MOVING HURDLES",
        "Hurdles move on their own. Touch one and the level is over at once: wait for your gap.",
        &hurdleRoot);
    // This dialog has no toggle of its own; its one button leads to the record's Hurdle operation.
    kit::button(
        scene, "hurdleOk", hurdleCard.get(),
        {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -24}, .size = {280, 76}},
        kit::ButtonStyle{.label = "TRY AGAIN", .icon = Icon::Restart, .color = palette::orange},
        *hud, "Hurdle");
    hud->hurdleHInt = hurdleRoot;
    hurdleRoot->setActive(false);

    kit::ObjectPtr pauseRoot;
    // The empty body leaves the space below the title free for the buttons.
    auto pauseCard = dialog(scene, "pausePanel", canvas.get(), {560, 440}, palette::white, "PAUSED",
                            "", &pauseRoot);
    // One row for each button, with the operation on the record in the last column.
    const struct {
        const char* name;
        const char* label;
        Icon icon;
        Color color;
        const char* op;
    } pauseButtons[] = {{"resumeButton", "RESUME", Icon::Play, palette::green, "OnResume"},
                        {"restartButton", "RESTART", Icon::Restart, palette::orange, "OnRestart"},
                        {"homeButton", "HOME", Icon::Home, palette::blue, "OnHome"}};
    // The buttons start at 110, 210 and 310. Each is 84 high, so the gaps are 16 and the last ends
    // at 394 on a card of 440. A fourth row would end at 494 and needs a taller card as well as a
    // new loop bound.
    for (int i = 0; i < 3; ++i) {
        const auto& b = pauseButtons[i];
        kit::button(scene, b.name, pauseCard.get(),
                    {.anchor = {0.5f, 0},
                     .pivot = {0.5f, 0},
                     .position = {0, 110.0f + static_cast<float>(i) * 100.0f},
                     .size = {340, 84}},
                    kit::ButtonStyle{.label = b.label, .icon = b.icon, .color = b.color}, *hud,
                    b.op);
    }
    hud->pausePanel = pauseRoot;
    pauseRoot->setActive(false);

    // Created after the other panels so that it covers them. Only the overlay's root goes into the
    // record.
    hud->loading = kit::loadingScreen(scene, canvas.get(), false).root;
    // Stays last: a button created after this call would get no click sound.
    kit::clickSounds(scene, *manager->Sound);
}

}  // namespace game::layouts
