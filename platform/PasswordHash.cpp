#include "platform/PasswordHash.h"

#include <crypt.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace kav::platform {
namespace {

constexpr size_t kSaltBytes = 16;

bool randomBytes(std::array<char, kSaltBytes>& out) {
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::getrandom(out.data() + got, out.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += size_t(n);
    }
    return true;
}

// The salt setting of the strongest method this libcrypt offers.
std::string makeSetting() {
    std::array<char, kSaltBytes> random{};
    if (!randomBytes(random)) return {};
    std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> setting{};
    for (const char* prefix : {"$y$", "$6$"}) {
        if (crypt_gensalt_rn(prefix, 0, random.data(), int(random.size()), setting.data(),
                             int(setting.size())) != nullptr &&
            setting[0] == '$')
            return setting.data();
    }
    return {};
}

// crypt_r of a text with a setting (or a whole stored hash); empty when it failed, which
// libcrypt marks with a leading "*".
std::string hashWith(std::string_view password, const std::string& setting) {
    const std::string phrase(password);
    if (phrase.find('\0') != std::string::npos) return {};
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* out = crypt_r(phrase.c_str(), setting.c_str(), data.get());
    if (out == nullptr || out[0] != '$') return {};
    return out;
}

// Every byte compared, so the time taken tells nothing about where the texts differ.
bool sameText(std::string_view a, std::string_view b) {
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) diff |= unsigned(uint8_t(a[i]) ^ uint8_t(b[i]));
    return diff == 0;
}

} // namespace

std::string protectPassword(std::string_view password) {
    const std::string setting = makeSetting();
    if (setting.empty()) return {};
    return hashWith(password, setting);
}

bool isProtectedPassword(std::string_view stored) { return !stored.empty() && stored[0] == '$'; }

bool passwordMatches(std::string_view stored, std::string_view typed) {
    if (!isProtectedPassword(stored)) return sameText(stored, typed);
    const std::string hash = hashWith(typed, std::string(stored));
    return !hash.empty() && sameText(hash, stored);
}

} // namespace kav::platform
