#pragma once
// A player with its library for the library windows' tests, and an ingest queue that
// records what is queued.
#include "audio/AudioServices.h"
#include "control/ItemIngest.h"
#include "tests/control/ControllerTestSupport.h"

#include <algorithm>
#include <set>
#include <string>

namespace kav::test {

class RecordingIngest final : public ItemIngest {
public:
    bool queueForProcessing(std::string_view record) override {
        queued.emplace(record);
        return true;
    }
    bool isQueued(std::string_view record) const override {
        return queued.count(std::string(record)) > 0;
    }
    bool removeFromQueue(std::string_view record) override {
        return queued.erase(std::string(record)) > 0;
    }
    std::set<std::string> queued;
};

// The record's file as text ("" when missing).
inline std::string recordText(const std::string& record) {
    return readText(record);
}

} // namespace kav::test
