// A coin amount that counts up on its text ("0 xp" … "150 xp"), easing out, on
// real time. Without a start it leaves the text alone.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

namespace game {

class CountUp : public platform::Component {
public:
    // Counts the text on the same object from `from` to `to` in `seconds`, after
    // `delay` seconds showing `from`.
    void start(long long from, long long to, float seconds, float delay = 0.0f);
    // Jumps to the end (and stays there).
    void finish();
    bool running() const { return running_; }
    long long shown() const { return shown_; }

    void onUpdate() override;

private:
    void show(long long amount);

    tweeny::tween<double> count_;
    long long from_ = 0, to_ = 0, shown_ = 0;
    double elapsed_ = 0.0, delay_ = 0.0, seconds_ = 0.0;
    bool running_ = false;
};

}  // namespace game
