#pragma once
// What the exact-time watch and the Skip command need of the player controller: its
// dispatcher (timer 7 lives there), the outputs, and the password lock.
#include "core/Dispatcher.h"

#include <string_view>

namespace kav {

// The exact-time timer of the controller's dispatcher.
inline constexpr int kExactTimeTimer = 7;

class EngineControl {
public:
    virtual ~EngineControl() = default;
    // The dispatcher of the controller's thread; checkExactTime arms timer 7 on it.
    virtual Dispatcher& dispatcher() = 0;
    // Stops every output at once and resets the engine; unless the player is stopped the
    // outputs' stop switches them on again.
    virtual void turnOutputsOff() = 0;
    // Whether any output plays.
    virtual bool outputsPlaying() const = 0;
    // The password lock for the named action ("Skip to Next Track"); true when granted.
    virtual bool askPassword(std::string_view action) = 0;
};

} // namespace kav
