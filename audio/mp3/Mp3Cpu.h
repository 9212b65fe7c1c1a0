#pragma once
// Whether the hot loops may use AVX2 and FMA: the build targets a baseline x86-64 (SSE4.2),
// so the wider kernels are chosen at run time.

namespace kav {

inline bool mp3UseAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return yes;
#else
    return false;
#endif
}

} // namespace kav
