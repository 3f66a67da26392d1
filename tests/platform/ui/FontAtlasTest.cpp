#include "platform/ui/FontAtlas.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <stdexcept>
#include <string>
#include <thread>

using platform::ui::FontAtlas;
using platform::ui::FontStyle;

namespace {

// Baked once for the suite: a few tens of milliseconds.
FontAtlas& atlas() {
    static FontAtlas fonts(FontAtlas::kFontDir, 1.0f);
    return fonts;
}

}  // namespace

TEST(FontAtlas, PicksTheNextLargerSizeThatHoldsEveryLetter) {
    FontAtlas& fonts = atlas();
    const struct {
        float size;
        FontStyle style;
        const char* text;
        float expected;  // the baked size drawn from
    } cases[] = {
        {10, FontStyle::Bold, "0 /", 16},  // below the smallest
        {24, FontStyle::Bold, "GOT IT", 30},
        {29, FontStyle::Regular, "Shift the lever", 30},  // within 5 %: no step up
        {120, FontStyle::Bold, "CURBSIDE", 128},          // a display size, ASCII only
        {120, FontStyle::Bold, "CAFÉ", 54},               // not ASCII: the largest full one
        {120, FontStyle::Regular, "title", 54},           // no regular display sizes
        {400, FontStyle::Bold, "HUGE", 128},              // above the largest
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(fonts.font(c.size, c.style, c.text)->FontSize, c.expected)
            << c.size << " " << c.text;
}

TEST(FontAtlas, IsOneChannelAndSmallAndLetsItsPixelsGo) {
    FontAtlas fonts(FontAtlas::kFontDir, 1.5f);  // a 1080-line window
    const FontAtlas::Pixels pixels = fonts.pixels();
    ASSERT_NE(pixels.data, nullptr);
    // Far below the 4096 x 4096 four-channel atlas of 2 x 2 oversampled sizes.
    EXPECT_LE(pixels.width * pixels.height, 4096 * 2048);
    EXPECT_EQ(fonts.imgui().TexPixelsRGBA32, nullptr);
    EXPECT_FLOAT_EQ(fonts.font(30 * 1.5f, FontStyle::Bold, "x")->FontSize, 45.0f);
    fonts.releasePixels();
    EXPECT_EQ(fonts.pixels().data, nullptr);
    // The fonts still measure text without their pixels.
    EXPECT_GT(fonts.font(30, FontStyle::Bold, "PAUSED")->CalcTextSizeA(30, 1e9f, 0, "PAUSED").x, 0);
}

TEST(FontAtlas, BakesOffTheMainThreadWithoutAContext) {
    std::unique_ptr<FontAtlas> baked;
    std::thread worker([&] { baked = std::make_unique<FontAtlas>(FontAtlas::kFontDir, 1.0f); });
    worker.join();
    ASSERT_TRUE(baked);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_NE(baked->pixels().data, nullptr);
}

TEST(FontAtlas, AMissingFontFileSaysWhichAndWhere) {
    try {
        FontAtlas fonts("/nonexistent/fonts", 1.0f);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/fonts/DejaVuSans.ttf"),
                  std::string::npos);
        EXPECT_NE(std::string(e.what()).find("fonts-dejavu-core"), std::string::npos);
    }
}
