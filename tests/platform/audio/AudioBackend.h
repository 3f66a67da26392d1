// Runs a test against both ways an AudioDevice can work: silent (headless) and really
// mixing through SDL's dummy driver, which consumes audio in real time without hardware.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace audiotest {

enum class Backend { Silent, DummySdl };

inline void PrintTo(Backend b, std::ostream* os) {
    *os << (b == Backend::Silent ? "Silent" : "DummySdl");
}

inline std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Silent ? "Silent" : "DummySdl";
}

// Makes the device for the current test; a dummy device that will not open skips it.
class AudioBackendTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Silent) {
            device = std::make_unique<platform::audio::AudioDevice>(
                platform::audio::AudioDef{.enabled = false});
            return;
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = std::make_unique<platform::audio::AudioDevice>();
        if (!device->sounding()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    }

    std::unique_ptr<platform::audio::AudioDevice> device;
};

// Polls `done` until it holds or `limit` passes; returns whether it held.
inline bool waitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace audiotest
