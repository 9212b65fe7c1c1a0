#pragma once
// One HTTP(S) GET over libcurl, for small answers (the version file). Only http:// and
// https:// addresses are fetched, redirects included; certificates are checked.
#include <cstddef>
#include <string>
#include <string_view>

namespace kav::platform {

struct HttpReply {
    bool received = false; // an HTTP answer came back (any status)
    int status = 0;        // its status code
    std::string body;      // at most the bytes asked for
    std::string error;     // why nothing came back
};

// Fetches `address`, keeping at most `maxBytes` of the body; the whole request ends after
// `timeoutMs`.
HttpReply httpGet(std::string_view address, size_t maxBytes, int timeoutMs);

} // namespace kav::platform
