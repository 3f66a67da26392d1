// Plays exactly N frames of a level the way the LevelFrame benchmark does, so that two
// builds' instruction counts compare frame for frame (the benchmark's own runs play a
// different number of frames each time and count their warm-up rounds too):
//   valgrind --tool=callgrind --toggle-collect='*playOneFrame*'
//     build/bench/game/level_frames 12 6000
// Prints the frames, the physics steps and Bullet's share of the clock.
#include "LevelPlay.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

bool parse(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
    int level = 0, frames = 0;
    if (argc < 3 || !parse(argv[1], level) || !parse(argv[2], frames) || level > 30) {
        std::fputs("usage: level_frames LEVEL(1-30) FRAMES [autopilot]\n", stderr);
        return 2;
    }
    const bool autopilot = argc > 3 && std::string_view(argv[3]) == "autopilot";
    bench::Play play(level, autopilot);
    for (int i = 0; i < frames; ++i) {
        if (!play.autopilot) play.track.next(play.game->engine().input());
        bench::playOneFrame(*play.game);
        if (play.over()) play.restart();
    }
    const auto [steps, seconds] = play.bulletTime();
    fmt::print("level {}: {} frames, {} physics steps, {} restarts, Bullet {:.1f} us a step\n",
               level, frames, steps, play.restarts,
               steps ? seconds / static_cast<double>(steps) * 1e6 : 0.0);
    return 0;
}
