#pragma once
// 32-bit integer arithmetic that wraps like the fixed-point hardware it was designed for,
// instead of being undefined on overflow. Within the designed ranges nothing wraps; the
// helpers only keep garbage input from being undefined behaviour.
#include <cstdint>

namespace kav::wrap {

constexpr int32_t add(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}
constexpr int32_t sub(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}
constexpr int32_t mul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}
constexpr int32_t shl(int32_t a, int bits) {
    return int32_t(uint32_t(a) << bits);
}

} // namespace kav::wrap
