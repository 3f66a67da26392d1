// Curbside: the command line goes to the application; everything else is there.
#include "app/Application.h"
#include "app/CommandLine.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseCommandLine(args, error);
    // A command line that cannot be parsed ends with code 2 and the usage text on stderr.
    if (!options) {
        std::fprintf(stderr, "curbside: %s\n%s", error.c_str(), app::usage().c_str());
        return 2;
    }
    // Both answers go to stdout without starting the application; help wins when both are asked
    // for.
    if (options->help || options->version) {
        std::printf("%s", options->help ? app::help().c_str() : app::versionLine().c_str());
        return 0;
    }
    return app::run(*options);
}
