/*
 * Keeps RGBA pixels in memory and fills them from an encoded image or from another texture.
 * loadImage() checks the length, then the image's stated size, then decodes, and touches the
 * members only once all of that has worked. Both ways of filling end in apply(), whose new
 * revision marks the pixels as changed while the id stays the same.
 */
#include "platform/ui/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>

namespace platform::ui {
namespace {

// Starts at 1, so 0 is not handed out as an id.
std::atomic<std::uint64_t> nextId{1};

std::size_t bytesFor(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

// pixels_ is sized from the clamped members, which are declared before it and so initialised
// first; 0 x 5000 becomes 1 x 4096.
Texture::Texture(int width, int height, PixelFormat format, bool mipmaps)
    : width_(std::clamp(width, 1, kMaxSide)),
      height_(std::clamp(height, 1, kMaxSide)),
      format_(format),
      mipmaps_(mipmaps),
      pixels_(bytesFor(width_, height_), 0),
      id_(nextId++) {
}

bool Texture::loadImage(std::span<const std::uint8_t> bytes, std::string& error) {
    // stb_image takes the length as an int.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = bytes.empty() ? "no bytes" : "too large";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Reads only the image's header, so an oversized picture is refused before memory is taken for
    // its pixels.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = "the image is " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels, more than " + std::to_string(kMaxSide) + " a side";
        return false;
    }
    // The 4 asks for RGBA whatever the file holds, which matches bytesFor(); the deleter frees the
    // buffer on every way out.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> decoded(
        stbi_load_from_memory(data, length, &w, &h, &channels, 4), &stbi_image_free);
    if (!decoded) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_.assign(decoded.get(), decoded.get() + bytesFor(w, h));
    apply();
    return true;
}

void Texture::copyPixels(const Texture& other) {
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    pixels_ = other.pixels_;
    // The id and the mipmap choice stay this texture's own.
    apply();
}

}  // namespace platform::ui
