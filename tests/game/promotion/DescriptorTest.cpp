/*
 * Feeds JSON texts to the promotion list's parser and names to its package check, without a scene
 * or a network. The parser takes a whole response or refuses it with an error line that starts
 * with the caller's prefix.
 */
#include "game/promotion/CrossPromoDescriptor.h"
#include "game/promotion/CrossPromoHandler.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace game::promotion {
namespace {

// Unknown keys are skipped at the top level and inside an entry, and the count of 2 leaves out the
// iOS entry.
TEST(CrossPromoDescriptor, ReadsTheAndroidListAndIgnoresTheRest) {
    const auto desc = CrossPromoDescriptor::parseResponse(
        R"({"Version": 7, "Note": [1, 2],
            "AppsList-iOS": [{"AppTitle": "Elsewhere", "IconUrl": "", "Id": "x"}],
            "AppsList-Android": [{"AppTitle": "A", "IconUrl": "https://a/i.png", "Id": "a.b",
                                  "Stars": 5},
                                 {"AppTitle": "B", "IconUrl": "http://b/i.png", "Id": "b_c"}]})",
        "T: ");
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc->Version, 7);
    EXPECT_EQ(desc->AppsCount, 2);
    ASSERT_EQ(desc->Items.size(), 2u);
    EXPECT_EQ(desc->Items[0], (AppItem{"A", "https://a/i.png", "a.b"}));
    EXPECT_EQ(desc->Items[1].Id, "b_c");
}

TEST(CrossPromoDescriptor, RefusesWhatIsNotADescriptor) {
    // One faulty entry refuses the whole text. The two large versions lie one step outside the
    // 32-bit int range on either side.
    const char* bad[] = {
        "",
        "[]",
        R"({"Version": 1})",
        R"({"AppsList-Android": []})",
        R"({"Version": null, "AppsList-Android": []})",
        R"({"Version": 2147483648, "AppsList-Android": []})",
        R"({"Version": -2147483649, "AppsList-Android": []})",
        R"({"Version": 1, "AppsList-Android": "[]"})",
        R"({"Version": 1, "AppsList-Android": [3]})",
        R"({"Version": 1, "AppsList-Android": [{"AppTitle": "A", "IconUrl": "u"}]})",
        R"({"Version": 1, "AppsList-Android": [{"AppTitle": "A", "IconUrl": ["u"], "Id": "a"}]})",
        R"({"Version": 1, "AppsList-Android": [{"AppTitle": "A", "IconUrl": "u", "Id": null}]})",
    };
    for (const char* text : bad) {
        // Cleared each time so that an earlier text's error line cannot stand in for this one's.
        platform::log::clearHistory();
        EXPECT_FALSE(CrossPromoDescriptor::parseResponse(text, "T: ")) << text;
        EXPECT_TRUE(platform::log::contains("T: Json parse error")) << text;
    }
    // The smallest int itself still fits, and an empty list is a valid descriptor.
    EXPECT_TRUE(CrossPromoDescriptor::parseResponse(
        R"({"Version": -2147483648, "AppsList-Android": []})", "T: "));
}

TEST(CrossPromoDescriptor, OnlyPlainPackageNamesAreIds) {
    // Letters, digits, dots and underscores pass; a hyphen, a space or a non-ASCII letter is
    // enough to refuse the name.
    for (const char* good : {"com.example.game", "a", "A_1.b2"})
        EXPECT_TRUE(CrossPromoHandler::isPackageName(good)) << good;
    for (const char* bad : {"", "a b", "a&b=c", "a/../b", "a%20", "ä", "a\nb", "a-b"})
        EXPECT_FALSE(CrossPromoHandler::isPackageName(bad)) << bad;
}

}  // namespace
}  // namespace game::promotion
