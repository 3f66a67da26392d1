// A level played the way the level frame benchmark plays it: the car on the fixed key
// track (or the autopilot), a level that ended started over as the player's retry does.
// Shared by the benchmark and the fixed-frame counter (level_frames), so that both
// play the same frames.
#pragma once

#include "InputTrack.h"

#include "game/play/UIManager.h"
#include "game/state/Scenes.h"
#include "game/validation/HeadlessGame.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"

#include "BenchSupport.h"

#include <memory>
#include <optional>

namespace bench {

// A level being played; starts over when the level ends.
struct Play {
    int level;
    bool autopilot;
    std::unique_ptr<::game::validation::HeadlessGame> game;
    InputTrack track;
    int restarts = -1;
    std::optional<glm::vec3> lastPosition;

    // Bullet's own time in the timed frames of the games played before this one.
    platform::physics::World::BulletTime bullet;

    Play(int level, bool autopilot) : level(level), autopilot(autopilot) { restart(); }
    platform::physics::World& world() {
        return game->engine().services().get<platform::physics::PhysicsSystem>().world();
    }
    platform::physics::World::BulletTime bulletTime() {
        const auto now = world().bulletTime();
        return {bullet.steps + now.steps, bullet.seconds + now.seconds};
    }
    // A level that ended starts over the way the player's retry does it: the GamePlay
    // scene loaded again in the same engine, so what the engine keeps between plays (the
    // reverse guide's shapes, pools) is kept here too.
    [[gnu::noinline]] void restart() {
        if (game) {
            bullet = bulletTime();
            world().timeBulletSteps(false);
            game->engine().scenes().load(::game::scenes::GamePlay);
            game->frames(1);  // the scene is replaced at the end of this frame
        } else {
            game = std::make_unique<::game::validation::HeadlessGame>(content(), level, 0);
        }
        if (autopilot) game->attachAutopilot();
        track = {};
        lastPosition.reset();
        game->frames(30);  // past the start steps and the first batching
        world().timeBulletSteps(true);
        ++restarts;
    }
    bool over() const {
        auto& hud = ::game::UIManager::instance;
        return !hud.alive() || hud->isComplete || hud->isFailed ||
               game->engine().scene().name() != ::game::scenes::GamePlay;
    }
};

// The timed frame on its own, so that a profiler can tell it from a restart's frames
// (valgrind --toggle-collect=*playOneFrame*).
[[gnu::noinline]] inline void playOneFrame(::game::validation::HeadlessGame& game) {
    game.frames(1);
}

}  // namespace bench
