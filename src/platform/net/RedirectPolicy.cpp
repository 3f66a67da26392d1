/*
 * Judges a redirect by taking both addresses apart with curl's URL parser and comparing their
 * lower-cased schemes and hosts; the checks run in a fixed order and the first that fails supplies
 * the reason.
 */
#include "platform/net/RedirectPolicy.h"

#include "platform/net/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

namespace platform::net {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl().urlCleanup(url); }
};

struct Parts {
    std::string scheme;
    std::string host;
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<std::string> part(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl().urlGet(url, which, &text, 0) != CURLUE_OK) return std::nullopt;
    // curl allocated the text, so it is copied and then given back through curl's own free.
    std::string out(text);
    curl().free(text);
    return lower(std::move(out));
}

// Through curl's own parser, so that the check sees the address as the transfer will.
std::optional<Parts> parse(std::string_view address) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl().url());
    if (!url) return std::nullopt;
    const std::string text(address);
    if (curl().urlSet(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto scheme = part(url.get(), CURLUPART_SCHEME);
    auto host = part(url.get(), CURLUPART_HOST);
    if (!scheme || !host) return std::nullopt;
    return Parts{std::move(*scheme), std::move(*host)};
}

}  // namespace

std::string RedirectPolicy::refusal(std::string_view from, std::string_view to) const {
    const std::optional<Parts> source = parse(from);
    const std::optional<Parts> target = parse(to);
    // A target that does not parse lands here too, so a malformed or relative one is reported as
    // an unsupported scheme.
    if (!target || (target->scheme != "http" && target->scheme != "https")) {
        return "unsupported address scheme";
    }
    if (!source) return "malformed address";
    if (source->scheme == "https" && target->scheme == "http") {
        return "refused a redirect from https to http";
    }
    // Only the host is compared: another port on the same host passes, a subdomain does not.
    if (sameHostOnly && source->host != target->host) {
        return "refused a redirect to another host";
    }
    return {};
}

}  // namespace platform::net
