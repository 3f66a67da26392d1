// The state an engine owns: made with its defaults on first use, gone with the engine.
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {
struct Record {
    int level = 2;
};
}  // namespace

TEST(EngineState, EachEngineStartsFromTheDefaultsAndItsStateGoesWithIt) {
    std::weak_ptr<Record> kept;
    {
        Engine engine{EngineConfig{.headless = true}};
        Record& record = engine.services().state<Record>();
        EXPECT_EQ(record.level, 2);
        record.level = 0;
        EXPECT_EQ(&engine.services().state<Record>(), &record);
        EXPECT_EQ(engine.services().sharedState<Record>()->level, 0);
        kept = engine.services().sharedState<Record>();
    }
    EXPECT_TRUE(kept.expired());
    Engine next{EngineConfig{.headless = true}};
    EXPECT_EQ(next.services().state<Record>().level, 2);
}
