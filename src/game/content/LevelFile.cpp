/*
 * Turns the text of a level file into a LevelDef, or throws a ContentError at the first thing that
 * does not fit. parse() reads the ground first, because the start, finish and route points are
 * checked against its size, and the finish before the route, because the last route point is
 * checked against the bay. Each JSON object gets a JsonFields reader, whose finish() after the
 * last read refuses keys nobody asked for. For entries of the object list, the type selects the
 * case in readObject() that reads the fields LevelBuilder needs.
 */
#include "game/content/LevelFile.h"

#include "game/content/JsonFields.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game::content {

namespace {

constexpr float kLimit = LevelFile::kPositionLimit;
constexpr glm::vec2 kBaySize{7.9f, 15.8f};  // 3 m x 6 m: room for the small truck

struct TypeName {
    std::string_view name;
    PropType type;
};
// Used in both directions: parse() looks up the type by name and typeName() the name by type. A
// new word belongs here, in the list of allowed types in parse() and in readObject(); if it were
// allowed there but missing here, the object would keep the default type, Barrier.
constexpr TypeName kTypes[] = {
    {"barrier", PropType::Barrier}, {"wall", PropType::Wall},
    {"cone", PropType::Cone},       {"cone_row", PropType::ConeRow},
    {"bollard", PropType::Bollard}, {"parked_car", PropType::ParkedCar},
    {"bay_row", PropType::BayRow},  {"paint", PropType::Paint},
    {"arrow", PropType::Arrow},     {"speed_zone", PropType::SpeedZone},
    {"hurdle", PropType::Hurdle},   {"turntable", PropType::Turntable},
    {"tree", PropType::Tree},       {"bush", PropType::Bush},
    {"lamp", PropType::Lamp},       {"building", PropType::Building},
    {"bench", PropType::Bench},     {"bin", PropType::Bin},
    {"sign", PropType::Sign},
};

// choice() takes an initializer list, which cannot be made from an array, so the styles are
// spelled out one by one. A style added to kCarStyles has to be added here too.
std::string carStyle(JsonFields& f, std::string_view key, std::string fallback) {
    const auto& s = LevelFile::kCarStyles;
    return f.choice(key, {s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]},
                    std::move(fallback));
}

// Optional, 0 by default. Both signs are accepted, so -90 and 270 give the same direction.
float heading(JsonFields& f) {
    return f.number("heading", -360.0f, 360.0f, 0.0f);
}

// Expects o.type to be set already. What a case does not ask for is refused by the caller's
// finish(), so a "style" on a cone is an error.
void readObject(JsonFields& f, LevelObject& o) {
    switch (o.type) {
        case PropType::Barrier:
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            o.style = f.choice("style", {"jersey", "block", "planter", "crate"}, "jersey");
            o.size = f.size3("size", 400.0f, glm::vec3{2.1f, 2.1f, 7.4f});
            break;
        case PropType::Wall:
            o.from = f.point("from", kLimit);
            o.to = f.point("to", kLimit);
            o.style = f.choice("style", {"jersey", "fence", "hedge", "block"}, "jersey");
            // Two ends that coincide would leave the wall without a direction or a length.
            if (glm::distance(o.from, o.to) < 1.0f) f.fail("to", "less than 1 unit from \"from\"");
            break;
        case PropType::Cone:
        case PropType::Bollard:
        case PropType::Bush:
        case PropType::Bin:
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            if (o.type == PropType::Bush) o.scale = f.number("scale", 0.3f, 3.0f, 1.0f);
            break;
        case PropType::ConeRow:
            o.from = f.point("from", kLimit);
            o.to = f.point("to", kLimit);
            // At least 2, since LevelBuilder spaces the cones by dividing by count - 1.
            o.count = f.integer("count", 2, 100);
            break;
        case PropType::ParkedCar:
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            o.style = carStyle(f, "style", "sedan");
            o.color = f.color("color", glm::vec4(0.0f));  // alpha 0: the style's paint
            break;
        case PropType::BayRow: {
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            o.count = f.integer("count", 1, 40);
            const glm::vec2 s = f.size2("size", 100.0f, kBaySize);
            o.size = {s.x, 0.0f, s.y};
            if (f.has("cars")) {
                // At most one entry per bay; a shorter list leaves the remaining bays empty.
                const auto& cars = f.array("cars", 0, static_cast<std::size_t>(o.count));
                for (std::size_t i = 0; i < cars.size(); ++i) {
                    // Names the single entry in the error, for example cars[2] for the third bay.
                    const std::string key = fmt::format("cars[{}]", i);
                    const auto& c = cars[i];
                    // is_string() has to come first, because get_ref() throws the JSON library's
                    // own exception on any other type and not a ContentError.
                    const bool known =
                        c.is_string() &&
                        (c.get_ref<const std::string&>().empty() ||
                         std::find(LevelFile::kCarStyles.begin(), LevelFile::kCarStyles.end(),
                                   c.get_ref<const std::string&>()) != LevelFile::kCarStyles.end());
                    if (!known) f.fail(key, "expected a body style or \"\" for an empty bay");
                    o.cars.push_back(c.get<std::string>());
                }
            }
            break;
        }
        case PropType::Paint: {
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            const glm::vec2 s = f.size2("size", 1000.0f);
            o.size = {s.x, 0.0f, s.y};
            o.style =
                f.choice("style", {"white", "yellow", "blue", "green", "red", "zebra"}, "white");
            break;
        }
        case PropType::Arrow:
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            o.length = f.number("length", 1.0f, 100.0f, 8.0f);
            o.style = f.choice("style", {"white", "yellow"}, "white");
            break;
        case PropType::SpeedZone: {
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            const glm::vec2 s = f.size2("size", 400.0f);
            o.size = {s.x, 0.0f, s.y};
            break;
        }
        case PropType::Hurdle: {
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            const std::string motion = f.choice("motion", {"slide", "swing", "lift"});
            // choice() has let through only these three words, so whatever is left is "lift".
            o.motion = motion == "slide"   ? HurdleMotion::Slide
                       : motion == "swing" ? HurdleMotion::Swing
                                           : HurdleMotion::Lift;
            o.length = f.number("length", 2.0f, 60.0f, 12.0f);
            // Length is read before travel because a sliding hurdle moves by its own length unless
            // told otherwise: a bar of 12 units shifts 12 units and clears its whole opening.
            // Slide travel is in units, the other two in degrees, and a lifting arm stops short of
            // vertical at 89 at most.
            if (o.motion == HurdleMotion::Slide)
                o.travel = f.number("travel", 1.0f, 80.0f, o.length);
            else if (o.motion == HurdleMotion::Swing)
                o.travel = f.number("travel", 10.0f, 180.0f, 90.0f);
            else
                o.travel = f.number("travel", 10.0f, 89.0f, 80.0f);
            o.period = f.number("period", 2.0f, 60.0f, 8.0f);
            o.phase = f.number("phase", 0.0f, 60.0f, 0.0f);
            // The range above cannot depend on another field, so the period is compared here: a
            // phase of 10 passes as a number up to 60 but fails with a period of 8.
            if (o.phase > o.period) f.fail("phase", "expected a number from 0 to \"period\"");
            break;
        }
        case PropType::Turntable:
            o.position = f.point("position", kLimit);
            o.radius = f.number("radius", 4.0f, 40.0f, 14.0f);
            // Must stay above zero, because LevelBuilder::spinClip() divides by it. A turntable
            // also takes no heading, so that key is refused.
            o.speed = f.number("speed", 5.0f, 120.0f, 30.0f);
            break;
        case PropType::Tree:
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            o.style = f.choice("style", {"round", "pine"}, "round");
            o.scale = f.number("scale", 0.3f, 3.0f, 1.0f);
            break;
        case PropType::Lamp:
        case PropType::Bench:
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            break;
        case PropType::Building:
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            o.size = f.size3("size", 400.0f);
            o.color = f.color("color", glm::vec4{0.95f, 0.9f, 0.8f, 1.0f});
            break;
        case PropType::Sign:
            o.position = f.point("position", kLimit);
            o.heading = heading(f);
            // Unlike a turntable's speed this may be zero or negative, as it is handed to the
            // rotation and never divided by.
            o.speed = f.number("speed", -360.0f, 360.0f, 45.0f);
            break;
    }
}

// Gives the word shown in error contexts; the fallback is reached only by a type without an entry
// in kTypes.
std::string_view typeName(PropType type) {
    for (const auto& t : kTypes)
        if (t.type == type) return t.name;
    return "object";
}

// The lot is centred on the origin, so each coordinate may go up to half the size, edge included:
// a lot 100 wide accepts x from -50 to 50. Start, finish and route points are held to this; level
// objects only to kLimit.
void insideGround(JsonFields& f, std::string_view key, glm::vec2 p, glm::vec2 ground) {
    if (std::fabs(p.x) > ground.x * 0.5f || std::fabs(p.y) > ground.y * 0.5f)
        f.fail(key, fmt::format("outside the ground (x within ±{:g}, z within ±{:g})",
                                ground.x * 0.5f, ground.y * 0.5f));
}

}  // namespace

LevelDef LevelFile::parse(std::string_view text, const std::string& fileName) {
    // Checked before parsing, so that an oversized file costs no parsing time or memory.
    if (text.size() > kMaxBytes)
        throw ContentError(fmt::format("{}: larger than {} bytes", fileName, kMaxBytes));
    // The readers keep references into this tree and do not copy it, so it has to outlive them
    // all.
    const nlohmann::json root = parseJson(text, fileName);
    JsonFields top(root, fileName);
    LevelDef level;
    level.name = top.text("name", 40);
    // text() is given only a maximum length, so an empty name has to be refused separately.
    if (level.name.empty()) top.fail("name", "empty");
    // The value is dropped; asking for it is what makes finish() accept a "notes" field.
    top.text("notes", 4000, "");

    JsonFields ground = top.object("ground");
    level.groundSize = ground.size2("size", 1500.0f);
    // size2() checks only above 0 and up to 1500, so the lower bound of 20 is enforced here.
    if (level.groundSize.x < 20.0f || level.groundSize.y < 20.0f)
        ground.fail("size", "expected 2 numbers from 20 to 1500");
    level.groundStyle = ground.choice("style", {"asphalt", "concrete"}, "asphalt");
    ground.finish();

    JsonFields start = top.object("start");
    level.start.position = start.point("position", kLimit);
    level.start.heading = heading(start);
    insideGround(start, "position", level.start.position, level.groundSize);
    start.finish();

    JsonFields finish = top.object("finish");
    level.finish.position = finish.point("position", kLimit);
    level.finish.heading = heading(finish);
    level.finish.size = finish.size2("size", 100.0f, kBaySize);
    insideGround(finish, "position", level.finish.position, level.groundSize);
    finish.finish();

    const auto& objects = top.array("objects", 0, kMaxObjects);
    level.objects.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::string at = fmt::format("{}: objects[{}]", fileName, i);
        if (!objects[i].is_object()) throw ContentError(at + ": expected a JSON object");
        // This first reader only finds the type, so that the second can carry it in its context.
        // It never calls finish(), which would refuse all the other fields.
        JsonFields kind(objects[i], at);
        const std::string type =
            kind.choice("type", {"barrier", "wall", "cone", "cone_row", "bollard", "parked_car",
                                 "bay_row", "paint", "arrow", "speed_zone", "hurdle", "turntable",
                                 "tree", "bush", "lamp", "building", "bench", "bin", "sign"});
        LevelObject o;
        for (const auto& t : kTypes)
            if (t.name == type) o.type = t.type;
        JsonFields f(objects[i], fmt::format("{} ({})", at, typeName(o.type)));
        // The type is already known; it is read again because f keeps its own record of the fields
        // asked for, and its finish() would otherwise refuse "type".
        f.text("type", 20);
        f.text("notes", 400, "");
        readObject(f, o);
        f.finish();
        level.objects.push_back(std::move(o));
    }

    // At least one point is required, so there is always a last one to check against the finish
    // bay.
    const auto& route = top.array("route", 1, kMaxRoutePoints);
    for (std::size_t i = 0; i < route.size(); ++i) {
        const std::string at = fmt::format("{}: route[{}]", fileName, i);
        if (!route[i].is_object()) throw ContentError(at + ": expected a JSON object");
        JsonFields f(route[i], at);
        RoutePoint p;
        p.position = f.point("to", kLimit);
        insideGround(f, "to", p.position, level.groundSize);
        p.reverse = f.flag("reverse", false);
        p.speed = f.number("speed", 1.0f, 20.0f, 8.0f);
        p.stop = f.flag("stop", false);
        p.hold = f.number("hold", 0.0f, 30.0f, 0.0f);
        f.finish();
        if (i + 1 == route.size()) {
            // Half the longer side, used as a radius around the bay's centre whatever its heading:
            // the default bay of 7.9 by 15.8 allows 7.9 units.
            const float reach = std::max(level.finish.size.x, level.finish.size.y) * 0.5f;
            if (glm::distance(p.position, level.finish.position) > reach)
                f.fail("to", "the last point must lie in the finish bay");
        }
        level.route.push_back(p);
    }
    // Has to follow the last read from top, or fields still to be read would be refused as
    // unknown.
    top.finish();
    return level;
}

}  // namespace game::content
