#pragma once
// The system-wide hot keys on an X11 display: the twelve keys of HotKeyActions grabbed on
// the root window without modifiers (Num Lock and Caps Lock do not matter), their presses
// read by a native event filter and handed to HotKeyActions. Other displays (Wayland)
// let no program grab keys: turning them on there writes one System Log line instead.
#include <QAbstractNativeEventFilter>

#include <array>
#include <functional>
#include <string_view>

namespace kav {

class HotKeyActions;

class X11HotKeys final : public QAbstractNativeEventFilter {
public:
    X11HotKeys(HotKeyActions& actions, std::function<void(std::string_view)> systemLog);
    ~X11HotKeys() override;
    X11HotKeys(const X11HotKeys&) = delete;
    X11HotKeys& operator=(const X11HotKeys&) = delete;

    // Grabs the keys (on) or lets them go (off).
    void setEnabled(bool on);
    bool grabbed() const { return grabbed_; }
    // Keys the X server refused (another program holds them).
    int refused() const { return refused_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void grab();
    void ungrab();

    HotKeyActions& actions_;
    std::function<void(std::string_view)> systemLog_;
    void* display_ = nullptr; // Display*
    std::array<unsigned, 12> keycodes_{};
    bool grabbed_ = false;
    bool unavailableLogged_ = false;
    int refused_ = 0;
};

} // namespace kav
