/*
 * Keeps the engine's quality level, clamped on write so that readers need no range check.
 */
#include "platform/render/QualitySettings.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace platform::render {

QualitySettings& QualitySettings::of(Engine& engine) {
    return engine.services().state<QualitySettings>();
}

void QualitySettings::setLevel(int level) {
    // 5 becomes 2 and -1 becomes 0, which also keeps the kNames index below in range.
    const int nearest = std::clamp(level, kLowest, kHighest);
    if (nearest != level)
        log::error("Quality: level {} does not exist; using {} ({})", level, nearest,
                   kNames[static_cast<std::size_t>(nearest)]);
    level_ = nearest;
}

}  // namespace platform::render
