/*
 * Translates Qt key events into one number, with the virtual key in the low 16 bits and the
 * modifiers above them. keyCode() takes the key from virtualKey() and adds the modifier bits.
 */
#include "ui/toolkit/KeyCodes.h"

namespace kav {

uint32_t virtualKey(int key, bool keypad) {
    // The pad is tested first because Qt uses the same key values for both digit rows: 7 on the
    // pad must give 0x67, while the general range below would make it 0x37. Pad keys not listed
    // here fall through to the general tables.
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return vk::pad0 + uint32_t(key - Qt::Key_0);
        switch (key) {
        // Without Num Lock the pad sends the cursor keys; they stay pad keys here.
        case Qt::Key_Insert:
            return vk::pad0;
        case Qt::Key_End:
            return vk::pad0 + 1;
        case Qt::Key_Down:
            return vk::pad0 + 2;
        case Qt::Key_PageDown:
            return vk::pad0 + 3;
        case Qt::Key_Left:
            return vk::pad0 + 4;
        case Qt::Key_Clear:
            return vk::pad0 + 5;
        case Qt::Key_Right:
            return vk::pad0 + 6;
        case Qt::Key_Home:
            return vk::pad0 + 7;
        case Qt::Key_Up:
            return vk::pad0 + 8;
        case Qt::Key_PageUp:
            return vk::pad0 + 9;
        case Qt::Key_Plus:
            return vk::padAdd;
        case Qt::Key_Minus:
            return vk::padSubtract;
        case Qt::Key_Asterisk:
            return vk::padMultiply;
        case Qt::Key_Slash:
            return vk::padDivide;
        case Qt::Key_Period:
        case Qt::Key_Comma:
        case Qt::Key_Delete:
            return vk::padDecimal;
        // Enter on the pad gets the same code as the main key, so handlers cannot tell them apart.
        case Qt::Key_Enter:
        case Qt::Key_Return:
            return vk::enter;
        default:
            break;
        }
    }
    // Qt numbers these three ranges without gaps, so an offset is enough: F5 is 0x70 + 4 = 0x74,
    // and C is 0x41 + 2 = 0x43.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vk::f1 + uint32_t(key - Qt::Key_F1);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + uint32_t(key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x30 + uint32_t(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Backspace:
        return vk::back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vk::tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::enter;
    case Qt::Key_Escape:
        return vk::escape;
    case Qt::Key_Space:
        return vk::space;
    case Qt::Key_PageUp:
        return vk::pageUp;
    case Qt::Key_PageDown:
        return vk::pageDown;
    case Qt::Key_End:
        return vk::end;
    case Qt::Key_Home:
        return vk::home;
    case Qt::Key_Left:
        return vk::left;
    case Qt::Key_Up:
        return vk::up;
    case Qt::Key_Right:
        return vk::right;
    case Qt::Key_Down:
        return vk::down;
    case Qt::Key_Insert:
        return vk::insert;
    case Qt::Key_Delete:
        return vk::del;
    default:
        return 0;
    }
}

uint32_t keyCode(const QKeyEvent& event) {
    const Qt::KeyboardModifiers m = event.modifiers();
    const uint32_t key = virtualKey(event.key(), m.testFlag(Qt::KeypadModifier));
    // Tested before the modifiers are added, so that Alt pressed alone gives 0 and not a bare
    // 0x10000.
    if (key == 0) return 0;
    // The modifier bits lie above kKeyMask and cannot disturb the key: Ctrl+Shift+F5 becomes 0x74
    // + 0x20000 + 0x40000 = 0x60074.
    uint32_t code = key;
    if (m.testFlag(Qt::AltModifier)) code |= kKeyAlt;
    if (m.testFlag(Qt::ControlModifier)) code |= kKeyCtrl;
    // Shift+Tab arrives as Backtab, which already is Tab with Shift.
    if (m.testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab) code |= kKeyShift;
    return code;
}

} // namespace kav
