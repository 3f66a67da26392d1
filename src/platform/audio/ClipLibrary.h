// The game's sounds, synthesized once each on first use and kept for the run. A
// silent library (headless runs) hands out one short silent clip instead, so
// nothing is synthesized where nothing is heard.
#pragma once

#include "platform/audio/Clip.h"

#include <array>
#include <optional>

namespace platform::audio {

enum class Sound {
    Click,
    Music,
    Warning,
    EngineHum,
    Success,
    Fail,
    SensorBeepFront,
    SensorBeepRear,
    Count
};

class ClipLibrary {
public:
    explicit ClipLibrary(bool audible) : audible_(audible) {}
    const Clip& get(Sound sound);

private:
    bool audible_;
    std::array<std::optional<Clip>, static_cast<std::size_t>(Sound::Count)> clips_{};
    std::optional<Clip> silence_;
};

}  // namespace platform::audio
