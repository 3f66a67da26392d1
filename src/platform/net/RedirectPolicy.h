// Which redirects a request follows: to http and https only, never from https down to
// http (a redirect must not undo the encryption the address asked for), and, when the
// request asks for it, never to another host.
#pragma once

#include <string>
#include <string_view>

namespace platform::net {

struct RedirectPolicy {
    bool sameHostOnly = false;

    // Empty when the redirect from one address to the other may be followed; else why
    // not, in words for HttpRequest::error() (never quoting the addresses).
    std::string refusal(std::string_view from, std::string_view to) const;
};

}  // namespace platform::net
