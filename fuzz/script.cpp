// Automation scripts are files given on the command line: any bytes must either
// load or be refused with a message naming the line.
#include "platform/automation/ScriptRunner.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::automation::ScriptRunner runner({});
    std::string error;
    const bool loaded =
        runner.loadText(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!loaded && error.rfind("script line ", 0) != 0) __builtin_trap();
    return 0;
}
