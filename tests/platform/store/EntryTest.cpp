/*
 * Checks the two text forms of stored entries: the names of the kinds, and the JSON that
 * renderJson() makes from a list. Exact strings pin down the format, and parsing the output back
 * shows that no value is changed on the way.
 */
#include "platform/store/Entry.h"
#include "platform/store/KeyDef.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace platform::store {
namespace {

TEST(KindTest, NamesRoundTripAndNothingElseParses) {
    for (Kind kind : {Kind::Int, Kind::Float, Kind::Text}) {
        EXPECT_EQ(parse(toString(kind)), kind);
    }
    EXPECT_EQ(toString(Kind::Int), "int");
    EXPECT_EQ(toString(Kind::Float), "float");
    EXPECT_EQ(toString(Kind::Text), "text");
    // Names match exactly: other case, longer words, a trailing space and the empty string are all
    // refused.
    for (std::string_view name : {"", "Int", "integer", "text ", "bool"}) {
        EXPECT_FALSE(parse(name).has_value()) << name;
    }
    constexpr KeyDef def{.name = "TotalEarning", .kind = Kind::Int, .meaning = "coins earned"};
    // Also proves that both functions can be evaluated at compile time.
    static_assert(parse(toString(def.kind)) == Kind::Int);
}

TEST(RenderJsonTest, OneObjectOfKindAndValueInTheGivenOrder) {
    // TotalEarning stands before MusicChange, so output sorted by key would fail the comparison.
    const std::vector<Entry> entries = {{"TotalEarning", Kind::Int, 2000},
                                        {"MusicChange", Kind::Float, 0.5f},
                                        {"Vehicle", Kind::Text, "red \"fast\" 🚗"}};
    EXPECT_EQ(renderJson(entries), R"({"TotalEarning":{"kind":"int","value":2000},)"
                                   R"("MusicChange":{"kind":"float","value":0.5},)"
                                   R"("Vehicle":{"kind":"text","value":"red \"fast\" 🚗"}})");
    EXPECT_EQ(renderJson({}), "{}");
}

// Reads the number as a double, which holds every float exactly, and only then narrows it.
float viaJson(float value) {
    const std::vector<Entry> entries = {{"f", Kind::Float, value}};
    return static_cast<float>(
        nlohmann::json::parse(renderJson(entries))["f"]["value"].get<double>());
}

TEST(RenderJsonTest, FloatsRoundTripExactlyInShortForm) {
    // The edge cases include negative zero, the smallest subnormal and both ends of the range.
    // 16777217 is 2^24 + 1, which a float cannot hold, so it is stored as 16777216.
    std::vector<float> values = {0.1f,
                                 1.0f / 3.0f,
                                 -0.0f,
                                 16777217.0f,
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(),
                                 std::nextafter(1.0f, 0.0f)};
    std::mt19937 rng(12345);
    while (values.size() < 50'000) {
        // Random bit patterns reach all exponents, unlike random numbers from a range; infinities
        // and NaNs are dropped because JSON has no number for them.
        float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float f : values) {
        // Compares bits because -0.0f == 0.0f is true and would hide a lost sign.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(viaJson(f)), std::bit_cast<std::uint32_t>(f))
            << std::hexfloat << f;
    }
    // Widened to double, 0.1f would print as 0.10000000149011612; the short form is wanted.
    EXPECT_EQ(renderJson(std::vector<Entry>{{"f", Kind::Float, 0.1f}}),
              R"({"f":{"kind":"float","value":0.1}})");
}

TEST(RenderJsonTest, NonFiniteAndInvalidUtf8DoNotBreakTheDump) {
    const std::vector<Entry> entries = {
        {"nan", Kind::Float, std::numeric_limits<float>::quiet_NaN()},
        {std::string("bad\xff key"), Kind::Text, std::string("\xc3(")}};
    const auto parsed = nlohmann::json::parse(renderJson(entries));
    EXPECT_TRUE(parsed["nan"]["value"].is_null());
    // The stray byte in the key and the unfinished sequence in the value each become U+FFFD, while
    // the "(" after it is kept.
    EXPECT_EQ(parsed["bad\xef\xbf\xbd key"]["value"], "\xef\xbf\xbd(");
}

}  // namespace
}  // namespace platform::store
