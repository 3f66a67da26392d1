// The floor program on its own: draws frames for a few seconds and prints the frame rate.
//   floor_program [WIDTH HEIGHT [SECONDS]]
#include "FloorProgram.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
    const int height = argc > 2 ? std::atoi(argv[2]) : 720;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 5.0;
    try {
        floorprog::FloorProgram floor(width, height);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        int frames = 0;
        double elapsed = 0.0;
        while (elapsed < seconds) {
            floor.frame(static_cast<float>(frames) / 60.0f);
            ++frames;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        }
        std::printf("floor program %dx%d: %d frames in %.2f s, %.1f fps\n", width, height, frames,
                    elapsed, frames / elapsed);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
