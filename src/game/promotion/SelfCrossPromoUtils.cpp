/*
 * Builds the file paths of one feed and turns its icon files into sprites. GetSprite runs the
 * whole path: GetImagePath names the file, LoadPNG reads and decodes it, and SpriteFromTex2d
 * copies the pixels into a texture for the sprite. A failure comes back as null with the reason in
 * why.
 */
#include "game/promotion/SelfCrossPromoUtils.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace game::promotion {

using platform::ui::Sprite;
using platform::ui::Texture;

std::filesystem::path SelfCrossPromoUtils::GetSettingsFilePath() const {
    return folder_ / std::string(feed_.cacheFile);
}

bool SelfCrossPromoUtils::ConfigFileExists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(GetSettingsFilePath(), ec);
}

std::filesystem::path SelfCrossPromoUtils::GetImagePath(int index) const {
    return folder_ / (std::string(feed_.iconPrefix) + std::to_string(index) + ".png");
}

std::shared_ptr<Texture> SelfCrossPromoUtils::LoadPNG(const std::filesystem::path& path,
                                                      std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = "there is no icon file";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    // The extra byte tells a file of exactly maxIconBytes, which is accepted, from a larger one.
    std::vector<std::uint8_t> bytes(maxIconBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Only bad() counts as a failure: a file shorter than the buffer sets eof and fail, which is
    // the normal case here.
    if (in.bad()) {
        why = std::strerror(errno);
        return nullptr;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxIconBytes) {
        why = "the icon file is larger than " + std::to_string(maxIconBytes) + " bytes";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(2, 2);
    if (!texture->loadImage(bytes, why)) {
        why = "the icon file is not an image (" + why + ")";
        return nullptr;
    }
    return texture;
}

std::shared_ptr<const Sprite> SelfCrossPromoUtils::SpriteFromTex2d(const Texture& texture) {
    // The sprite gets a copy of its own, so the loaded texture can go when GetSprite returns.
    auto copy =
        std::make_shared<Texture>(texture.width(), texture.height(), texture.format(), false);
    copy->copyPixels(texture);
    copy->apply();
    return Sprite::whole(std::move(copy), {0.5f, 0.5f}, 40.0f);
}

std::shared_ptr<const Sprite> SelfCrossPromoUtils::GetSprite(int index, std::string& why) const {
    auto texture = LoadPNG(GetImagePath(index), why);
    return texture ? SpriteFromTex2d(*texture) : nullptr;
}

}  // namespace game::promotion
