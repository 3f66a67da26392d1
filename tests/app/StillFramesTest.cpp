/*
 * Feeds hand-built Dear ImGui draw data to StillFrames and checks when mustDraw asks for a new
 * picture. The fixture rebuilds its one rectangle on each call, so equal arguments give equal
 * content and any difference comes from what the test changed. The tracker carries state from call
 * to call, so each expectation depends on the calls above it, and reordering them changes what is
 * tested.
 */
#include "app/StillFrames.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace {

using app::StillFrames;

// One UI frame: a panel of the given colour, as Dear ImGui hands it over.
class UiFrame {
public:
    // The shared data belongs to the current context, so context_ has to be declared, and so
    // initialised, before list_.
    UiFrame() : context_(ImGui::CreateContext()), list_(ImGui::GetDrawListSharedData()) {}
    ~UiFrame() { ImGui::DestroyContext(context_); }
    UiFrame(const UiFrame&) = delete;
    UiFrame& operator=(const UiFrame&) = delete;

    // Returns the same data_ each time, overwritten by the next call. The right edge is 10 +
    // width, so 300 ends at x = 310 and 301 at 311.
    const ImDrawData& panel(ImU32 colour, float width = 300) {
        list_._ResetForNewFrame();
        // The reset empties the clip stack, so a clip rectangle is pushed again before anything is
        // added.
        list_.PushClipRect({0, 0}, {1280, 720});
        list_.AddRectFilled({10, 10}, {10 + width, 200}, colour);
        lists_[0] = &list_;
        data_.Valid = true;
        data_.CmdLists = lists_;
        data_.CmdListsCount = 1;
        data_.DisplaySize = {1280, 720};
        data_.FramebufferScale = {1, 1};
        data_.TotalVtxCount = list_.VtxBuffer.Size;
        data_.TotalIdxCount = list_.IdxBuffer.Size;
        return data_;
    }

private:
    ImGuiContext* context_;
    ImDrawList list_;
    ImDrawList* lists_[1] = {};
    ImDrawData data_;
};

constexpr glm::ivec2 kSize{1280, 720};

TEST(StillFrames, OnlyAChangedPictureIsDrawn) {
    UiFrame ui;
    StillFrames still;
    EXPECT_TRUE(still.mustDraw(ui.panel(0xff3366ff), kSize, false)) << "the first frame";
    EXPECT_FALSE(still.mustDraw(ui.panel(0xff3366ff), kSize, false)) << "the same again";
    EXPECT_TRUE(still.mustDraw(ui.panel(0xff3366fe), kSize, false)) << "one colour changed";
    EXPECT_TRUE(still.mustDraw(ui.panel(0xff3366fe, 301), kSize, false)) << "one edge moved";
    // Only the size argument differs here; the draw data still says 1280 by 720.
    EXPECT_TRUE(still.mustDraw(ui.panel(0xff3366fe, 301), {1920, 1080}, false)) << "resized";
    EXPECT_FALSE(still.mustDraw(ui.panel(0xff3366fe, 301), {1920, 1080}, false));
}

TEST(StillFrames, AWorldOrASpoiledPictureIsAlwaysDrawn) {
    UiFrame ui;
    StillFrames still;
    still.mustDraw(ui.panel(0xff3366ff), kSize, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(still.mustDraw(ui.panel(0xff3366ff), kSize, true)) << "a 3D world moves";
    // The panel equals the one before, yet the last picture held the world as well, so it can't be
    // kept.
    EXPECT_TRUE(still.mustDraw(ui.panel(0xff3366ff), kSize, false)) << "the world just left";
    still.invalidate();  // exposed, say
    EXPECT_TRUE(still.mustDraw(ui.panel(0xff3366ff), kSize, false));
    EXPECT_FALSE(still.mustDraw(ui.panel(0xff3366ff), kSize, false));
}

}  // namespace
