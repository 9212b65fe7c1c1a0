// kav-tool ini get|set: one key of an INI file (settings or item record) through the
// program's own typed accessors. Values on the command line are in the form the program
// holds in memory: text, a decimal number (seconds for time and date, dB, milliseconds)
// or true/false; the file gets each type's text form. set also takes a value in the form
// the files hold it ("21:02:00", "18/12/26-00:00:00", "25/12/YY-10:00:00", "0:00:02.500").
#include "ToolCommand.h"

#include "core/Ini.h"
#include "core/ItemDate.h"

#include "DateTimeArgument.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kav::tool {
namespace {

// The type chosen on the command line decides three things: how parseValue checks the text, which
// member of Value carries the result, and which accessor runGet and set call. A new type needs a
// case in each of those switches and a name in typeOf.
enum class Type { string, integer, boolean, time, db, date, ms };

// Names match exactly and in lower case, and two differ from their enumerators: "int" and "bool".
// Nothing comes back for another word, which runIni reports together with the list of names.
std::optional<Type> typeOf(std::string_view name) {
    if (name == "string") return Type::string;
    if (name == "int") return Type::integer;
    if (name == "bool") return Type::boolean;
    if (name == "time") return Type::time;
    if (name == "db") return Type::db;
    if (name == "date") return Type::date;
    if (name == "ms") return Type::ms;
    return std::nullopt;
}

// The whole text must be one decimal number that fits T. std::from_chars skips no blanks and takes
// no "+", and the end check refuses a rest: "-6" gives -6, while "12x", " 12" and a number too
// large for T give nothing.
template <typename T>
std::optional<T> parseWhole(std::string_view text) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// The digit runs of `text` between the separators `seps`, in order; nothing when any
// other character is met, a run is empty or longer than 9 digits.
std::optional<std::vector<int64_t>> digitRuns(std::string_view text, std::string_view seps,
                                              std::vector<char>& separators) {
    std::vector<int64_t> runs;
    // storedDate passes the same vector for the day and then for the time, so what an earlier call
    // left must go.
    separators.clear();
    size_t at = 0;
    for (;;) {
        size_t end = at;
        int64_t v = 0;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            v = v * 10 + (text[end] - '0');
            ++end;
        }
        // Nine digits keep v below 1,000,000,000, so neither this sum nor the callers' products
        // with 3600 and 1000 can overflow 64 bits, and a run still fits an int. The empty-run test
        // also refuses "1::2" and a trailing separator, since the next round then starts where no
        // digit stands.
        if (end == at || end - at > 9) return std::nullopt;
        runs.push_back(v);
        if (end == text.size()) return runs;
        if (seps.find(text[end]) == std::string_view::npos) return std::nullopt;
        separators.push_back(text[end]);
        at = end + 1;
    }
}

// "H:MM" or "H:MM:SS" (as the files hold a time of day: "21:02:00", "24:00:00").
std::optional<int64_t> storedTime(std::string_view text) {
    std::vector<char> seps;
    auto runs = digitRuns(text, ":", seps);
    if (!runs || runs->size() < 2 || runs->size() > 3) return std::nullopt;
    // Seconds left out count as 0, so "21:02" is checked as 21:02:00.
    runs->resize(3, 0);
    const int64_t h = (*runs)[0], m = (*runs)[1], sec = (*runs)[2];
    // Hours have no limit of their own here, which lets "24:00:00" through as 86400.
    if (m > 59 || sec > 59) return std::nullopt;
    const int64_t v = h * 3600 + m * 60 + sec;
    // Callers narrow a time to 32 bits. The last one that fits is 596523:14:07, which is
    // 2147483647 seconds.
    if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    // The sum above only checks the range; the number returned is the one the program's own reader
    // makes of the unchanged text.
    return parseIniTime(text);
}

// "DD/MM/YY-HH:MM:SS" (also a four-digit year, and without the time), or a yearly date
// "DD/MM/YY-HH:MM:SS" with the letters YY; read by the records' own date reader.
std::optional<int64_t> storedDate(std::string_view text) {
    // Without a dash, find gives npos and substr then takes the whole text as the day, so a date
    // with no time needs no branch of its own.
    const size_t dash = text.find('-');
    const std::string_view day = text.substr(0, dash);
    const std::string_view time = dash == std::string_view::npos ? "" : text.substr(dash + 1);
    const size_t lastSlash = day.rfind('/');
    if (lastSlash == std::string_view::npos) return std::nullopt;
    const bool yearly = day.substr(lastSlash + 1) == "YY" || day.substr(lastSlash + 1) == "yy";
    std::vector<char> seps;
    // A yearly date loses its last part before the digits are read: "25/12/YY" becomes "25/12"
    // with two runs, where "18/12/26" has three.
    auto dm = digitRuns(yearly ? day.substr(0, lastSlash) : day, "/", seps);
    if (!dm || dm->size() != (yearly ? 2u : 3u)) return std::nullopt;
    int year = 2000; // a leap year: a yearly 29/02 is a real day
    if (!yearly) {
        const std::string_view y = day.substr(lastSlash + 1);
        // The width is taken from the text because the number has lost its leading zeros: "026"
        // would otherwise pass as 26.
        if (y.size() != 2 && y.size() != 4) return std::nullopt;
        year = int((*dm)[2]);
        // Two-digit years turn over at 70: 69 means 2069 and 70 means 1970.
        if (y.size() == 2) year += year < 70 ? 2000 : 1900;
    }
    // The runs stand in file order, day first, so "18/12/26" is asked as year 2026, month 12, day
    // 18.
    if (!isCalendarDay(year, int((*dm)[1]), int((*dm)[0]))) return std::nullopt;
    if (dash != std::string_view::npos) {
        auto hms = digitRuns(time, ":", seps);
        // Stricter than storedTime: all three parts are required and the hour ends at 23, so
        // "24:00:00" is no time within a date. A dash with nothing after it fails too, as
        // digitRuns refuses empty text.
        if (!hms || hms->size() != 3 || (*hms)[0] > 23 || (*hms)[1] > 59 || (*hms)[2] > 59)
            return std::nullopt;
    }
    return parseItemDate(text);
}

// "H:MM:SS.mmm" as the records hold cue times ("0:00:02.500", "-0:00:01.000"), or
// "H:MM:SS" / "SS.mmm"; plain digits stay milliseconds.
std::optional<int64_t> storedMs(std::string_view text) {
    std::string_view body = text;
    // The sign is set aside for the checks only; parseItemMs gets the text with it.
    if (body.starts_with('-')) body.remove_prefix(1);
    const size_t dot = body.find('.');
    const std::string_view whole = body.substr(0, dot);
    std::vector<char> seps;
    auto runs = digitRuns(whole, ":", seps);
    // A lone run without a dot is left to parseValue, which reads it as milliseconds: "2500" is
    // 2500 ms, while "2.500" is taken here as seconds with a fraction.
    if (!runs || runs->size() > 3 || (runs->size() == 1 && dot == std::string_view::npos))
        return std::nullopt;
    // The leading run is exempt from the limit of 59, whatever unit it holds: "90.500" passes,
    // "0:90.500" does not.
    for (size_t i = 1; i < runs->size(); ++i)
        if ((*runs)[i] > 59) return std::nullopt;
    int64_t seconds = 0;
    // Each step moves the sum up one unit, so one, two or three runs need no separate cases:
    // 0:01:30 goes 0, 1, 90.
    for (int64_t r : *runs) seconds = seconds * 60 + r;
    if (dot != std::string_view::npos) {
        const std::string_view fraction = body.substr(dot + 1);
        if (fraction.empty() || fraction.size() > 3 ||
            fraction.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
    }
    // 999 stands for the largest fraction, so the real one need not be worked out. The last whole
    // second accepted is 2147482, or 596:31:22.
    if (seconds * 1000 + 999 > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return parseItemMs(text);
}

// "-6dB", "0dB", "12dB", or "--dB" for silence.
std::optional<int64_t> storedDb(std::string_view text) {
    // Must come before the number test, since "--" is no number and would be refused there.
    if (text == "--dB") return kDbSilence;
    if (!text.ends_with("dB")) return std::nullopt;
    // Cutting the two letters leaves "-6" of "-6dB". A bare "dB" leaves empty text, which
    // parseWhole refuses.
    auto v = parseWhole<int32_t>(text.substr(0, text.size() - 2));
    if (!v || *v < kDbSilence || *v > 127) return std::nullopt;
    return *v;
}

// A value in memory form: a number in the type's range, or the text.
struct Value {
    // Only the member that belongs to the type is filled. The initial values matter as well: they
    // are the defaults of a get without DEFAULT, namely empty text, 0 and false.
    std::string text;
    // 64 bits wide for dates; the plain numbers of the other types are checked against 32 bits or
    // the dB range before they are stored here.
    int64_t number = 0;
    bool flag = false;
};

// Reads a command-line value of `type`; an error text when it is not one. With
// `storedForms` a time, date or ms value may also be given in its file form.
std::optional<std::string> parseValue(Type type, std::string_view text, bool storedForms,
                                      Value& out) {
    // File forms are tried first, and a miss is no error yet: "3600" is no stored time, so it
    // falls through to the switch and is read as plain seconds. Only set asks for them; a DEFAULT
    // of get must be in memory form.
    if (storedForms) {
        std::optional<int64_t> stored;
        if (type == Type::time) stored = storedTime(text);
        if (type == Type::date) stored = storedDate(text);
        if (type == Type::ms) stored = storedMs(text);
        if (type == Type::db) stored = storedDb(text);
        if (stored) {
            out.number = *stored;
            return std::nullopt;
        }
    }
    switch (type) {
    case Type::string:
        out.text = text;
        return std::nullopt;
    case Type::boolean:
        if (text != "true" && text != "false") return "a bool is true or false";
        out.flag = text == "true";
        return std::nullopt;
    case Type::date:
        // The one type parsed as 64 bits, so a date past the 32-bit range of seconds is accepted.
        if (auto v = parseWhole<int64_t>(text)) {
            out.number = *v;
            return std::nullopt;
        }
        return storedForms ? "a date is whole seconds since 1970 (0 for not set), "
                             "DD/MM/YY-HH:MM:SS of a real day, or DD/MM/YY-HH:MM:SS yearly"
                           : "a date is whole seconds since 1970 (0 for not set)";
    case Type::db:
        if (auto v = parseWhole<int32_t>(text); v && *v >= kDbSilence && *v <= 127) {
            out.number = *v;
            return std::nullopt;
        }
        return storedForms ? "a dB value is a whole number from -127 to 127, -6dB or --dB"
                           : "a dB value is a whole number from -127 to 127";
    case Type::integer:
    case Type::time:
    case Type::ms:
        // These three share one range and differ only in the error text.
        if (auto v = parseWhole<int32_t>(text)) {
            out.number = *v;
            return std::nullopt;
        }
        if (type == Type::time)
            return storedForms ? "a time is whole seconds (a signed 32-bit number) or H:MM:SS"
                               : "a time is whole seconds (a signed 32-bit number)";
        if (type == Type::ms)
            return storedForms ? "an ms value is whole milliseconds (a signed 32-bit number) or "
                                 "H:MM:SS.mmm"
                               : "an ms value is whole milliseconds (a signed 32-bit number)";
        return "an int is a signed 32-bit decimal number";
    }
    // Each enumerator returns inside the switch, so this serves only a Type value outside the
    // enumeration.
    return "unknown type";
}

// Prints the memory form, not the file's text, so that the output can be given back to set: a time
// of 21:02:00 is printed as 75720. The default goes to the accessor in the same form.
int runGet(std::string_view file, std::string_view section, std::string_view key, Type type,
           const Value& def) {
    std::string out;
    switch (type) {
    case Type::string:
        out = iniGetString(file, section, key, def.text);
        break;
    case Type::integer:
        out = std::to_string(iniGetInt(file, section, key, int32_t(def.number)));
        break;
    case Type::boolean:
        out = iniGetBool(file, section, key, def.flag) ? "true" : "false";
        break;
    case Type::time:
        out = std::to_string(iniGetTime(file, section, key, int32_t(def.number)));
        break;
    case Type::db:
        out = std::to_string(iniGetDb(file, section, key, Db(def.number)));
        break;
    case Type::date:
        out = std::to_string(iniGetDate(file, section, key, def.number));
        break;
    case Type::ms:
        out = std::to_string(iniGetMs(file, section, key, int32_t(def.number)));
        break;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}

// Passes on the accessor's success, which runIni turns into the exit status. The casts rely on
// parseValue having checked the range.
bool set(std::string_view file, std::string_view section, std::string_view key, Type type,
         const Value& v) {
    switch (type) {
    case Type::string:
        return iniSetString(file, section, key, v.text);
    case Type::integer:
        return iniSetInt(file, section, key, int32_t(v.number));
    case Type::boolean:
        return iniSetBool(file, section, key, v.flag);
    case Type::time:
        return iniSetTime(file, section, key, int32_t(v.number));
    case Type::db:
        return iniSetDb(file, section, key, Db(v.number));
    case Type::date:
        return iniSetDate(file, section, key, v.number);
    case Type::ms:
        return iniSetMs(file, section, key, int32_t(v.number));
    }
    return false;
}

int runIni(Args args) {
    if (args.empty() || (args[0] != "get" && args[0] != "set"))
        return badUsage("ini get|set FILE SECTION KEY TYPE [VALUE]");
    const std::string_view verb = args[0];
    const bool isGet = verb == "get";
    // From here on args[1] to args[4] exist, and a sixth argument is the DEFAULT of get or the
    // VALUE of set.
    if (isGet ? (args.size() < 5 || args.size() > 6) : args.size() != 6)
        return badUsage(isGet ? "ini get FILE SECTION KEY TYPE [DEFAULT]"
                              : "ini set FILE SECTION KEY TYPE VALUE");
    const std::string_view file = args[1], section = args[2], key = args[3];
    if (file.empty()) return badArgument("ini: FILE is empty");
    if (section.empty()) return badArgument("ini: SECTION is empty");
    if (key.empty()) return badArgument("ini: KEY is empty");
    auto type = typeOf(args[4]);
    if (!type)
        return badArgument("ini: unknown TYPE '" + std::string(args[4]) +
                           "' (string int bool time db date ms)");
    Value value;
    if (args.size() == 6) {
        // The result is an error text, so a filled optional means failure and an empty one means
        // value is ready.
        if (auto error = parseValue(*type, args[5], !isGet, value))
            return badArgument("ini: bad " + std::string(isGet ? "DEFAULT" : "VALUE") + " '" +
                               std::string(args[5]) + "': " + *error);
    }
    if (isGet) {
        // A missing file would give the default and hide a mistyped name.
        std::error_code ec;
        // With ec given, a path that cannot be examined counts as no file instead of throwing.
        if (!std::filesystem::is_regular_file(std::filesystem::path(file), ec))
            return failed("no file at " + std::string(file));
        return runGet(file, section, key, *type, value);
    }
    if (!set(file, section, key, *type, value)) {
        // The precision arguments are needed because a string_view need not end in a zero byte.
        std::fprintf(stderr, "kav-tool: could not write [%.*s] %.*s to %.*s\n", int(section.size()),
                     section.data(), int(key.size()), key.data(), int(file.size()), file.data());
        return 1;
    }
    return 0;
}

const ToolCommandRegistrar registrar{{
    "ini",
    "ini get FILE SECTION KEY TYPE [DEFAULT]   print a value (TYPE: string int bool time db "
    "date ms)\n"
    "ini set FILE SECTION KEY TYPE VALUE       write a value: the forms get prints, or the\n"
    "    file's own form of a time (21:02:00), a date (18/12/26-00:00:00, yearly\n"
    "    25/12/YY-10:00:00) or an ms time (0:00:02.500)",
    runIni,
}};

} // namespace
} // namespace kav::tool
