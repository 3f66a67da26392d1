// The content files: every shipped file loads, and broken files stop the game with a
// message naming the file, the object and the field.
#include "game/content/Content.h"
#include "game/content/ContentError.h"
#include "game/content/LevelFile.h"
#include "game/content/VehicleFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>

using namespace game::content;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// A small valid level; cases break one thing in it.
const std::string kCone = R"([{"type": "cone", "position": [0, 0]}])";

std::string level(const std::string& objects = kCone,
                  const std::string& route = R"([{"to": [0, 30]}])",
                  const std::string& start = R"({"position": [0, -30], "heading": 0})") {
    return R"({"name": "Test", "ground": {"size": [100, 100]}, "start": )" + start +
           R"(, "finish": {"position": [0, 30]}, "objects": )" + objects + R"(, "route": )" +
           route + "}";
}

std::string errorOf(const std::function<void()>& parse) {
    try {
        parse();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(LevelFile, BrokenFilesAreRefusedWithTheFileObjectAndField) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"not JSON", "{\"name\": ",
         "level07.json: name: not valid JSON: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal (byte 10)"},
        {"number beyond a double", level(R"([{"type": "cone", "position": [0, 1e999]}])"),
         "level07.json: objects[0].position[1]: number 1e999 is too large (byte 179)"},
        {"nested too deep", level("[" + std::string(40, '[') + std::string(40, ']') + "]"),
         "level07.json: objects[0][0][0]...[0][0]: nested deeper than 16 levels"},
        {"not an object", "[1, 2]", "level07.json: expected a JSON object"},
        {"no name", R"({"ground": {"size": [50, 50]}})", "level07.json: \"name\": missing"},
        {"barrier with a negative size", level(R"([{"type": "cone", "position": [1, 1]},
                   {"type": "barrier", "position": [0, 0], "size": [2, -1, 3]}])"),
         "level07.json: objects[1] (barrier): \"size\": expected 3 positive numbers"},
        {"barrier size of two numbers",
         level(R"([{"type": "barrier", "position": [0, 0], "size": [2, 3]}])"),
         "level07.json: objects[0] (barrier): \"size\": expected 3 positive numbers"},
        {"misspelt field", level(R"([{"type": "cone", "positon": [0, 0]}])"),
         "level07.json: objects[0] (cone): \"position\": missing"},
        {"unknown field", level(R"([{"type": "cone", "position": [0, 0], "colour": 1}])"),
         "level07.json: objects[0] (cone): \"colour\": unknown field"},
        {"position far away", level(R"([{"type": "cone", "position": [0, 1e40]}])"),
         "level07.json: objects[0] (cone): \"position\": expected 2 numbers [x, z] within ±2000"},
        {"position as text", level(R"([{"type": "cone", "position": "here"}])"),
         "level07.json: objects[0] (cone): \"position\": expected 2 numbers [x, z] within ±2000"},
        {"start outside the ground",
         level(kCone, R"([{"to": [0, 30]}])", R"({"position": [0, -80]})"),
         "level07.json: \"start\": \"position\": outside the ground (x within ±50, z within ±50)"},
        {"route ends outside the bay", level(kCone, R"([{"to": [0, 10]}, {"to": [20, 30]}])"),
         "level07.json: route[1]: \"to\": the last point must lie in the finish bay"},
        {"empty route", level(kCone, "[]"),
         "level07.json: \"route\": expected 1 to 200 elements, found 0"},
        {"route speed too high", level(kCone, R"([{"to": [0, 30], "speed": 90}])"),
         "level07.json: route[0]: \"speed\": expected a number from 1 to 20"},
        {"cone row of one", level(R"([{"type": "cone_row", "from": [0, 0], "to": [5, 0],
                                       "count": 1}])"),
         "level07.json: objects[0] (cone_row): \"count\": expected a whole number from 2 to 100"},
        {"hurdle starting past its cycle",
         level(R"([{"type": "hurdle", "position": [0, 0], "motion": "lift", "period": 4,
                    "phase": 6}])"),
         "level07.json: objects[0] (hurdle): \"phase\": expected a number from 0 to \"period\""},
        {"bay row with more cars than bays",
         level(R"([{"type": "bay_row", "position": [0, 0], "count": 1, "cars": ["", "van"]}])"),
         "level07.json: objects[0] (bay_row): \"cars\": expected 0 to 1 elements, found 2"},
        {"parked car of an unknown style",
         level(R"([{"type": "parked_car", "position": [0, 0], "style": "tank"}])"),
         "level07.json: objects[0] (parked_car): \"style\": expected one of \"hatchback\", "
         "\"sedan\", \"suv\", \"pickup\", \"van\", \"sports_coupe\", \"taxi\", \"police\", "
         "\"small_truck\""},
        {"wall of no length", level(R"([{"type": "wall", "from": [3, 3], "to": [3, 3.5]}])"),
         "level07.json: objects[0] (wall): \"to\": less than 1 unit from \"from\""},
        {"object not an object", level("[7]"), "level07.json: objects[0]: expected a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { LevelFile::parse(c.text, "level07.json"); }), c.message);
    }
}

TEST(LevelFile, UnknownTypesListTheKnownOnes) {
    const std::string message = errorOf([] {
        LevelFile::parse(level(R"([{"type": "cone"}, {"type": "tower"}])"), "level02.json");
    });
    // The first object's error comes first: its position is missing.
    EXPECT_EQ(message, "level02.json: objects[0] (cone): \"position\": missing");
    EXPECT_THAT(errorOf([] { LevelFile::parse(level(R"([{"type": "tower"}])"), "level02.json"); }),
                StartsWith("level02.json: objects[0]: \"type\": expected one of \"barrier\""));
}

TEST(LevelFile, DefaultsFillWhatAFileLeavesOut) {
    const LevelDef def = LevelFile::parse(
        level(R"([{"type": "barrier", "position": [4, 5]},
                  {"type": "hurdle", "position": [0, 0], "motion": "swing"},
                  {"type": "turntable", "position": [10, 10]}])",
              R"([{"to": [0, 0], "reverse": true, "stop": true}, {"to": [0, 30]}])"),
        "level01.json");
    ASSERT_EQ(def.objects.size(), 3u);
    EXPECT_EQ(def.objects[0].style, "jersey");
    EXPECT_EQ(def.objects[0].size, glm::vec3(2.1f, 2.1f, 7.4f));
    EXPECT_EQ(def.objects[1].travel, 90.0f);
    EXPECT_EQ(def.objects[1].period, 8.0f);
    EXPECT_EQ(def.objects[2].speed, 30.0f);
    EXPECT_EQ(def.finish.size, glm::vec2(7.9f, 15.8f));
    EXPECT_EQ(def.groundStyle, "asphalt");
    ASSERT_EQ(def.route.size(), 2u);
    EXPECT_TRUE(def.route[0].reverse);
    EXPECT_TRUE(def.route[0].stop);
    EXPECT_FALSE(def.route[1].reverse);
    EXPECT_EQ(def.route[1].speed, 8.0f);
}

// vehicles.json with one vehicle changed by the caller.
std::string vehicles(const std::function<void(nlohmann::json&)>& change = {}) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 9; ++i)
        list.push_back({{"name", "Car " + std::to_string(i)},
                        {"style", i == 0 ? "hatchback" : "sedan"},
                        {"paint", {0.5, 0.5, 0.5}},
                        {"length", 4.0 + 0.1 * i},
                        {"width", 1.8},
                        {"height", 1.5},
                        {"mass", 1200},
                        {"torque", 1500},
                        {"topSpeed", 25},
                        {"price", 500 * i}});
    nlohmann::json root{{"vehicles", list}};
    if (change) change(root);
    return root.dump();
}

TEST(VehicleFile, BrokenFilesAreRefusedWithTheVehicleAndField) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"eight vehicles", vehicles([](nlohmann::json& j) { j["vehicles"].erase(8); }),
         "vehicles.json: \"vehicles\": expected 9 to 9 elements, found 8"},
        {"no torque", vehicles([](nlohmann::json& j) { j["vehicles"][3].erase("torque"); }),
         "vehicles.json: vehicles[3]: \"torque\": missing"},
        {"a toy car", vehicles([](nlohmann::json& j) { j["vehicles"][2]["length"] = 0.4; }),
         "vehicles.json: vehicles[2]: \"length\": expected a number from 3 to 7"},
        {"a price in cents", vehicles([](nlohmann::json& j) { j["vehicles"][5]["price"] = 99.5; }),
         "vehicles.json: vehicles[5]: \"price\": expected a whole number from 0 to 1000000"},
        {"the first is not the hatchback",
         vehicles([](nlohmann::json& j) { j["vehicles"][0]["style"] = "van"; }),
         "vehicles.json: vehicles[0]: \"style\": the first vehicle is the hatchback every player "
         "owns"},
        {"one cheaper than the first",
         vehicles([](nlohmann::json& j) { j["vehicles"][0]["price"] = 900; }),
         "vehicles.json: vehicles[1]: \"price\": 500 is not above the 900 of the vehicle before "
         "it"},
        {"two at the same price",
         vehicles([](nlohmann::json& j) { j["vehicles"][6]["price"] = 2500; }),
         "vehicles.json: vehicles[6]: \"price\": 2500 is not above the 2500 of the vehicle before "
         "it"},
        {"a mass beyond a double",
         [] {
             std::string text = vehicles();
             text.replace(text.find("\"mass\":1200"), 11, "\"mass\":1e999");
             return text;
         }(),
         "vehicles.json: vehicles[0].mass: number 1e999 is too large (byte 52)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { VehicleFile::parse(c.text, "vehicles.json"); }), c.message);
    }
}

TEST(Content, EveryShippedFileLoads) {
    const Content content = Content::load(CURBSIDE_TEST_CONTENT);
    ASSERT_EQ(content.levels().size(), 30u);
    ASSERT_EQ(content.vehicles().size(), 9u);
    std::set<std::string> names;
    for (const LevelDef& l : content.levels()) {
        names.insert(l.name);
        EXPECT_FALSE(l.route.empty()) << l.name;
    }
    EXPECT_EQ(names.size(), 30u) << "level names are unique";

    const auto& v = content.vehicles();
    EXPECT_EQ(v[0].style, "hatchback");
    std::set<std::string> styles;
    std::set<float> lengths;
    for (std::size_t i = 0; i < v.size(); ++i) {
        styles.insert(v[i].style);
        lengths.insert(v[i].length);
        if (i > 0) {
            EXPECT_GT(v[i].price, v[i - 1].price) << "garage order is price order";
        }
    }
    EXPECT_EQ(styles.size(), 9u);
    EXPECT_EQ(lengths.size(), 9u);
}

TEST(Content, AMissingFileStopsTheLoadNamingIt) {
    std::random_device rd;
    const auto folder =
        std::filesystem::temp_directory_path() / ("curbside-content-" + std::to_string(rd()));
    std::filesystem::create_directories(folder / "levels");
    std::ofstream(folder / "vehicles.json") << vehicles();
    std::ofstream(folder / "levels" / "level01.json") << level();
    const std::string message = errorOf([&] { Content::load(folder); });
    std::filesystem::remove_all(folder);
    EXPECT_THAT(message, StartsWith("level02.json: cannot be read"));
}

TEST(Content, TemplatesAreRefusedOutsideTheirRange) {
    const Content content = Content::load(CURBSIDE_TEST_CONTENT);
    EXPECT_THROW(content.levelPrefab(30), std::out_of_range);
    EXPECT_THROW(content.levelPrefab(-1), std::out_of_range);
    EXPECT_THROW(content.vehiclePrefab(9), std::out_of_range);
    const auto templates = content.templates();
    EXPECT_EQ(templates.levels.size(), 30u);
    EXPECT_EQ(templates.vehicles.size(), 9u);
    EXPECT_EQ(templates.levels.front().name, content.levels().front().name);  // the HUD's title
}

}  // namespace
