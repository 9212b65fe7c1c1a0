#pragma once
// A player on a virtual clock in a temporary data root, in the UTC zone, with a library
// of generated WAV items, and a view that records what the controller asks and tells.
#include "control/ControllerView.h"
#include "control/SimulatedPlayer.h"
#include "core/Ini.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "platform/LocalTime.h"
#include "playback/Logs.h"
#include "tests/core/TempFolder.h"
#include "tests/playback/EngineTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace kav::test {

class RecordingView final : public ControllerView {
public:
    Question::Answer ask(const Question& q) override {
        questions.push_back(q);
        return answer.value_or(q.defaultAnswer);
    }
    void notice(std::string_view text) override { notices.emplace_back(text); }
    void outputAlert(std::string_view text) override { alerts.emplace_back(text); }
    bool askPassword(std::string_view action,
                     const std::function<bool(std::string_view)>& matches) override {
        prompts.emplace_back(action);
        for (const std::string& t : typed) {
            if (matches(t)) return true;
        }
        return false;
    }
    void showWindow() override { ++shown; }
    void hideWindow() override { ++hidden; }
    void reAddTrayIcon() override { ++trayReadds; }
    void openWebPage(std::string_view address) override { pages.emplace_back(address); }

    std::optional<Question::Answer> answer; // else each question's default
    std::vector<std::string> typed;         // tried in turn at a password prompt
    std::vector<Question> questions;
    std::vector<std::string> notices;
    std::vector<std::string> alerts;
    std::vector<std::string> prompts;
    std::vector<std::string> pages;
    int shown = 0;
    int hidden = 0;
    int trayReadds = 0;
};

// Local (UTC) "YYYY-MM-DD HH:MM:SS" in ms since 1970.
inline int64_t wallMs(const char* text) {
    platform::LocalFields f;
    std::sscanf(text, "%d-%d-%d %d:%d:%d", &f.year, &f.month, &f.day, &f.hour, &f.minute,
                &f.second);
    return platform::localMoment(f).value_or(0) * 1000;
}

// The lines of a log file as (seconds of the day, message), in order.
inline std::vector<std::pair<int32_t, std::string>> timedLog(const std::string& path) {
    std::vector<std::pair<int32_t, std::string>> out;
    const std::string all = readText(path);
    const std::regex line(R"(\r\n\d{4}-\d\d-\d\d, (\d\d):(\d\d):(\d\d), ([^\r]*))");
    for (auto it = std::sregex_iterator(all.begin(), all.end(), line); it != std::sregex_iterator();
         ++it) {
        const auto& m = *it;
        out.emplace_back(std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]), m[4]);
    }
    return out;
}

class ControllerFixture {
public:
    ControllerFixture() {
        const char* zone = std::getenv("TZ");
        hadZone_ = zone != nullptr;
        if (zone) oldZone_ = zone;
        ::setenv("TZ", "UTC0", 1);
        std::filesystem::create_directories(root_ + "/Music");
        std::filesystem::create_directories(root_ + "/Announcements");
        // Nothing plays unless a test queues it; every zone at 0 dB.
        iniSetBool(settings(), setting::kSettings, "sequence", false);
        iniSetBool(settings(), setting::kSettings, "autoselectmusic", false);
        for (int z = 0; z < 16; ++z) {
            iniSetDb(settings(), "zones", indexedKey("musicvolume", z, ""), 0);
            iniSetDb(settings(), "zones", indexedKey("annvolume", z, ""), 0);
        }
    }
    ~ControllerFixture() {
        sim_.reset();
        if (hadZone_)
            ::setenv("TZ", oldZone_.c_str(), 1);
        else
            ::unsetenv("TZ");
    }
    ControllerFixture(const ControllerFixture&) = delete;
    ControllerFixture& operator=(const ControllerFixture&) = delete;

    const std::string& root() const { return root_; }
    std::string settings() const { return root_ + "/settings.ini"; }
    std::string folder(bool music) const { return root_ + (music ? "/Music" : "/Announcements"); }

    // A WAV item of `seconds` at 44100 Hz stereo holding one constant sample value.
    std::string item(bool music, const std::string& name, double seconds, Sample value) {
        const std::string record = folder(music) + "/" + name + ".raf";
        setItemAudioType(record, kAudioWav);
        writeWav(itemAudioPath(record), 44100, 2, int64_t(seconds * 44100), constant(value, value));
        return record;
    }
    std::string music(const std::string& name, double seconds, Sample value = 1600) {
        return item(true, name, seconds, value);
    }
    std::string announcement(const std::string& name, double seconds, Sample value = 3200) {
        return item(false, name, seconds, value);
    }

    // Starts the player at a local (UTC) time with its command line.
    // `before` runs on the simulator before it starts (to set device behaviours).
    SimulatedPlayer& startAt(const char* when, std::vector<std::string> argv = {"kav"},
                             bool keepSamples = false,
                             const std::function<void(SimulatedPlayer&)>& before = {}) {
        SimulationOptions o;
        o.dataRoot = root_;
        o.startMs = wallMs(when);
        o.keepSamples = keepSamples;
        o.view = &view_;
        sim_ = std::make_unique<SimulatedPlayer>(o);
        if (before) before(*sim_);
        sim_->start(argv);
        return *sim_;
    }
    SimulatedPlayer& sim() { return *sim_; }
    PlayerController& player() { return sim_->controller(); }

    std::string logFile(std::string_view name, const char* date) const {
        return root_ + "/Logs/" + std::string(name) + " " + date + ".txt";
    }
    std::vector<std::string> systemLog(const char* date) const {
        return logMessages(logFile(kSystemLog, date));
    }
    // How many lines of the day's System Log start with `prefix`.
    size_t systemLines(const char* date, std::string_view prefix) const {
        const auto lines = systemLog(date);
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    RecordingView view_;

private:
    TempFolder temp_{"controller"};
    std::string root_ = temp_.file("KAV");
    std::unique_ptr<SimulatedPlayer> sim_;
    bool hadZone_ = false;
    std::string oldZone_;
};

} // namespace kav::test
