/*
 * Reads the vehicle file and then the numbered level files into one shared block of data, and
 * wraps that block in build functions that run later, when a scene wants the object. An index is
 * checked when a prefab is asked for, not when it is built. Each build function holds its own
 * pointer to the block and looks its definition up by position, so the two lists must keep their
 * order and size once loading is over.
 */
#include "game/content/Content.h"

#include "game/content/ContentError.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelFile.h"
#include "game/content/MenuScenery.h"
#include "game/content/PropMeshes.h"
#include "game/content/VehicleBuilder.h"
#include "game/content/VehicleFile.h"

#include "platform/services/ContentLocator.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace game::content {

// Made once by load() and from then on reached through shared pointers, so copying a Content
// shares the lists and meshes instead of duplicating them.
struct Content::Data {
    std::vector<LevelDef> levels;
    std::vector<VehicleDef> vehicles;
    PropMeshes meshes;
    // Members are initialised in the order they are declared, so the meshes must stay above the
    // scenery that is constructed from them.
    MenuScenery scenery{meshes};
};

namespace {

// The size is checked before anything is read, so an oversized file is refused without being
// loaded; one of exactly kMaxBytes still passes.
std::string readFile(const std::filesystem::path& path, const std::string& name) {
    // The error_code form keeps a missing file from throwing a filesystem_error, so callers see a
    // ContentError instead.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw ContentError(fmt::format("{}: cannot be read ({})", name, path.string()));
    if (size > LevelFile::kMaxBytes)
        throw ContentError(fmt::format("{}: larger than {} bytes", name, LevelFile::kMaxBytes));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open leaves the fail bit set without the end-of-file bit and is caught here. An
    // empty file is no failure at this point: it comes back as an empty string, for the parser to
    // judge.
    if (!in && !in.eof()) throw ContentError(fmt::format("{}: cannot be read", name));
    return text.str();
}

}  // namespace

// The first problem throws out of here, and the half-filled data is freed with its pointer, so a
// Content exists only when every file has parsed.
Content Content::load(const std::filesystem::path& folder) {
    auto data = std::make_shared<Data>();
    data->vehicles =
        VehicleFile::parse(readFile(folder / "vehicles.json", "vehicles.json"), "vehicles.json");
    for (int k = 1; k <= kLevelCount; ++k) {
        // Padded to two digits: k = 7 gives level07.json, which lands at index 6 of the levels.
        const std::string name = fmt::format("level{:02}.json", k);
        data->levels.push_back(LevelFile::parse(readFile(folder / "levels" / name, name), name));
    }
    return Content(std::move(data));
}

std::filesystem::path Content::defaultFolder() {
    auto locator = platform::services::ContentLocator::forThisProcess();
    if (auto folder = locator.find()) return *folder;
    throw ContentError(locator.notFoundMessage());
}

const std::vector<LevelDef>& Content::levels() const {
    return data_->levels;
}

const std::vector<VehicleDef>& Content::vehicles() const {
    return data_->vehicles;
}

platform::Prefab Content::levelPrefab(int index) const {
    // The sign is tested before the cast to size_t below, where -1 would turn into a huge
    // position.
    if (index < 0 || index >= static_cast<int>(data_->levels.size()))
        throw std::out_of_range(fmt::format("no level template {}", index));
    // A local copy for the lambda to capture. Naming data_ inside it would capture this instead,
    // and the prefab would then depend on the Content object itself.
    std::shared_ptr<Data> data = data_;
    const auto i = static_cast<std::size_t>(index);
    return platform::Prefab{
        data->levels[i].name, [data, i](platform::Scene& scene, platform::GameObject* parent) {
            return LevelBuilder::build(scene, parent, data->levels[i], data->meshes);
        }};
}

platform::Prefab Content::vehiclePrefab(int index) const {
    if (index < 0 || index >= static_cast<int>(data_->vehicles.size()))
        throw std::out_of_range(fmt::format("no vehicle template {}", index));
    std::shared_ptr<Data> data = data_;
    const auto i = static_cast<std::size_t>(index);
    return platform::Prefab{
        data->vehicles[i].name, [data, i](platform::Scene& scene, platform::GameObject* parent) {
            return VehicleBuilder::build(scene, parent, data->vehicles[i], data->meshes);
        }};
}

PlayTemplates Content::templates() const {
    PlayTemplates t;
    for (int i = 0; i < static_cast<int>(data_->levels.size()); ++i)
        t.levels.push_back(levelPrefab(i));
    for (int i = 0; i < static_cast<int>(data_->vehicles.size()); ++i)
        t.vehicles.push_back(vehiclePrefab(i));
    return t;
}

// Cards and showcases are filled in the same loop, so position i means the same vehicle in both
// lists and in the loaded data.
MenuTemplates Content::menuTemplates() const {
    MenuTemplates t;
    std::shared_ptr<Data> data = data_;
    for (const LevelDef& level : data->levels)
        t.levelNames.push_back(level.name);
    for (std::size_t i = 0; i < data->vehicles.size(); ++i) {
        const VehicleDef& v = data->vehicles[i];
        // Power is worked out from the definition by VehicleBuilder, while the other figures are
        // copied as loaded.
        t.vehicles.push_back(VehicleCard{.name = v.name,
                                         .style = v.style,
                                         .price = v.price,
                                         .topSpeed = v.topSpeed,
                                         .power = VehicleBuilder::powerKw(v),
                                         .mass = v.mass,
                                         .size = {v.length, v.width, v.height}});
        t.showcases.push_back(
            platform::Prefab{v.name, [data, i](platform::Scene& scene, platform::GameObject*) {
                                 return data->scenery.showcase(scene, data->vehicles[i]);
                             }});
    }
    t.showroom =
        platform::Prefab{"showroom", [data](platform::Scene& scene, platform::GameObject*) {
                             return data->scenery.showroom(scene);
                         }};
    // This one gets the whole vehicle list along with the chosen index, unlike the showcases,
    // which are each tied to one vehicle.
    t.carPark = [data](platform::Scene& scene, int vehicle) {
        return data->scenery.carPark(scene, data->vehicles, vehicle);
    };
    return t;
}

}  // namespace game::content
