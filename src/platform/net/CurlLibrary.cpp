#include "platform/net/CurlLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <cstdlib>

namespace platform::net {
namespace {

struct Loaded {
    SharedLibrary library{"libcurl.so.4"};
    CurlLibrary api;

    Loaded() {
        library.bind(api.globalInit, "curl_global_init");
        library.bind(api.easyInit, "curl_easy_init");
        library.bind(api.easyCleanup, "curl_easy_cleanup");
        library.bind(api.easySetopt, "curl_easy_setopt");
        library.bind(api.easyGetinfo, "curl_easy_getinfo");
        library.bind(api.easyStrerror, "curl_easy_strerror");
        library.bind(api.multiInit, "curl_multi_init");
        library.bind(api.multiCleanup, "curl_multi_cleanup");
        library.bind(api.multiAddHandle, "curl_multi_add_handle");
        library.bind(api.multiRemoveHandle, "curl_multi_remove_handle");
        library.bind(api.multiPerform, "curl_multi_perform");
        library.bind(api.multiInfoRead, "curl_multi_info_read");
        library.bind(api.multiPoll, "curl_multi_poll");
        library.bind(api.multiWakeup, "curl_multi_wakeup");
        library.bind(api.multiStrerror, "curl_multi_strerror");
        library.bind(api.slistAppend, "curl_slist_append");
        library.bind(api.slistFreeAll, "curl_slist_free_all");
        library.bind(api.url, "curl_url");
        library.bind(api.urlCleanup, "curl_url_cleanup");
        library.bind(api.urlSet, "curl_url_set");
        library.bind(api.urlGet, "curl_url_get");
        library.bind(api.free, "curl_free");
        if (library.usable()) {
            const CURLcode rc = api.globalInit(CURL_GLOBAL_DEFAULT);
            if (rc != CURLE_OK) initError = api.easyStrerror(rc);
        }
    }
    std::string initError;
};

const Loaded& loaded() {
    static const Loaded once;
    return once;
}

}  // namespace

const CurlLibrary* CurlLibrary::open(std::string* why) {
    const Loaded& l = loaded();
    if (l.library.usable() && l.initError.empty()) return &l.api;
    if (why) *why = l.library.usable() ? l.initError : l.library.error();
    return nullptr;
}

const CurlLibrary& CurlLibrary::opened() {
    const CurlLibrary* api = open();
    if (!api) std::abort();  // a caller broke the rule above
    return *api;
}

}  // namespace platform::net
