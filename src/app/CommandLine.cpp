#include "app/CommandLine.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace app {

std::string usage() {
    return "usage: curbside [--headless] [--data-dir DIR] [--script FILE] [--log FILE]\n"
           "                [--platform linux|android|ios] [--offline] [--seed N]\n"
           "                [--max-seconds S] [--dump-prefs] [--validate-levels]\n"
           "                [--screenshot-dir DIR]\n";
}

std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir" || a == "--script" || a == "--log" ||
                   a == "--screenshot-dir") {
            auto v = value();
            if (!v) return std::nullopt;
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
            if (ec != std::errc() || end != v->data() + v->size() || !std::isfinite(s) || s <= 0) {
                error = fmt::format("--max-seconds must be a positive number, not '{}'", *v);
                return std::nullopt;
            }
            o.maxSeconds = s;
        } else {
            error = fmt::format("unknown option '{}'", a);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
