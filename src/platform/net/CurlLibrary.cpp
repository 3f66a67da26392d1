/*
 * Fills a table of function pointers from the opened library and runs curl's global set-up through
 * it. bind() has to come before start(), which calls two of those pointers.
 */
#include "platform/net/CurlLibrary.h"

namespace platform::net {

// Each name must be the exported symbol of the function whose type the member was declared with,
// since the later calls go by that type.
void CurlLibrary::bind(SharedLibrary& library) {
    library.bind(globalInit, "curl_global_init");
    library.bind(easyInit, "curl_easy_init");
    library.bind(easyCleanup, "curl_easy_cleanup");
    library.bind(easySetopt, "curl_easy_setopt");
    library.bind(easyGetinfo, "curl_easy_getinfo");
    library.bind(easyStrerror, "curl_easy_strerror");
    library.bind(multiInit, "curl_multi_init");
    library.bind(multiCleanup, "curl_multi_cleanup");
    library.bind(multiAddHandle, "curl_multi_add_handle");
    library.bind(multiRemoveHandle, "curl_multi_remove_handle");
    library.bind(multiPerform, "curl_multi_perform");
    library.bind(multiInfoRead, "curl_multi_info_read");
    library.bind(multiPoll, "curl_multi_poll");
    library.bind(multiWakeup, "curl_multi_wakeup");
    library.bind(multiStrerror, "curl_multi_strerror");
    library.bind(slistAppend, "curl_slist_append");
    library.bind(slistFreeAll, "curl_slist_free_all");
    library.bind(url, "curl_url");
    library.bind(urlCleanup, "curl_url_cleanup");
    library.bind(urlSet, "curl_url_set");
    library.bind(urlGet, "curl_url_get");
    library.bind(free, "curl_free");
}

std::string CurlLibrary::start() const {
    const CURLcode rc = globalInit(CURL_GLOBAL_DEFAULT);
    // easyStrerror() returns curl's own static text, copied here into the returned string.
    return rc == CURLE_OK ? std::string() : easyStrerror(rc);
}

}  // namespace platform::net
