#pragma once
// What the player controller needs of a window: questions, notices, the password prompt
// and the window's visibility and state. The desktop program implements it with Qt; the
// service and the simulator use HeadlessView. Every call comes on the controller's thread.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kav {

class LogSink;

// A message box: its title, text, buttons and the answer taken without a user.
struct Question {
    enum class Buttons : uint8_t { ok, okCancel, yesNoCancel };
    enum class Answer : uint8_t { ok, cancel, yes, no };
    enum class Icon : uint8_t { none, information, question, warning, stop };

    std::string title = "KAV Ambiora";
    std::string text;
    Buttons buttons = Buttons::ok;
    Icon icon = Icon::none;
    Answer defaultAnswer = Answer::ok;
};

class ControllerView {
public:
    virtual ~ControllerView() = default;

    // The System Log of the instance the controller runs now; called again whenever the
    // instance changes. Null before the first and after the last.
    virtual void attachSystemLog(LogSink* systemLog) { (void)systemLog; }

    // Shows the question and returns the answer.
    virtual Question::Answer ask(const Question& question) = 0;
    // A tray notice (the caller has already honoured `disabletraynotify`).
    virtual void notice(std::string_view text) = 0;
    // The Enter Password dialog for a guarded action: true only when the user typed a text
    // that `matches` accepts; a mismatch is reported and the user may try again.
    virtual bool askPassword(std::string_view action,
                             const std::function<bool(std::string_view typed)>& matches) = 0;

    virtual void showWindow() {}
    virtual void hideWindow() {}
    virtual void setWindowTitle(std::string_view title) { (void)title; }
    // Menu items and buttons follow the player state, the selection and the settings.
    virtual void refreshState() {}
    // The playlist changed: refresh its view and summary.
    virtual void playlistChanged() {}
    // The manual-play list of announcements (after loads and at the daily check).
    virtual void fillManualList() {}
    // The start banner for 7 seconds.
    virtual void showBanner() {}
    // Removes and re-adds the tray icon (a user logged on to a running service).
    virtual void reAddTrayIcon() {}
    // Opens an http(s) page in the user's browser.
    virtual void openWebPage(std::string_view address) { (void)address; }
    // A sound output failed or came back (the System Log has it already); a window shows
    // it in the tray. The caller has honoured `disabletraynotify`.
    virtual void outputAlert(std::string_view text) { (void)text; }
    // Output levels of device 0, one level byte per channel.
    virtual void showLevels(std::span<const int8_t> levels) { (void)levels; }
};

} // namespace kav
