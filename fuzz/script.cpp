// Automation scripts are files given on the command line: any bytes must either load
// or be refused with a message naming the line; a script that loads then runs its
// actions, whatever their values, against a small scene of every kind of widget the
// actions reach, for a bounded number of frames.
#include "platform/automation/ScriptRunner.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/AppServices.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace platform;

constexpr int kMaxFrames = 240;

class Clicks : public Component {};

void layout(Scene& scene) {
    auto root = scene.create("canvas");
    auto clicks = scene.create("clicks")->add<Clicks>();
    auto play = scene.create("play", root.get());
    play->add<ui::Button>()->onClick.bind(*clicks, "OnPlay");
    auto level = scene.create("level", root.get());
    level->add<ui::Button>()->onClick.bind(*clicks, "OnLevel", 3);
    auto locked = scene.create("locked", root.get());
    locked->add<ui::Button>(false)->onClick.bind(*clicks, "OnLocked");
    scene.create("volume", root.get())->add<ui::Slider>(ui::SliderDef{.min = 0, .max = 1});
    scene.create("scroll", root.get())->add<ui::Scrollbar>();
    scene.create("label", root.get())->add<ui::Text>(ui::TextDef{.text = "hello"});
    scene.create("hidden", root.get())->setActive(false);
}

// Made once: the data folder and the services do not change between inputs.
services::AppServices& appServices() {
    static services::AppServices services(services::ServicesConfig{
        .dataDir = std::filesystem::temp_directory_path() / "curbside-fuzz-script",
        .platform = services::Platform::Linux,
        .seed = 1,
        .headless = true});
    return services;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log::configure({}, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    store::PreferenceStore store(store::PreferenceStoreDef{.inMemory = true});
    ui::UiSystem ui(false);
    automation::ScriptRunner runner(
        automation::ScriptContext{.ui = &ui, .store = &store, .services = &appServices()});
    std::string error;
    const bool loaded =
        runner.loadText(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!loaded) {
        if (error.rfind("script line ", 0) != 0) __builtin_trap();
        return 0;
    }

    Engine engine(EngineConfig{.headless = true});
    engine.services().provide(store);
    engine.services().provide(ui.toasts());
    engine.services().provide(appServices());
    engine.addSystem(runner);
    engine.addSystem(ui);
    engine.scenes().add(SceneDef{"Fuzz", layout, {}});
    engine.scenes().add(SceneDef{"Other", layout, {}});
    engine.start("Fuzz");
    for (int frame = 0; frame < kMaxFrames && !engine.quitting(); ++frame)
        engine.frame(0.0f);
    // A failure is a message naming the line; success means every line ran.
    if (runner.failed() && runner.failure().rfind("script line ", 0) != 0) __builtin_trap();
    engine.shutdown();
    log::clearHistory();
    return 0;
}
