#pragma once
// The "Automatic Internet Updates" dialog's work: the server, its log-on and the timetable.
// The log-on password is a secret: it is kept in the instance's secrets file (readable by
// its owner only), never in settings.ini, and never handed back to a window.
#include "control/UpdateTimetable.h"
#include "core/Clock.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

struct InstancePaths;

inline constexpr int kEveryDayChoice = 2;

// The dialog's interval texts, in the order of kUpdateIntervalChoices.
std::vector<std::string> updateIntervalTexts();
// The seconds a choice writes; 86400 when nothing is chosen.
int32_t updateIntervalSeconds(int choice);

std::string secretsFile(const InstancePaths& paths);

struct InternetUpdateOptions {
    std::string server;
    bool automatic = false;
    int intervalChoice = kEveryDayChoice;
    std::string timeOfDay = "03:00:00";
    bool redownload = false;
    int32_t customer = 0;
    std::string userName;
    bool passwordStored = false; // shown as such, never as text
    // A password the user typed; nothing keeps the stored one.
    std::optional<std::string> newPassword;
};

InternetUpdateOptions loadInternetUpdateOptions(const InstancePaths& paths);
// "Load Now": the server, its log-on and `redownloadfiles`. An empty user name logs on
// anonymously and forgets the password. False when the password could not be stored (or
// forgotten); the rest is written all the same.
bool applyServerOptions(const InstancePaths& paths, const InternetUpdateOptions& o);
// OK: the same, then the timetable and `prevsuc` anchored to it (so the next update falls
// on the next such time of day, or one interval from now).
bool applyInternetUpdateOptions(const InstancePaths& paths, const InternetUpdateOptions& o,
                                Moment now);

} // namespace kav
