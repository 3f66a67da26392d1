// Short messages at the bottom of the screen, one at a time, on real time (a
// toast shown while the game is paused still goes away). Each shown toast also
// writes an info line "Toast: <text>".
#pragma once

#include <deque>
#include <string>

namespace platform::ui {

class Painter;

class Toasts {
public:
    static constexpr float kShortSeconds = 2.0f;

    void show(std::string text, float seconds = kShortSeconds);
    void tick(float realDelta);
    void paint(Painter& painter, float windowWidth, float windowHeight, float scale) const;

    // The toast on screen now, or empty.
    std::string current() const;
    std::size_t queued() const { return queue_.size(); }

private:
    struct Toast {
        std::string text;
        float seconds;
        float age = 0.0f;
    };
    std::deque<Toast> queue_;
};

}  // namespace platform::ui
