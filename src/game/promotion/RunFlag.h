// A flag that holds for one run of the game: false at start, set once, cleared when the
// engine goes (with the registered instances), so a new engine in the same process,
// a test say, starts from false again.
#pragma once

#include "platform/core/Instance.h"

namespace game::promotion {

class RunFlag final : public platform::InstanceSlotBase {
public:
    explicit operator bool() const { return set_; }
    void set() { set_ = true; }
    void reset() override { set_ = false; }

private:
    bool set_ = false;
};

// A count for one run, cleared like RunFlag.
class RunCounter final : public platform::InstanceSlotBase {
public:
    int value() const { return value_; }
    int increment() { return ++value_; }
    void reset() override { value_ = 0; }

private:
    int value_ = 0;
};

}  // namespace game::promotion
