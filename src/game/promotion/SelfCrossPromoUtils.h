// Where a promo feed keeps its files in the data folder, and how an icon file becomes
// something the UI can draw.
#pragma once

#include "game/promotion/PromoFeed.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace game::promotion {

class SelfCrossPromoUtils {
public:
    static constexpr std::size_t maxIconBytes = 4 * 1024 * 1024;

    SelfCrossPromoUtils(std::filesystem::path dataFolder, const PromoFeed& feed)
        : folder_(std::move(dataFolder)), feed_(feed) {}

    // The descriptor cache.
    std::filesystem::path GetSettingsFilePath() const;
    bool ConfigFileExists() const;
    // The icon of the app at that index of the list (icons go by position, not by app).
    std::filesystem::path GetImagePath(int index) const;

    // The file decoded into a new texture (made 2 x 2, then sized by the decoder). None
    // when the file is missing, unreadable, larger than maxIconBytes or not an image;
    // why says which.
    static std::shared_ptr<platform::ui::Texture> LoadPNG(const std::filesystem::path& path,
                                                          std::string& why);
    // A copy of the texture without mipmaps, and a sprite of the whole of it, pivot in
    // the middle, 40 pixels a unit.
    static std::shared_ptr<const platform::ui::Sprite> SpriteFromTex2d(
        const platform::ui::Texture& texture);
    std::shared_ptr<const platform::ui::Sprite> GetSprite(int index, std::string& why) const;

private:
    std::filesystem::path folder_;
    PromoFeed feed_;
};

}  // namespace game::promotion
