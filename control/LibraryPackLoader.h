#pragma once
// The pack loaders over a library with no player in this process (kav-tool): the loads of
// delivery/packs with the library's own host, as the PackFileLoader an update applies its
// downloads through.
#include "control/PackFileLoader.h"
#include "core/Clock.h"
#include "core/InstancePaths.h"
#include "delivery/packs/LibraryPackHost.h"

#include <string>

namespace kav {

class LibraryPackLoader final : public PackFileLoader {
public:
    LibraryPackLoader(const InstancePaths& paths, std::string queuePath, const Clock& clock)
        : paths_(paths), host_(paths, std::move(queuePath), clock) {}

    bool loadKavFile(std::string_view path) override;
    bool loadAnnFile(std::string_view path) override;
    int loadKavJob(std::string_view path, JobProgress& progress) override;
    int loadAnnJob(std::string_view path, JobProgress& progress) override;

    // Records queued for processing by the loads.
    int queued() const { return host_.queued(); }

private:
    InstancePaths paths_;
    LibraryPackHost host_;
};

} // namespace kav
