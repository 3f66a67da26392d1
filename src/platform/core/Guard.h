// The one exception boundary of the engine. Game code reached from the engine runs
// through guarded(): component hooks, delayed calls and routines, UI handlers,
// signal handlers, the ad SDKs' events and the ad placements' network calls. An
// exception escaping it is logged as "<what> failed: <why>" and goes no further, so
// a failing handler never unwinds into the engine, a widget or an SDK.
//
// `what` is a text, or a callable that makes one: then it is only called on failure,
// so the common path formats nothing.
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {
// Logs the exception being handled; call it only from inside a catch block.
void reportEscaped(std::string_view what) noexcept;
}  // namespace detail

// True when fn returned normally.
template <class What, class Fn>
bool guarded(What&& what, Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        if constexpr (std::is_invocable_v<What>) {
            try {
                const auto text = what();
                detail::reportEscaped(text);
            } catch (...) {
                detail::reportEscaped("a handler");
            }
        } else {
            detail::reportEscaped(what);
        }
        return false;
    }
}

}  // namespace platform
