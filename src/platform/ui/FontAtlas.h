// DejaVu Sans baked for one UI scale (the window's height over the layout's 720 lines)
// into a single-channel atlas, at a ladder of sizes: regular and bold with every Latin-1
// glyph up to 54 reference pixels, and bold display sizes above that with ASCII only
// (titles and banners; a text with other letters is drawn from the largest full size,
// where a full set at display sizes would fill most of the atlas). Small sizes are
// oversampled horizontally for even spacing, large ones are not.
//
// Baking needs no ImGui context and no GL, so it can run on another thread while the
// window opens. The window layer uploads pixels() as a texture and then lets the CPU
// copy go (releasePixels).
#pragma once

#include "platform/ui/Painter.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace platform::ui {

class FontAtlas {
public:
    static constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu";

    // Throws std::runtime_error with a clear text when the font files are missing or
    // cannot be baked.
    FontAtlas(const std::filesystem::path& fontDir, float scale);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    float scale() const { return scale_; }
    const std::filesystem::path& fontDir() const { return dir_; }
    ImFontAtlas& imgui() { return *atlas_; }

    // The font a text of this many pixels is drawn from: the smallest baked one at least
    // that big that holds every letter of the text, else the largest that does.
    ImFont* font(float size, FontStyle style, std::string_view text) const;

    // One byte of coverage per pixel, until releasePixels().
    struct Pixels {
        const unsigned char* data = nullptr;
        int width = 0;
        int height = 0;
    };
    Pixels pixels() const;
    void releasePixels();

private:
    struct Baked {
        float size;  // pixels
        FontStyle style;
        bool asciiOnly;
        ImFont* font;
    };
    std::filesystem::path dir_;
    float scale_;
    std::unique_ptr<ImFontAtlas> atlas_;
    std::vector<Baked> fonts_;  // smallest first
};

}  // namespace platform::ui
