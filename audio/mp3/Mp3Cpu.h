#pragma once
// Whether the hot loops may use AVX2 and FMA: the build targets a baseline x86-64 (SSE4.2),
// so the wider kernels are chosen at run time. Tests switch them off to check the baseline
// kernels on machines that have AVX2.
#include <atomic>

namespace kav {

inline std::atomic<bool>& mp3Avx2Allowed() {
    static std::atomic<bool> allowed{true};
    return allowed;
}

inline bool mp3UseAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool present = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return present && mp3Avx2Allowed().load(std::memory_order_relaxed);
#else
    return false;
#endif
}

} // namespace kav
