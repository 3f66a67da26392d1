// Feeds arbitrary bytes to the level parser. Besides the sanitizers' checks: a refusal
// always names the file, and whatever it accepts holds only values in their ranges.
#include "game/content/ContentError.h"
#include "game/content/LevelFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Aborts instead of throwing, so a failed check inside the try block cannot be taken for a refusal
// by the handler.
void check(bool ok) {
    if (!ok) std::abort();
}

// Both ends are inclusive: with a limit of 360, -360 and 360 pass. NaN and infinity fail.
bool inRange(float v, float limit) {
    return std::isfinite(v) && std::fabs(v) <= limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace game::content;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const LevelDef level = LevelFile::parse(text, "fuzz.json");
        const float limit = LevelFile::kPositionLimit;
        check(!level.name.empty() && !level.route.empty());
        check(level.objects.size() <= LevelFile::kMaxObjects);
        for (const LevelObject& o : level.objects) {
            check(inRange(o.position.x, limit) && inRange(o.position.y, limit));
            check(inRange(o.heading, 360.0f) && o.count >= 0 && o.count <= 100);
            // Fewer cars than count are fine, more are not: a count of 3 allows 0 to 3 entries.
            check(o.cars.size() <= static_cast<std::size_t>(std::max(o.count, 0)));
            check(o.phase <= o.period || o.type != PropType::Hurdle);
        }
        // The ground is centred on the origin: a width of 40 allows x from -20 to 20. NaN fails
        // the comparison.
        for (const RoutePoint& p : level.route)
            check(std::fabs(p.position.x) <= level.groundSize.x * 0.5f &&
                  std::fabs(p.position.y) <= level.groundSize.y * 0.5f);
    } catch (const ContentError& e) {
        // Other exception types are not caught here, so they end the run as a crash.
        check(std::string_view(e.what()).starts_with("fuzz.json"));
    }
    return 0;
}
