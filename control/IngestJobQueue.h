#pragma once
// The library windows' ingest queue on an IngestJob (by default the process's own).
#include "audio/ingest/IngestJob.h"
#include "control/ItemIngest.h"

namespace kav {

class IngestJobQueue final : public ItemIngest {
public:
    explicit IngestJobQueue(IngestJob& job = ingestJob()) : job_(job) {}
    bool queueForProcessing(std::string_view record) override {
        return job_.queueForProcessing(record);
    }
    bool isQueued(std::string_view record) const override { return job_.isQueued(record); }
    bool removeFromQueue(std::string_view record) override { return job_.removeFromQueue(record); }

private:
    IngestJob& job_;
};

} // namespace kav
