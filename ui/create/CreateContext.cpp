#include "ui/create/CreateContext.h"

#include "audio/ingest/IngestJob.h"
#include "control/PlayerController.h"

namespace kav {

CreateContext createContextOf(PlayerController& player) {
    CreateContext c;
    c.backend = &player.backend();
    c.dispatcher = &player.dispatcher();
    c.clock = &player.clock();
    c.registry = machineBranch();
    c.settingsFile = player.settingsFile();
    c.queueForProcessing = [](const std::string& record) {
        return ingestJob().queueForProcessing(record);
    };
    return c;
}

} // namespace kav
