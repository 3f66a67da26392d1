/*
 * Checks `JsonReader` against nlohmann's own parser on valid text, then the wording of its
 * refusals and its cap on nesting. `read` gives an empty result on failure, and
 * `error().describe()` then tells the path, the reason and, for the errors tied to a place in the
 * text, the byte.
 */
#include "platform/core/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// `nested(3)` gives `[[[]]]`.
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonReader, ReadsWhatNlohmannReads) {
    const std::string text =
        R"({"a": [1, -2, 3.5, "x", true, null, {"b": {}}], "u": 18446744073709551615})";
    JsonReader reader;
    auto value = reader.read(text);
    ASSERT_TRUE(value) << reader.error().describe();
    EXPECT_EQ(*value, nlohmann::json::parse(text));
}

TEST(JsonReader, RefusalsSayWhatAndWhere) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Bytes count from 1 and point at the last character read: in the first row 1e999 fills bytes
    // 21 to 25. It is refused because a double ends near 1.8e308.
    const Case cases[] = {
        {R"({"level": {"speed": 1e999}})", "level.speed: number 1e999 is too large (byte 25)"},
        {R"([0, 1, -1e400])", "[2]: number -1e400 is too large (byte 13)"},
        {R"({"a": [1, 2)",
         "a[2]: not valid JSON: syntax error while parsing array - unexpected "
         "end of input; expected ']' (byte 12)"},
        {"{\"name\": \"\xff\"}",
         "name: not valid JSON: syntax error while parsing value - invalid "
         "string: ill-formed UTF-8 byte; last read: '\"\\xff' (byte 11)"},
        {"",
         "not valid JSON: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal (byte 1)"},
    };
    for (const Case& c : cases) {
        JsonReader reader;
        EXPECT_FALSE(reader.read(c.text)) << c.text;
        EXPECT_EQ(reader.error().describe(), c.message) << c.text;
    }
}

TEST(JsonReader, NestingIsCappedAtTheLimitWhateverTheDepth) {
    JsonReader reader(8);
    EXPECT_TRUE(reader.read(nested(8)));
    EXPECT_FALSE(reader.read(nested(9)));
    // The ninth array lies eight indexes deep; the path is shortened to its first four and last
    // two.
    EXPECT_EQ(reader.error().describe(), "[0][0][0][0]...[0][0]: nested deeper than 8 levels");
    // Deep enough to overflow the stack of a recursive walk: refused at the cap.
    EXPECT_FALSE(reader.read(nested(50'000)));
    // The object counts as a level as well, and the default cap refuses these 101.
    EXPECT_FALSE(JsonReader().read(R"({"a":)" + nested(100) + "}"));
}

}  // namespace
}  // namespace platform
