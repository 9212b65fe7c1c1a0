#pragma once
// Keys as the window code reads them: a virtual-key number (0x70 for F1 .. 0x87 for F24,
// 0x41 'A' .. 0x5A, 0x60 numeric-pad 0 .. 0x69, 0x6B pad +, 0x6D pad -, 0x6E pad point)
// plus 0x10000 with Alt, 0x20000 with Ctrl and 0x40000 with Shift.
#include <QKeyEvent>

#include <cstdint>

namespace kav {

inline constexpr uint32_t kKeyAlt = 0x10000;
inline constexpr uint32_t kKeyCtrl = 0x20000;
inline constexpr uint32_t kKeyShift = 0x40000;
inline constexpr uint32_t kKeyMask = 0xFFFF;

namespace vk {
inline constexpr uint32_t back = 0x08, tab = 0x09, enter = 0x0D, escape = 0x1B, space = 0x20;
inline constexpr uint32_t pageUp = 0x21, pageDown = 0x22, end = 0x23, home = 0x24;
inline constexpr uint32_t left = 0x25, up = 0x26, right = 0x27, down = 0x28;
inline constexpr uint32_t insert = 0x2D, del = 0x2E;
inline constexpr uint32_t pad0 = 0x60, padMultiply = 0x6A, padAdd = 0x6B, padSubtract = 0x6D,
                          padDecimal = 0x6E, padDivide = 0x6F;
inline constexpr uint32_t f1 = 0x70;
constexpr uint32_t f(int n) {
    return f1 + uint32_t(n - 1);
}
} // namespace vk

// The virtual key of a Qt key (with the numeric-pad flag of the event); 0 for keys without
// one.
uint32_t virtualKey(int qtKey, bool keypad);
// The code of a key event: its virtual key and the modifier bits; 0 for keys without one.
uint32_t keyCode(const QKeyEvent& event);

} // namespace kav
