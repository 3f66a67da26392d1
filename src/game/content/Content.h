// The game's content: the nine garage vehicles and the thirty levels, loaded and
// checked once at start, and the templates the level scene builds from them.
//
// load() reads data/vehicles.json and data/levels/level01.json … level30.json and
// throws a ContentError naming the file, object and field of the first problem, so a
// bad file stops the game before anything is written to the store. Templates share
// the loaded data and the meshes, so they stay usable after the Content is gone.
#pragma once

#include "game/content/LevelDef.h"
#include "game/content/VehicleDef.h"
#include "game/menus/MenuTemplates.h"
#include "game/play/PlayTemplates.h"

#include "platform/core/Scene.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace game::content {

class PropMeshes;

class Content {
public:
    static constexpr int kLevelCount = 30;
    static constexpr int kVehicleCount = 9;

    // Throws ContentError.
    static Content load(const std::filesystem::path& folder);
    // Where this process finds the content (see ContentLocator); throws ContentError,
    // naming the places it tried, when there is none.
    static std::filesystem::path defaultFolder();

    const std::vector<LevelDef>& levels() const;
    const std::vector<VehicleDef>& vehicles() const;

    // Index 0 is level 1 and the garage's first vehicle; others throw std::out_of_range.
    platform::Prefab levelPrefab(int index) const;
    platform::Prefab vehiclePrefab(int index) const;
    // Every template, in the order the level scene wants them.
    PlayTemplates templates() const;
    // What the menus show: vehicle figures and models, level names, scenery.
    MenuTemplates menuTemplates() const;

private:
    struct Data;
    explicit Content(std::shared_ptr<Data> data) : data_(std::move(data)) {}
    std::shared_ptr<Data> data_;
};

}  // namespace game::content
