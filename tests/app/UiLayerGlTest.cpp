// The UI layer against drawing the UI straight on screen, through Mesa's software
// rasteriser: run under xvfb-run (CTest does).
#include "app/UiLayer.h"
#include "platform/render/Window.h"
#include "platform/ui/FontAtlas.h"

#include <gtest/gtest.h>

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

constexpr int kWidth = 320, kHeight = 180;

class UiLayerGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* lib :
             {"libGLX_mesa.so.0", "swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_NODELETE);
        window_ = std::make_unique<platform::render::Window>(
            platform::render::WindowDef{.width = kWidth, .height = kHeight, .vsync = false});
        fonts_ = std::make_unique<platform::ui::FontAtlas>(platform::ui::FontAtlas::kFontDir, 1.0f);
        ImGui::CreateContext(&fonts_->imgui());
        ImGui::GetIO().IniFilename = nullptr;
        ImGui_ImplOpenGL3_Init(platform::render::Window::kGlslVersion);
    }
    static void TearDownTestSuite() {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
        fonts_.reset();
        window_.reset();
    }

    // A world of one colour, then a UI with translucent and opaque shapes and text.
    static ImDrawData* frame(float shift, ImU32 world) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(((world >> 0) & 0xff) / 255.0f, ((world >> 8) & 0xff) / 255.0f,
                     ((world >> 16) & 0xff) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(kWidth, kHeight);
        io.DeltaTime = 1.0f / 60.0f;
        // The first call makes the backend's objects, the font texture its own way.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        ImDrawList* d = ImGui::GetBackgroundDrawList();
        d->AddRectFilled({10 + shift, 10}, {150, 60}, IM_COL32(30, 36, 56, 200), 20);
        d->AddCircleFilled({240, 120}, 40, IM_COL32(60, 130, 250, 255));
        d->AddCircle({240, 120}, 40, IM_COL32(255, 255, 255, 210), 0, 3);
        d->AddText(fonts_->font(30, platform::ui::FontStyle::Bold, "0 / 3"), 30, {30, 18},
                   IM_COL32(255, 255, 255, 255), "0 / 3");
        ImGui::Render();
        return ImGui::GetDrawData();
    }

    static std::vector<std::uint8_t> pixels() {
        std::vector<std::uint8_t> p(static_cast<std::size_t>(kWidth * kHeight * 4));
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    static int largestDifference(const std::vector<std::uint8_t>& a,
                                 const std::vector<std::uint8_t>& b) {
        int most = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            most = std::max(most, std::abs(int(a[i]) - int(b[i])));
        return most;
    }

    static inline std::unique_ptr<platform::render::Window> window_;
    static inline std::unique_ptr<platform::ui::FontAtlas> fonts_;
};

TEST_F(UiLayerGl, GivesTheSamePixelsAsDrawingStraightOnScreenAndKeepsAStillUi) {
    constexpr ImU32 grass = IM_COL32(90, 160, 80, 255), asphalt = IM_COL32(70, 70, 80, 255);
    UiLayer layer;
    const struct {
        float shift;
        ImU32 world;
        bool reused;
    } frames[] = {
        {0, grass, false},     // new: straight on screen
        {0, asphalt, false},   // the same UI: drawn into the layer
        {0, grass, true},      // and from then on reused, over whatever world
        {25, asphalt, false},  // the panel moved: straight on screen again
        {25, asphalt, false}, {25, grass, true},
    };
    for (const auto& f : frames) {
        ImGui_ImplOpenGL3_RenderDrawData(frame(f.shift, f.world));
        const std::vector<std::uint8_t> straight = pixels();
        layer.draw(frame(f.shift, f.world));
        EXPECT_EQ(layer.reusedLast(), f.reused) << "shift " << f.shift;
        // Premultiplied in eight bits on the way: at most a step or two apart.
        EXPECT_LE(largestDifference(pixels(), straight), 2) << "shift " << f.shift;
    }
}

}  // namespace
}  // namespace app
