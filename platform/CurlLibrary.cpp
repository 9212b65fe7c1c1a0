/*
 * Runs curl_global_init under call_once and keeps the outcome, so a failed start is not tried
 * again.
 */
#include "platform/CurlLibrary.h"

#include <curl/curl.h>
#include <mutex>

namespace kav::platform {

bool curlLibraryReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

} // namespace kav::platform
