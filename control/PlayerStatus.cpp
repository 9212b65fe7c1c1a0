#include "control/PlayerStatus.h"

#include "platform/LocalTime.h"

#include <charconv>
#include <cstdio>
#include <map>

namespace kav {
namespace {

constexpr std::string_view kFirstLine = "kavstatus=1";

std::string oneLine(std::string_view value) {
    std::string out(value);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

template <class Int>
bool parseInt(std::string_view text, Int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string momentText(int64_t moment) {
    if (moment <= 0) return "-";
    const auto f = platform::localFields(moment);
    if (!f) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", f->year, f->month, f->day,
                  f->hour, f->minute, f->second);
    return buf;
}

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

std::string encodePlayerStatus(const PlayerStatus& s) {
    std::string out(kFirstLine);
    out += '\n';
    auto put = [&](std::string_view key, const std::string& value) {
        out.append(key).append("=").append(oneLine(value)).append("\n");
    };
    put("instance", s.instance);
    put("state", s.state);
    put("playing", s.playing);
    put("playingkind", s.playingKind);
    put("remainingms", std::to_string(s.remainingMs));
    put("next", s.next);
    put("nextat", std::to_string(s.nextAt));
    put("nextexact", s.nextExact);
    put("nextexactat", std::to_string(s.nextExactAt));
    put("lastupdate", std::to_string(s.lastUpdate));
    put("lastupdateattempt", std::to_string(s.lastUpdateAttempt));
    for (const OutputStatus& o : s.outputs) {
        const std::string p = "output." + std::to_string(o.pair) + ".";
        put(p + "device", std::to_string(o.device));
        put(p + "open", o.open ? "1" : "0");
        put(p + "health", o.health);
        put(p + "faults", std::to_string(o.faults));
        put(p + "recoveries", std::to_string(o.recoveries));
        put(p + "reopens", std::to_string(o.reopens));
        put(p + "underruns", std::to_string(o.underruns));
        put(p + "fps", std::to_string(o.framesPerSecond));
    }
    return out;
}

std::optional<PlayerStatus> decodePlayerStatus(std::string_view text) {
    if (text.substr(0, kFirstLine.size()) != kFirstLine) return std::nullopt;
    PlayerStatus s;
    std::map<int, OutputStatus> outputs;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            if (line.empty()) continue;
            return std::nullopt;
        }
        const std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        bool ok = true;
        if (key == "instance")
            s.instance = value;
        else if (key == "state")
            s.state = value;
        else if (key == "playing")
            s.playing = value;
        else if (key == "playingkind")
            s.playingKind = value;
        else if (key == "remainingms")
            ok = parseInt(value, s.remainingMs);
        else if (key == "next")
            s.next = value;
        else if (key == "nextat")
            ok = parseInt(value, s.nextAt);
        else if (key == "nextexact")
            s.nextExact = value;
        else if (key == "nextexactat")
            ok = parseInt(value, s.nextExactAt);
        else if (key == "lastupdate")
            ok = parseInt(value, s.lastUpdate);
        else if (key == "lastupdateattempt")
            ok = parseInt(value, s.lastUpdateAttempt);
        else if (key.substr(0, 7) == "output.") {
            const std::string_view rest = key.substr(7);
            const size_t dot = rest.find('.');
            int pair = 0;
            if (dot == std::string_view::npos || !parseInt(rest.substr(0, dot), pair) || pair < 1 ||
                pair > 8)
                return std::nullopt;
            OutputStatus& o = outputs[pair];
            o.pair = pair;
            const std::string_view field = rest.substr(dot + 1);
            if (field == "device")
                ok = parseInt(value, o.device);
            else if (field == "open")
                o.open = value == "1";
            else if (field == "health")
                o.health = value;
            else if (field == "faults")
                ok = parseInt(value, o.faults);
            else if (field == "recoveries")
                ok = parseInt(value, o.recoveries);
            else if (field == "reopens")
                ok = parseInt(value, o.reopens);
            else if (field == "underruns")
                ok = parseInt(value, o.underruns);
            else if (field == "fps")
                ok = parseInt(value, o.framesPerSecond);
        }
        // Keys of a newer player are passed over.
        if (!ok) return std::nullopt;
    }
    for (auto& [pair, o] : outputs) s.outputs.push_back(std::move(o));
    return s;
}

std::string playerStatusText(const PlayerStatus& s) {
    std::string out;
    auto line = [&](std::string_view label, const std::string& value) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%-14.*s", int(label.size()), label.data());
        out.append(buf).append(value).append("\n");
    };
    line("Player", (s.instance.empty() ? std::string("Default") : s.instance) + ", " + s.state);
    std::string playing = s.playing.empty() ? "nothing" : s.playing;
    if (!s.playing.empty()) {
        if (!s.playingKind.empty()) playing += " (" + s.playingKind + ")";
        playing += ", " + std::to_string(s.remainingMs / 1000) + " s left";
    }
    line("Playing", playing);
    std::string next = s.next.empty() ? "nothing queued" : s.next;
    if (s.nextAt > 0) next += " at " + momentText(s.nextAt);
    line("Next", next);
    line("Next exact",
         s.nextExact.empty() ? "none" : s.nextExact + " at " + momentText(s.nextExactAt));
    line("Last update", s.lastUpdate > 0 ? momentText(s.lastUpdate) : "never");
    for (const OutputStatus& o : s.outputs) {
        std::string v = "device " + std::to_string(o.device) + ", " + o.health;
        if (o.framesPerSecond >= 0) v += ", " + std::to_string(o.framesPerSecond) + " frames/s";
        v += ", faults " + std::to_string(o.faults) + ", recoveries " +
             std::to_string(o.recoveries) + ", underruns " + std::to_string(o.underruns);
        line("Output " + std::to_string(o.pair), v);
    }
    return out;
}

std::string playerStatusJson(const PlayerStatus& s) {
    std::string out = "{";
    auto field = [&](std::string_view key, const std::string& json) {
        if (out.size() > 1) out += ", ";
        out += jsonString(key) + ": " + json;
    };
    field("instance", jsonString(s.instance));
    field("state", jsonString(s.state));
    field("playing", jsonString(s.playing));
    field("playingKind", jsonString(s.playingKind));
    field("remainingMs", std::to_string(s.remainingMs));
    field("next", jsonString(s.next));
    field("nextAt", std::to_string(s.nextAt));
    field("nextExact", jsonString(s.nextExact));
    field("nextExactAt", std::to_string(s.nextExactAt));
    field("lastUpdate", std::to_string(s.lastUpdate));
    field("lastUpdateAttempt", std::to_string(s.lastUpdateAttempt));
    std::string outputs = "[";
    for (const OutputStatus& o : s.outputs) {
        if (outputs.size() > 1) outputs += ", ";
        outputs +=
            "{\"pair\": " + std::to_string(o.pair) + ", \"device\": " + std::to_string(o.device) +
            ", \"open\": " + (o.open ? "true" : "false") + ", \"health\": " + jsonString(o.health) +
            ", \"faults\": " + std::to_string(o.faults) +
            ", \"recoveries\": " + std::to_string(o.recoveries) +
            ", \"reopens\": " + std::to_string(o.reopens) +
            ", \"underruns\": " + std::to_string(o.underruns) +
            ", \"framesPerSecond\": " + std::to_string(o.framesPerSecond) + "}";
    }
    field("outputs", outputs + "]");
    return out + "}\n";
}

} // namespace kav
