// The one thing the navigation components do: ask AdsLoader for a placement, then load
// a scene asynchronously and directly (no loading screen, no progress shown, nothing
// waits for it). A scene the build does not have gets the scene loader's error line.
#pragma once

#include <optional>
#include <string_view>

namespace platform {
class Engine;
}

namespace game {

class AdsLoader;

void navigate(platform::Engine& engine, std::string_view handler, void (AdsLoader::*placement)(),
              std::optional<std::string_view> scene);

}  // namespace game
