// Pixels the UI can draw: 8-bit RGBA, rows top first, kept on the CPU. The window layer
// uploads a texture the first time it is drawn and again after apply(); headless runs
// never upload. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::ui {

enum class PixelFormat { RGBA32 };

class Texture {
public:
    // Larger images are refused by loadImage: an icon needs no more, and a small file
    // must not claim gigabytes of pixels.
    static constexpr int kMaxSide = 4096;

    Texture(int width, int height, PixelFormat format = PixelFormat::RGBA32, bool mipmaps = false);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    bool mipmaps() const { return mipmaps_; }
    std::span<const std::uint8_t> pixels() const { return pixels_; }
    std::span<std::uint8_t> pixels() { return pixels_; }

    // Decodes an image file's bytes (PNG, JPEG, ...) into this texture, which takes the
    // image's size. Bytes that do not decode leave it as it was: false, with why.
    bool loadImage(std::span<const std::uint8_t> bytes, std::string& error);
    // A copy of the other texture's pixels (same size and format, other mipmap choice).
    void copyPixels(const Texture& other);
    // The pixels changed: the next draw uploads them again.
    void apply() { ++revision_; }
    std::uint64_t revision() const { return revision_; }
    // Unique within the process, never reused.
    std::uint64_t id() const { return id_; }

private:
    int width_;
    int height_;
    PixelFormat format_;
    bool mipmaps_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t revision_ = 0;
    std::uint64_t id_;
};

}  // namespace platform::ui
