// The driving aids as the main menu's settings panel offers them: one switch per
// aid, each stored under its own key as "off" (1) or on (0, the first-run value).
// The panel keeps the choice in memory until it is saved, like its other settings.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace platform::store {
class PreferenceStore;
}

namespace game {

class DrivingAidChoices {
public:
    struct Aid {
        std::string_view offKey;
        std::string_view label;
    };
    static const std::array<Aid, 4> kAids;

    void load(const platform::store::PreferenceStore& store);
    // Writes only the aids whose switch differs from the store.
    void save(platform::store::PreferenceStore& into) const;
    // False, with an error line, for an index that names no aid.
    bool toggle(int index);
    bool on(std::size_t index) const { return on_[index]; }

private:
    std::array<bool, kAids.size()> on_{true, true, true, true};
};

}  // namespace game
