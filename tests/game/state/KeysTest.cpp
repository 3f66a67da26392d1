/*
 * Checks the table of stored keys, the kind each name maps to, and the functions that build names
 * from a level or vehicle number. Lookup and building must agree on the same ranges: a bad name
 * has no kind, and a number out of range builds an empty name.
 */
#include "game/state/Keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace game;

TEST(Keys, EveryKeyIsDeclaredOnceAndCaseMatters) {
    std::set<std::string> seen;
    for (const auto& k : keys::table())
        EXPECT_TRUE(seen.insert(std::string(k.name)).second) << k.name;
    EXPECT_EQ(seen.size(), 44u);
    // "hint" and "Hand" are separate keys, as are "Vehicle" and "Vehicle1".
    EXPECT_TRUE(seen.count("hint") && seen.count("Hand") && !seen.count("Hint"));
    EXPECT_TRUE(seen.count("Vehicle") && seen.count("Vehicle1"));
}

TEST(Keys, KindsAndOwnershipNames) {
    EXPECT_EQ(keys::kindOf("GameOver"), keys::Kind::Text);
    EXPECT_EQ(keys::kindOf("MusicChange"), keys::Kind::Float);
    EXPECT_EQ(keys::kindOf("Vehicle9"), keys::Kind::Int);
    EXPECT_FALSE(keys::kindOf("vehicle1"));
    // Vehicles count from 0 and their names from 1, so index 8 is the last.
    EXPECT_EQ(keys::vehicleOwned(0), "Vehicle1");
    EXPECT_EQ(keys::vehicleOwned(8), "Vehicle9");
    EXPECT_TRUE(keys::vehicleOwned(9).empty());
    EXPECT_TRUE(keys::vehicleOwned(-1).empty());
}

TEST(Keys, BestParkingKeysExistForEveryLevelAndVehicleOnly) {
    EXPECT_EQ(keys::bestOffset(1, 0), "BestOffset1_0");
    EXPECT_EQ(keys::bestAngle(30, 8), "BestAngle30_8");
    EXPECT_EQ(keys::kindOf("BestOffset12_3"), keys::Kind::Float);
    EXPECT_EQ(keys::kindOf("ParkAngle"), keys::Kind::Float);
    // Levels run from 1 to 30 and vehicles from 0 to 8. Near misses such as a leading zero or a
    // trailing letter are refused too.
    for (const char* bad : {"BestOffset0_0", "BestOffset31_0", "BestOffset1_9", "BestOffset01_0",
                            "BestOffset1_-1", "BestOffset1", "BestOffset1_0x", "BestAngle_"})
        EXPECT_FALSE(keys::kindOf(bad)) << bad;
    EXPECT_TRUE(keys::bestOffset(0, 0).empty());
    EXPECT_TRUE(keys::bestAngle(1, 9).empty());
}
