// The transfer library's functions the network module calls, from the library opened by
// the network thread when the first request comes rather than linked: see SharedLibrary.
#pragma once

#include "platform/core/SharedLibrary.h"

#include <curl/curl.h>

#include <string>

namespace platform::net {

// Opened with openOnce<CurlLibrary>() by the network thread; the module's transfers
// exist only once it has.
struct CurlLibrary {
    static constexpr const char* kSoname = "libcurl.so.4";

    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_strerror) multiStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_free) free = nullptr;

    void bind(SharedLibrary& library);
    // curl's global set-up, once: empty when it started.
    std::string start() const;
};

inline const CurlLibrary& curl() {
    return opened<CurlLibrary>();
}

}  // namespace platform::net
