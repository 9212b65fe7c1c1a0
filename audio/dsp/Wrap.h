#pragma once
// Integer helpers of the sample arithmetic: floor division for frame positions, and
// 32-bit operations that wrap.
#include <cstdint>

namespace kav {

// Division and remainder rounding toward minus infinity (frame positions may be negative).
constexpr int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
constexpr int64_t floorMod(int64_t a, int64_t b) {
    return a - floorDiv(a, b) * b;
}

} // namespace kav

// 32-bit integer arithmetic that wraps like the fixed-point hardware it was designed for,
// instead of being undefined on overflow. Within the designed ranges nothing wraps; the
// helpers only keep garbage input from being undefined behaviour.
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
