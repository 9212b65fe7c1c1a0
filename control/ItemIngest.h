#pragma once
// What the library windows need of the ingest queue: new audio is queued for processing,
// and an item that is renamed, duplicated or deleted asks whether it waits there. The
// program's adapter is IngestJobQueue (the process's IngestJob).
#include <string_view>

namespace kav {

class ItemIngest {
public:
    virtual ~ItemIngest() = default;
    virtual bool queueForProcessing(std::string_view record) = 0;
    virtual bool isQueued(std::string_view record) const = 0;
    // True when it had been queued.
    virtual bool removeFromQueue(std::string_view record) = 0;
};

} // namespace kav
