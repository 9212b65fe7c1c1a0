#include "platform/HttpGet.h"

#include "platform/CurlLibrary.h"

#include <curl/curl.h>
#include <memory>

namespace kav::platform {
namespace {

struct Body {
    std::string* text;
    size_t limit;
};

size_t keep(char* data, size_t size, size_t count, void* user) {
    auto* b = static_cast<Body*>(user);
    const size_t n = size * count;
    const size_t room = b->limit - b->text->size();
    b->text->append(data, n < room ? n : room);
    // Enough read: ending the transfer here is not a failure (see below).
    return n <= room ? n : 0;
}

} // namespace

HttpReply httpGet(std::string_view address, size_t maxBytes, int timeoutMs) {
    HttpReply reply;
    if (!curlLibraryReady()) {
        reply.error = "The Internet library could not be started";
        return reply;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), &curl_easy_cleanup);
    if (!h) {
        reply.error = "The Internet library could not be started";
        return reply;
    }
    const std::string url(address);
    char errors[CURL_ERROR_SIZE] = {};
    Body body{&reply.body, maxBytes};
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &keep);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    const bool full = reply.body.size() == maxBytes;
    if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && full)) {
        reply.received = status != 0;
        reply.status = int(status);
        if (!reply.received) reply.error = "No HTTP answer";
    } else {
        reply.error = curl_easy_strerror(rc);
        if (errors[0]) reply.error += std::string(": ") + errors;
    }
    return reply;
}

} // namespace kav::platform
