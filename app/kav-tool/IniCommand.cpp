// kav-tool ini get|set: one key of an INI file (settings or item record) through the
// program's own typed accessors. Values on the command line are in the form the program
// holds in memory: text, a decimal number (seconds for time and date, dB, milliseconds)
// or true/false; the file gets each type's text form.
#include "ToolCommand.h"

#include "core/Ini.h"
#include "core/ItemDate.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

namespace kav::tool {
namespace {

// Selects the accessor pair in runGet and set, and the check in parseValue. A new type needs a
// case in all three and a name in typeOf.
enum class Type { string, integer, boolean, time, db, date, ms };

// The names are matched exactly, in lower case. An unknown one gives nullopt, which runIni turns
// into the list of types.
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

// The number must fill the whole text. from_chars takes no leading space or plus sign and reports
// a value too large for T, so " 5", "+5", "5x" and, for int32_t, "3000000000" are all refused.
template <typename T>
std::optional<T> parseWhole(std::string_view text) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// A value in memory form: a number in the type's range, or the text.
struct Value {
    // One field is in use, depending on the type: text for string, flag for bool, number for the
    // rest. An untouched Value is the default of a get without DEFAULT: empty text, 0 or false.
    std::string text;
    int64_t number = 0;
    bool flag = false;
};

// Reads a command-line value of `type`; an error text when it is not one.
std::optional<std::string> parseValue(Type type, std::string_view text, Value& out) {
    // The result is the error, so nullopt means success. On an error `out` is left as it was.
    switch (type) {
    case Type::string: out.text = text; return std::nullopt;
    case Type::boolean:
        if (text != "true" && text != "false") return "a bool is true or false";
        out.flag = text == "true";
        return std::nullopt;
    case Type::date:
        // Dates are read with 64 bits, the others with 32, so seconds beyond January 2038 fit.
        if (auto v = parseWhole<int64_t>(text)) {
            out.number = *v;
            return std::nullopt;
        }
        return "a date is whole seconds since 1970 (0 for not set)";
    case Type::db:
        // The range is checked on the wide number, before runGet or set narrows it to Db. "200" is
        // therefore refused rather than stored as some other level.
        if (auto v = parseWhole<int32_t>(text); v && *v >= kDbSilence && *v <= 127) {
            out.number = *v;
            return std::nullopt;
        }
        return "a dB value is a whole number from -127 to 127";
    case Type::integer:
    case Type::time:
    case Type::ms:
        // Reading as int32_t here is what makes the int32_t casts in runGet and set lossless,
        // although Value keeps the number in 64 bits.
        if (auto v = parseWhole<int32_t>(text)) {
            out.number = *v;
            return std::nullopt;
        }
        return type == Type::time ? "a time is whole seconds (a signed 32-bit number)"
               : type == Type::ms ? "an ms value is whole milliseconds (a signed 32-bit number)"
                                  : "an int is a signed 32-bit decimal number";
    }
    // Reached only if `type` holds none of the listed values.
    return "unknown type";
}

// Prints in memory form, the same form parseValue reads, so the output of a get can be given to a
// set of the same type. `def` is passed on as the accessor's default.
int runGet(std::string_view file, std::string_view section, std::string_view key, Type type,
           const Value& def) {
    std::string out;
    switch (type) {
    case Type::string: out = iniGetString(file, section, key, def.text); break;
    case Type::integer: out = std::to_string(iniGetInt(file, section, key, int32_t(def.number))); break;
    case Type::boolean: out = iniGetBool(file, section, key, def.flag) ? "true" : "false"; break;
    case Type::time: out = std::to_string(iniGetTime(file, section, key, int32_t(def.number))); break;
    case Type::db: out = std::to_string(iniGetDb(file, section, key, Db(def.number))); break;
    case Type::date: out = std::to_string(iniGetDate(file, section, key, def.number)); break;
    case Type::ms: out = std::to_string(iniGetMs(file, section, key, int32_t(def.number))); break;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}

// Hands back the accessor's own success flag. The value must have come through parseValue with the
// same type, as the casts do no checking.
bool set(std::string_view file, std::string_view section, std::string_view key, Type type,
         const Value& v) {
    switch (type) {
    case Type::string: return iniSetString(file, section, key, v.text);
    case Type::integer: return iniSetInt(file, section, key, int32_t(v.number));
    case Type::boolean: return iniSetBool(file, section, key, v.flag);
    case Type::time: return iniSetTime(file, section, key, int32_t(v.number));
    case Type::db: return iniSetDb(file, section, key, Db(v.number));
    case Type::date: return iniSetDate(file, section, key, v.number);
    case Type::ms: return iniSetMs(file, section, key, int32_t(v.number));
    }
    return false;
}

// Checks run from the outside in: verb, argument count, names, type, value. The file is touched
// only when all of them have passed.
int runIni(Args args) {
    if (args.empty()) return badArgument("ini needs get or set");
    const std::string_view verb = args[0];
    if (verb != "get" && verb != "set")
        return badArgument("ini: unknown action '" + std::string(verb) + "' (get or set)");
    const bool isGet = verb == "get";
    // The count includes the verb. "get FILE SECTION KEY int" is 5 and a DEFAULT makes it 6; set
    // must have its value and so takes exactly 6.
    if (isGet ? (args.size() < 5 || args.size() > 6) : args.size() != 6)
        return badArgument(isGet ? "ini get needs FILE SECTION KEY TYPE [DEFAULT]"
                                 : "ini set needs FILE SECTION KEY TYPE VALUE");
    const std::string_view file = args[1], section = args[2], key = args[3];
    if (file.empty()) return badArgument("ini: FILE is empty");
    if (section.empty()) return badArgument("ini: SECTION is empty");
    if (key.empty()) return badArgument("ini: KEY is empty");
    auto type = typeOf(args[4]);
    if (!type)
        return badArgument("ini: unknown TYPE '" + std::string(args[4]) +
                           "' (string int bool time db date ms)");
    Value value;
    // For set this holds every time, by the count check above. For get it means that a DEFAULT was
    // given, which must fit the type as strictly as a value to be written.
    if (args.size() == 6) {
        if (auto error = parseValue(*type, args[5], value))
            return badArgument("ini: bad " + std::string(isGet ? "DEFAULT" : "VALUE") + " '" +
                               std::string(args[5]) + "': " + *error);
    }
    if (isGet) return runGet(file, section, key, *type, value);
    // A failed write is not an argument error, so it gets its own message and exit code 1.
    if (!set(file, section, key, *type, value)) {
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
    "ini set FILE SECTION KEY TYPE VALUE       write a value (same forms as get prints)",
    runIni,
}};

} // namespace
} // namespace kav::tool
