#include "platform/ui/FontAtlas.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace platform::ui {
namespace {

// Reference pixels; a request is drawn from the next larger size.
constexpr float kSizes[] = {16.0f, 22.0f, 30.0f, 40.0f, 54.0f, 72.0f, 96.0f, 128.0f};
constexpr float kFullUpTo = 54.0f;
// Below this many pixels glyphs are rasterised at twice the width, for even spacing at
// fractional positions; above it the difference does not show.
constexpr float kOversampleBelow = 25.0f;
constexpr ImWchar kLatin1[] = {0x0020, 0x00FF, 0};
constexpr ImWchar kAscii[] = {0x0020, 0x007E, 0};

std::vector<char> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        throw std::runtime_error("font not found: " + file.string() +
                                 " (package fonts-dejavu-core)");
    std::vector<char> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error("cannot read the font " + file.string());
    return bytes;
}

bool ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x7F; });
}

}  // namespace

FontAtlas::FontAtlas(const std::filesystem::path& fontDir, float scale)
    : dir_(fontDir), scale_(std::max(scale, 0.5f)), atlas_(std::make_unique<ImFontAtlas>()) {
    // Each file is read once for every size; the atlas takes what it needs while it
    // builds, so the bytes go at the end of this constructor.
    std::vector<char> regular = readFile(dir_ / "DejaVuSans.ttf");
    std::vector<char> bold = readFile(dir_ / "DejaVuSans-Bold.ttf");
    for (float reference : kSizes) {
        const float size = std::round(reference * scale_);
        const bool full = reference <= kFullUpTo;
        for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
            if (!full && style == FontStyle::Regular) continue;
            std::vector<char>& data = style == FontStyle::Bold ? bold : regular;
            ImFontConfig config;
            config.FontDataOwnedByAtlas = false;
            config.OversampleH = size < kOversampleBelow ? 2 : 1;
            config.OversampleV = 1;
            ImFont* font = atlas_->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()),
                                                        size, &config, full ? kLatin1 : kAscii);
            if (!font) throw std::runtime_error("cannot load the DejaVu fonts");
            fonts_.push_back({size, style, !full, font});
        }
    }
    // One channel is all text needs; the shapes' white pixel is in it too.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    if (!atlas_->Build()) throw std::runtime_error("cannot bake the DejaVu fonts");
    atlas_->GetTexDataAsAlpha8(&pixels, &width, &height);
    atlas_->ClearInputData();
}

FontAtlas::~FontAtlas() = default;

ImFont* FontAtlas::font(float size, FontStyle style, std::string_view text) const {
    const bool plain = ascii(text);
    const Baked* best = nullptr;
    for (const Baked& b : fonts_) {
        if (b.style != style || (b.asciiOnly && !plain)) continue;
        best = &b;
        if (b.size >= size * 0.95f) break;
    }
    return best ? best->font : fonts_.front().font;
}

FontAtlas::Pixels FontAtlas::pixels() const {
    return {atlas_->TexPixelsAlpha8, atlas_->TexWidth, atlas_->TexHeight};
}

void FontAtlas::releasePixels() {
    atlas_->ClearTexData();
}

}  // namespace platform::ui
