/*
 * Turns the program's arguments into an Options value and builds the usage, help and version
 * texts. The parser walks the arguments once, left to right, and gives up at the first bad one
 * with a message and no Options. Nothing is printed or started here: help and version are flags
 * for the caller to act on. The synopsis, the help table and the parser's chain of comparisons are
 * separate, so a new public option goes into all three.
 */
#include "app/CommandLine.h"

#include "BuildSettings.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace app {

namespace {

struct OptionHelp {
    std::string_view name;
    std::string_view text;
};

// For display only: the names carry their value's placeholder, as in "--seed N", and are not
// matched against arguments.
constexpr OptionHelp kOptions[] = {
    {"--headless", "no window, no GL, no audio; 1/60 s per frame, as fast as the CPU allows"},
    {"--data-dir DIR", "where the store, caches and downloads live"},
    {"--script FILE", "run the JSON Lines script FILE (see docs/automation.md)"},
    {"--log FILE", "write every log line to FILE"},
    {"--verbose", "show the info lines on the console too (warnings and errors always)"},
    {"--platform P", "the platform the game reports: linux, android or ios"},
    {"--offline", "the network reports \"not reachable\""},
    {"--seed N", "seed the game's random numbers"},
    {"--max-seconds S", "stop with exit code 3 after S seconds"},
    {"--dump-prefs", "print every stored key as one JSON object at exit"},
    {"--validate-levels", "drive every level with every vehicle on the autopilot"},
    {"--screenshot-dir DIR", "where a script's relative screenshot names go"},
    {"--no-frame-limit", "draw frames as fast as possible (for measuring)"},
    {"--version", "print the version and exit"},
    {"--help", "print this text and exit"},
};

}  // namespace

std::string usage() {
    return "curbside [--headless] [--data-dir DIR] [--script FILE] [--log FILE] [--verbose]\n"
           "         [--platform linux|android|ios] [--offline] [--seed N]\n"
           "         [--max-seconds S] [--dump-prefs] [--validate-levels] [--screenshot-dir DIR]\n"
           "         [--no-frame-limit] [--version] [--help]\n";
}

std::string help() {
    std::string text = usage() + "\n";
    // Names are padded to 22 columns. The longest, "--screenshot-dir DIR", takes 20, which leaves
    // two spaces before its text; a name of 22 or more would touch it.
    for (const OptionHelp& o : kOptions)
        text += fmt::format("  {:<22}{}\n", o.name, o.text);
    text += "\nThe game's content comes from $CURBSIDE_CONTENT when it is set. See curbside(6).\n";
    return text;
}

std::string versionLine() {
    return fmt::format("curbside {}\n", platform::build::version);
}

// Writes error only when it returns nothing. A repeated option is no mistake: the last value wins.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument by moving i: for "--seed 7" at index 0, i becomes 1 and the
        // loop goes on at 2. The reference a still names the option, so later messages can quote
        // it. The next argument is taken even if it starts with dashes.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = fmt::format("{} needs a value", a);
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--dump-prefs") {
            o.dumpPrefs = true;
        } else if (a == "--validate-levels") {
            o.validateLevels = true;
            // Implied, so the validation runs without a window even when --headless is not given.
            o.headless = true;
        } else if (a == "--validate-worker") {
            // Not in the synopsis: --validate-levels starts these copies of itself.
            o.validateWorker = true;
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument later in the line is still refused.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--no-frame-limit") {
            o.noFrameLimit = true;
        } else if (a == "--data-dir" || a == "--script" || a == "--log" ||
                   a == "--screenshot-dir") {
            auto v = value();
            if (!v) return std::nullopt;
            // An empty script name means no script to the rest of the program, so an empty value
            // would be ignored silently.
            if (v->empty()) {
                error = fmt::format("{} needs a non-empty value", a);
                return std::nullopt;
            }
            (a == "--data-dir" ? o.dataDir
             : a == "--script" ? o.script
             : a == "--log"    ? o.logFile
                               : o.screenshotDir) = *v;
        } else if (a == "--platform") {
            auto v = value();
            if (!v) return std::nullopt;
            o.platform = platform::services::parsePlatform(*v);
            if (!o.platform) {
                error = fmt::format("--platform must be linux, android or ios, not '{}'", *v);
                return std::nullopt;
            }
        } else if (a == "--seed") {
            auto v = value();
            if (!v) return std::nullopt;
            std::uint64_t seed = 0;
            // The end must be reached as well as no error reported: "12x" parses as 12 but stops
            // at the x. A minus sign, an empty text and a number beyond 64 bits are refused too.
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
            if (ec != std::errc() || end != v->data() + v->size()) {
                error = fmt::format("--seed must be a whole number, not '{}'", *v);
                return std::nullopt;
            }
            o.seed = seed;
        } else if (a == "--max-seconds") {
            auto v = value();
            if (!v) return std::nullopt;
            double s = 0;
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), s);
            // from_chars accepts "inf" and "nan", and NaN would pass the s <= 0 test, hence
            // isfinite. Fractions and exponents are fine: "1e3" gives 1000.
            if (ec != std::errc() || end != v->data() + v->size() || !std::isfinite(s) || s <= 0) {
                error = fmt::format("--max-seconds must be a positive number, not '{}'", *v);
                return std::nullopt;
            }
            o.maxSeconds = s;
        } else {
            // Plain words without dashes end here too, as does the "--seed=7" form, since names
            // are compared whole.
            error = fmt::format("unknown option '{}'", a);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
