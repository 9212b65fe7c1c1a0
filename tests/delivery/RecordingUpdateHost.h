#pragma once
// An update host that records what the download procedure asks of it: each load with the
// Download folder's files at that moment, suspends and resumes in order, auto-delete
// steps and System Log lines. Each loader answers what the test sets.
#include "delivery/UpdateHost.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace kav::test {

class RecordingUpdateHost : public UpdateHost {
public:
    struct Load {
        std::string path;
        std::vector<std::string> folderFiles; // names in the path's folder, sorted
    };
    std::vector<Load> announcementLoads;
    std::vector<Load> kavLoads;
    std::vector<std::string> events; // "suspend", "ann", "kav", "resume"
    std::vector<std::string> logs;
    int autoDeleteSteps = 0;
    int announcementResult = kUpdateDone;
    int kavResult = kUpdateDone;

    // Forgets what was recorded.
    void clear() {
        std::lock_guard lock(mutex_);
        announcementLoads.clear();
        kavLoads.clear();
        events.clear();
        logs.clear();
        autoDeleteSteps = 0;
    }

    int loadAnnouncementPack(const std::string& path, JobProgress&) override {
        announcementLoads.push_back({path, files(path)});
        events.push_back("ann");
        return announcementResult;
    }
    int loadKavPack(const std::string& path, JobProgress&) override {
        kavLoads.push_back({path, files(path)});
        events.push_back("kav");
        return kavResult;
    }
    void suspendPlayer() override { events.push_back("suspend"); }
    void resumePlayer() override { events.push_back("resume"); }
    void autoDeleteStep() override { ++autoDeleteSteps; }
    void systemLog(std::string_view text) override {
        std::lock_guard lock(mutex_);
        logs.emplace_back(text);
    }
    bool logged(std::string_view line) const {
        std::lock_guard lock(mutex_);
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }
    std::vector<std::string> logCopy() const {
        std::lock_guard lock(mutex_);
        return logs;
    }

    static std::vector<std::string> files(const std::string& path) {
        std::vector<std::string> names;
        for (const auto& e :
             std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    mutable std::mutex mutex_;
};

} // namespace kav::test
