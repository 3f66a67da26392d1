// The whole game as one program run: creates the services in order, the engine
// and its systems, runs the loop, and tears everything down in reverse.
#pragma once

#include "app/CommandLine.h"

namespace app {

// Returns the process exit code: 0, 1 for a failed script or a start-up error,
// 3 when --max-seconds ran out.
int run(const Options& options);

}  // namespace app
