// Runs a routine to its end as a step of another and keeps the value it produced, so
// the caller can look at the result afterwards:
//
//   RoutineWithResult<bool> download;
//   co_await download.run(downloadImage(i));
//   if (!download.result.value_or(false)) ...
#pragma once

#include "platform/core/Routine.h"

#include <optional>

namespace game::promotion {

template <class T>
class RoutineWithResult {
public:
    // Empty until the routine ended with a value.
    std::optional<T> result;

    // This object must outlive the returned routine (keep it in the awaiting frame).
    platform::Routine<> run(platform::Routine<T> routine) { result = co_await std::move(routine); }
};

}  // namespace game::promotion
