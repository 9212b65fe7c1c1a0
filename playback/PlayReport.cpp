#include "playback/PlayReport.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace kav {
namespace {

std::string pairsText(const std::vector<int>& pairs) {
    std::string out;
    for (int p : pairs) out += (out.empty() ? "" : " ") + std::to_string(p);
    return out;
}

std::string reasonsText(const std::map<std::string, int>& reasons) {
    std::string out;
    for (const auto& [why, n] : reasons)
        out += (out.empty() ? "" : "; ") + why + " " + std::to_string(n);
    return out;
}

std::string secondsText(int64_t ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%03d", (long long)(ms / 1000), int(ms % 1000));
    return buf;
}

std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

std::vector<AnnouncementReport> reportAnnouncements(const std::vector<PlayRow>& rows) {
    std::map<std::string, AnnouncementReport> by;
    std::map<std::string, std::set<int>> pairs;
    std::map<std::string, std::vector<int64_t>> offsets;
    for (const PlayRow& r : rows) {
        if (r.kind != "announcement" && r.kind != "remote") continue;
        AnnouncementReport& a = by[r.item];
        a.item = r.item;
        if (r.audibleMs <= 0 || r.end == "failed") {
            ++a.missed;
            ++a.missedReasons[r.reason.empty() ? r.end : r.reason];
            continue;
        }
        ++a.plays;
        a.audibleMs += r.playedMs;
        pairs[r.item].insert(r.pair);
        if (r.scheduled > 0) offsets[r.item].push_back(r.audibleMs - r.scheduled * 1000);
    }
    std::vector<AnnouncementReport> out;
    for (auto& [name, a] : by) {
        a.pairs.assign(pairs[name].begin(), pairs[name].end());
        std::vector<int64_t>& o = offsets[name];
        a.timedPlays = int(o.size());
        if (!o.empty()) {
            std::sort(o.begin(), o.end());
            a.medianOffsetMs =
                o.size() % 2 ? o[o.size() / 2] : (o[o.size() / 2 - 1] + o[o.size() / 2]) / 2;
            a.worstOffsetMs = -o.front() > o.back() ? o.front() : o.back();
        }
        out.push_back(std::move(a));
    }
    return out;
}

std::string reportText(const std::vector<AnnouncementReport>& report) {
    if (report.empty()) return "No announcements in the play history.\n";
    std::string out;
    for (const AnnouncementReport& a : report) {
        out += a.item + "\n";
        out += "  plays " + std::to_string(a.plays) + ", heard " + secondsText(a.audibleMs) +
               " s, zone pairs " + (a.pairs.empty() ? "-" : pairsText(a.pairs)) + "\n";
        if (a.timedPlays > 0)
            out += "  exact times " + std::to_string(a.timedPlays) + ": median offset " +
                   std::to_string(a.medianOffsetMs) + " ms, worst " +
                   std::to_string(a.worstOffsetMs) + " ms\n";
        if (a.missed > 0)
            out +=
                "  missed " + std::to_string(a.missed) + ": " + reasonsText(a.missedReasons) + "\n";
    }
    return out;
}

std::string reportCsv(const std::vector<AnnouncementReport>& report) {
    std::string out = "item,plays,audible seconds,zone pairs,timed plays,median offset ms,"
                      "worst offset ms,missed,missed reasons\n";
    for (const AnnouncementReport& a : report) {
        out += csvField(a.item) + "," + std::to_string(a.plays) + "," + secondsText(a.audibleMs) +
               "," + pairsText(a.pairs) + "," + std::to_string(a.timedPlays) + "," +
               std::to_string(a.medianOffsetMs) + "," + std::to_string(a.worstOffsetMs) + "," +
               std::to_string(a.missed) + "," + csvField(reasonsText(a.missedReasons)) + "\n";
    }
    return out;
}

} // namespace kav
