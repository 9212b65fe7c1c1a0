/*
 * Turns key presses on an X11 display into onHotKey calls. grab resolves each key name to a
 * keycode and stores it at the name's own index; nativeEventFilter looks an incoming keycode up in
 * that array and passes the index on, so the order of kHotKeyNames decides the hot key number. On
 * a platform other than xcb display_ stays null, and neither the filter nor a grab is set up.
 */
#include "ui/main/X11HotKeys.h"

#include "control/HotKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <string>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace kav {
namespace {

// The lock modifiers a grab must not depend on: Caps Lock and Num Lock (Mod2).
constexpr unsigned kLockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

int refusedGrabs = 0;
// Xlib's default error handler ends the process, so this one stands in while the keys are grabbed.
// An Xlib handler gets no user pointer, hence the counter outside the class.
int countRefusals(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) ++refusedGrabs;
    return 0;
}

Display* x11Display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace

X11HotKeys::X11HotKeys(HotKeyActions& actions, std::function<void(std::string_view)> systemLog)
    : actions_(actions), systemLog_(std::move(systemLog)) {
    display_ = x11Display();
    if (display_) QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys() {
    ungrab();
    if (display_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11HotKeys::setEnabled(bool on) {
    if (!on) {
        ungrab();
        return;
    }
    if (!display_) {
        if (!unavailableLogged_ && systemLog_) {
            unavailableLogged_ = true;
            const std::string platform = QGuiApplication::platformName().toStdString();
            systemLog_(platform == "wayland"
                           ? "Hot keys are off: the Wayland desktop lets no program grab keys"
                           : "Hot keys are off: no X11 display (" + platform + ")");
        }
        return;
    }
    if (!grabbed_) grab();
}

void X11HotKeys::grab() {
    auto* d = static_cast<Display*>(display_);
    const Window root = DefaultRootWindow(d);
    refusedGrabs = 0;
    // Lets errors of earlier requests reach the old handler, so they are not counted here.
    XSync(d, False);
    XErrorHandler old = XSetErrorHandler(countRefusals);
    for (size_t i = 0; i < keycodes_.size(); ++i) {
        const std::string name(kHotKeyNames[i]);
        const KeySym sym = XStringToKeysym(name.c_str());
        // 0 marks a name without a keycode on this keyboard; its slot stays, so the later indexes
        // do not shift.
        keycodes_[i] = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (keycodes_[i] == 0) continue;
        // A grab matches the modifier state exactly, so each key needs one grab per lock
        // combination.
        for (unsigned mask : kLockMasks)
            XGrabKey(d, int(keycodes_[i]), mask, root, False, GrabModeAsync, GrabModeAsync);
    }
    // Refusals arrive asynchronously: wait for them before the old handler returns and the count
    // is read.
    XSync(d, False);
    XSetErrorHandler(old);
    refused_ = refusedGrabs;
    grabbed_ = true;
}

void X11HotKeys::ungrab() {
    if (!grabbed_ || !display_) return;
    auto* d = static_cast<Display*>(display_);
    const Window root = DefaultRootWindow(d);
    for (unsigned code : keycodes_) {
        if (code == 0) continue;
        for (unsigned mask : kLockMasks) XUngrabKey(d, int(code), mask, root);
    }
    XFlush(d);
    grabbed_ = false;
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!grabbed_ || eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Num Lock with Ctrl gives 16 + 4 = 20; dropping the lock bits leaves 4, and the press is
    // passed over. Num Lock alone leaves 0 and goes on to the lookup.
    const unsigned modifiers = key->state & ~unsigned(LockMask | Mod2Mask);
    if ((modifiers & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask)) != 0) return false;
    for (size_t i = 0; i < keycodes_.size(); ++i) {
        if (keycodes_[i] != 0 && keycodes_[i] == key->detail) {
            actions_.onHotKey(int(i));
            return true;
        }
    }
    return false;
}

} // namespace kav
