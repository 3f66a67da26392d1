#include "TestWorld.h"

#include "game/content/Content.h"
#include "game/scenes/SceneRegistry.h"
#include "platform/ui/Button.h"

#include <random>

namespace test {

const game::content::Content& shippedContent() {
    static const game::content::Content c = game::content::Content::load(CURBSIDE_TEST_CONTENT);
    return c;
}

using namespace platform;

TestWorld::TestWorld(TestWorldDef def) {
    std::random_device rd;
    ownsFolder_ = def.folder.empty();
    folder_ = ownsFolder_ ? std::filesystem::temp_directory_path() /
                                ("curbside-test-" + std::to_string(rd()))
                          : def.folder;
    std::filesystem::create_directories(folder_);
    services_ =
        std::make_unique<services::AppServices>(services::ServicesConfig{.dataDir = folder_,
                                                                         .platform = def.platform,
                                                                         .offline = def.offline,
                                                                         .seed = 1,
                                                                         .headless = true});
    store_ = std::make_unique<store::PreferenceStore>(
        store::PreferenceStoreDef{.path = folder_ / "prefs.sqlite"});
    engine_ = std::make_unique<Engine>(EngineConfig{.headless = true});
    engine_->services().provide(*services_);
    engine_->services().provide(*store_);
    engine_->services().provide(ui_.toasts());
    if (def.content) {
        const game::content::Content& content = shippedContent();
        templates_ = content.templates();
        menus_ = content.menuTemplates();
        engine_->services().provide(templates_);
        engine_->services().provide(menus_);
    }
    engine_->addSystem(ui_);
    game::registerScenes(engine_->scenes());
}

TestWorld::~TestWorld() {
    engine_.reset();
    store_.reset();
    services_.reset();
    std::error_code ec;
    if (ownsFolder_) std::filesystem::remove_all(folder_, ec);
}

void TestWorld::start(std::string_view scene) {
    engine_->start(scene);
}

void TestWorld::frames(int count) {
    for (int i = 0; i < count; ++i)
        engine_->frame(0.0f);
}

void TestWorld::seconds(double s) {
    const double until = engine_->time().realtime + s - 1e-9;
    while (engine_->time().realtime < until)
        engine_->frame(0.0f);
}

bool TestWorld::runUntilScene(std::string_view scene, double limitSeconds) {
    const double until = engine_->time().realtime + limitSeconds;
    while (engine_->scene().name() != scene) {
        if (engine_->time().realtime > until) return false;
        engine_->frame(0.0f);
    }
    return true;
}

void TestWorld::key(Key key) {
    engine_->input().setKey(key, true);
    engine_->input().setKey(key, false);
    engine_->frame(0.0f);
}

bool TestWorld::press(std::string_view operation, std::optional<int> argument) {
    for (ui::Button* b : scene().componentsOf<ui::Button>(true)) {
        if (!b->onClick.boundTo(operation, argument)) continue;
        if (!b->interactable() || !ui::UiSystem::interactableInHierarchy(b->gameObject())) continue;
        return b->click();
    }
    return false;
}

}  // namespace test
