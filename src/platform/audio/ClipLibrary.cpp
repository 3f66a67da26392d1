/*
 * Hands out a sound by its enum value, generating it the first time it is asked for and returning
 * the stored clip after that. A silent library answers every request with the same clip.
 */
#include "platform/audio/ClipLibrary.h"

#include <vector>

namespace platform::audio {

const Clip& ClipLibrary::get(Sound sound) {
    if (!audible_) {
        // 441 stereo frames of zeros, or 10 ms. The clip has frames, so it is not empty and can
        // still be started like a real one.
        if (!silence_) silence_ = Clip::fromSamples(std::vector<std::int16_t>(2 * 441, 0));
        return *silence_;
    }
    // Slots are filled once and never replaced, so returned references stay valid as long as the
    // library does.
    auto& slot = clips_[static_cast<std::size_t>(sound)];
    if (!slot) {
        switch (sound) {
            case Sound::Click:
                slot = Clip::click();
                break;
            case Sound::Music:
                slot = Clip::musicLoop();
                break;
            case Sound::Warning:
                slot = Clip::warning();
                break;
            case Sound::EngineHum:
                slot = Clip::engineHum();
                break;
            case Sound::Success:
                slot = Clip::success();
                break;
            case Sound::Fail:
                slot = Clip::fail();
                break;
            case Sound::SensorBeepFront:
                slot = Clip::sensorBeep(93);
                break;
            case Sound::SensorBeepRear:
                slot = Clip::sensorBeep(90);
                break;
            case Sound::Count:
                slot = Clip();
                break;
        }
    }
    return *slot;
}

}  // namespace platform::audio
