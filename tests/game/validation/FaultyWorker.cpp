// A validation worker for the pool's tests: the real one, except that it can die, hang
// or answer nonsense on one chosen run.
//   faulty_worker [crash|hang|garble LEVEL VEHICLE] [--data-dir DIR]
#include "game/content/Content.h"
#include "game/validation/LevelValidator.h"
#include "game/validation/ValidationWorker.h"

#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

using namespace game::validation;

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string fault;
    RunJob at;
    std::filesystem::path folder;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir" && i + 1 < args.size()) {
            folder = args[++i];
        } else if (i + 2 < args.size()) {
            fault = args[i];
            at = RunJob{std::stoi(args[i + 1]), std::stoi(args[i + 2])};
            i += 2;
        }
    }
    const auto content = game::content::Content::load(CURBSIDE_TEST_CONTENT);
    const auto drive = [&](const RunJob& job) {
        if (job.level == at.level && job.vehicle == at.vehicle) {
            if (fault == "crash") ::kill(::getpid(), SIGKILL);
            if (fault == "hang")
                while (true)
                    ::pause();
            if (fault == "garble") std::cout << "nonsense" << std::endl;
        }
        return validateRun(content, job.level, job.vehicle, RunSettings{.dataFolder = folder});
    };
    return serveRuns(content, drive, std::cin, std::cout);
}
