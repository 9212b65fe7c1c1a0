#pragma once
// The Password Lock dialog's work: which actions its eight check boxes stand for, the
// password asked before it opens, and saving a new password after the user has typed it
// again.
#include <array>
#include <cstdint>
#include <string_view>

namespace kav {

class ControllerView;

// The bits of the check boxes "Settings" .. "Lock KAV as Foreground Window", in order.
extern const std::array<uint32_t, 8> kPasswordLockBits;

// The dialog may open: any guarded action's password is asked first (mask 0xFFFF).
bool mayOpenPasswordLock(std::string_view settingsFile, ControllerView& view);

// OK of the dialog: asks for `password` again (an empty one is confirmed by an empty
// text); once confirmed, writes its protected form (empty: no password) and `code`, and
// returns true. False, with nothing written, when the confirmation was cancelled or no
// protected form could be made.
bool savePasswordLock(std::string_view settingsFile, ControllerView& view,
                      std::string_view password, uint32_t code);

} // namespace kav
