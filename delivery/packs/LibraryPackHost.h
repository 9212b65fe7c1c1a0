#pragma once
// The pack host of a library with no player in this process (kav-tool): nothing to stop
// and no playlist; added audio is queued in the machine's ingest queue file for whichever
// worker runs next (a player's, or "kav-tool ingest"), and log lines go to the instance's
// System Log.
#include "core/InstancePaths.h"
#include "delivery/packs/PackHost.h"
#include "playback/LogWriter.h"

#include <string>

namespace kav {

class LibraryPackHost final : public PackHost {
public:
    LibraryPackHost(const InstancePaths& paths, std::string queuePath, const Clock& clock);

    void suspendPlayer() override {}
    void resumePlayer() override {}
    void removeFromPlaylist(std::string_view) override {}
    bool removeFromQueue(std::string_view record) override;
    bool queueForProcessing(std::string_view record) override;
    void autoDeletePass() override;
    void systemLog(std::string_view text) override { log_.systemLog(text); }
    const Clock& clock() const override { return clock_; }

    // Records queued by this host.
    int queued() const { return queued_; }

private:
    const InstancePaths paths_;
    const std::string queuePath_;
    const Clock& clock_;
    LogWriter log_;
    int queued_ = 0;
};

} // namespace kav
