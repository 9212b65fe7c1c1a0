#pragma once
// The software update check: on demand, and quietly when the main window is shown and the
// last quiet check is more than 90 days old (`VCheckDate` in the registry branch's section
// Settings; the first show only starts the count). The version file is fetched over HTTP
// from the address of setting `versionfile` (none: no check); any failure ends the check
// without a word. A newer version is offered with a question; on Yes its page opens and
// `LastCheckVersion` remembers it, so quiet checks do not ask again. The fetch runs on a
// thread of its own (or at once in the foreground setup); the questions come on the
// controller's thread.
#include "control/VersionReply.h"
#include "core/Clock.h"
#include "core/Dispatcher.h"
#include "core/Registry.h"
#include "core/WorkerThread.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kav {

class ControllerView;

inline constexpr std::string_view kVersionCheckDate = "VCheckDate";
inline constexpr std::string_view kLastCheckVersion = "LastCheckVersion";
inline constexpr int64_t kVersionCheckDays = 90;
inline constexpr int kVersionFetchTimeoutMs = 5000;

// The first 511 bytes of the version file's body; nothing when no 2xx answer came.
std::optional<std::string> fetchVersionFile(std::string_view address,
                                            int timeoutMs = kVersionFetchTimeoutMs);

class VersionCheck {
public:
    struct Where {
        RegistryBranch branch; // holds VCheckDate and LastCheckVersion
        std::string address;   // the version file; empty: no check
    };

    VersionCheck(const Clock& clock, Dispatcher& dispatcher, ControllerView& view, bool foreground);
    ~VersionCheck();
    VersionCheck(const VersionCheck&) = delete;
    VersionCheck& operator=(const VersionCheck&) = delete;

    // Each show of the main window. True when it started a quiet check.
    bool autoUpdateCheck(const Where& where);
    // A check (quiet or not); false when one is still going on or there is no address.
    bool checkForUpdate(const Where& where, bool quiet);
    // Called with each decision once it has been shown (tests and the window follow it).
    void setDecisionHandler(std::function<void(const VersionDecision&)> onDecision) {
        onDecision_ = std::move(onDecision);
    }

private:
    void present(const Where& where, bool quiet, const std::optional<std::string>& reply);

    const Clock& clock_;
    Dispatcher& dispatcher_;
    ControllerView& view_;
    const bool foreground_;
    std::function<void(const VersionDecision&)> onDecision_;
    std::shared_ptr<VersionCheck*> alive_;
    std::unique_ptr<WorkerThread> fetch_;
};

} // namespace kav
