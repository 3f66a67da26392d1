#include "game/state/Keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace game;

TEST(Keys, EveryKeyIsDeclaredOnceAndCaseMatters) {
    std::set<std::string> seen;
    for (const auto& k : keys::table())
        EXPECT_TRUE(seen.insert(std::string(k.name)).second) << k.name;
    EXPECT_EQ(seen.size(), 36u);
    // "hint" and "Hand" are separate keys, as are "Vehicle" and "Vehicle1".
    EXPECT_TRUE(seen.count("hint") && seen.count("Hand") && !seen.count("Hint"));
    EXPECT_TRUE(seen.count("Vehicle") && seen.count("Vehicle1"));
}

TEST(Keys, KindsAndOwnershipNames) {
    EXPECT_EQ(keys::kindOf("GameOver"), keys::Kind::Text);
    EXPECT_EQ(keys::kindOf("MusicChange"), keys::Kind::Float);
    EXPECT_EQ(keys::kindOf("Vehicle9"), keys::Kind::Int);
    EXPECT_FALSE(keys::kindOf("vehicle1"));
    EXPECT_EQ(keys::vehicleOwned(0), "Vehicle1");
    EXPECT_EQ(keys::vehicleOwned(8), "Vehicle9");
    EXPECT_TRUE(keys::vehicleOwned(9).empty());
    EXPECT_TRUE(keys::vehicleOwned(-1).empty());
}
