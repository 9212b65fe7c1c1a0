#pragma once
// A key of an INI file declared once: its section, its name and its default, with the type
// that says how its value is written. readKey and writeKey are the one way to reach it.
// An indexed key ("musicvolume3", "daypart0start") is declared with its base name and
// suffix and reached with the index.
#include "core/Db.h"
#include "core/Ini.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

struct TextKey {
    std::string_view section, name;
    std::string_view fallback = {};
    std::string_view suffix = {};
};
struct IntKey {
    std::string_view section, name;
    int32_t fallback = 0;
    std::string_view suffix = {};
};
struct BoolKey {
    std::string_view section, name;
    bool fallback = false;
    std::string_view suffix = {};
};
// Seconds of the day, written "hh:mm:ss".
struct TimeKey {
    std::string_view section, name;
    int32_t fallback = 0;
    std::string_view suffix = {};
};
// Whole decibels, written "-6dB" or "--dB".
struct DbKey {
    std::string_view section, name;
    Db fallback = 0;
    std::string_view suffix = {};
};

// How each type of key is read and written; further key types add overloads of their own
// beside them (found by argument-dependent lookup).
inline std::string keyValue(std::string_view f, const TextKey& k, std::string_view n) {
    return iniGetString(f, k.section, n, k.fallback);
}
inline int32_t keyValue(std::string_view f, const IntKey& k, std::string_view n) {
    return iniGetInt(f, k.section, n, k.fallback);
}
inline bool keyValue(std::string_view f, const BoolKey& k, std::string_view n) {
    return iniGetBool(f, k.section, n, k.fallback);
}
inline int32_t keyValue(std::string_view f, const TimeKey& k, std::string_view n) {
    return iniGetTime(f, k.section, n, k.fallback);
}
inline Db keyValue(std::string_view f, const DbKey& k, std::string_view n) {
    return iniGetDb(f, k.section, n, k.fallback);
}
inline bool setKeyValue(std::string_view f, const TextKey& k, std::string_view n,
                        std::string_view v) {
    return iniSetString(f, k.section, n, v);
}
inline bool setKeyValue(std::string_view f, const IntKey& k, std::string_view n, int32_t v) {
    return iniSetInt(f, k.section, n, v);
}
inline bool setKeyValue(std::string_view f, const BoolKey& k, std::string_view n, bool v) {
    return iniSetBool(f, k.section, n, v);
}
inline bool setKeyValue(std::string_view f, const TimeKey& k, std::string_view n, int32_t v) {
    return iniSetTime(f, k.section, n, v);
}
inline bool setKeyValue(std::string_view f, const DbKey& k, std::string_view n, Db v) {
    return iniSetDb(f, k.section, n, v);
}

// A secret goes to a file of its own that only its owner may read (see SettingKeys.h).
inline bool writeSecretKey(std::string_view file, const TextKey& key, std::string_view value) {
    return iniSetSecret(file, key.section, key.name, value);
}

template <class Key>
auto readKey(std::string_view file, const Key& key) {
    return keyValue(file, key, key.name);
}
template <class Key>
auto readKey(std::string_view file, const Key& key, int index) {
    return keyValue(file, key, indexedKey(key.name, index, key.suffix));
}
template <class Key, class Value>
bool writeKey(std::string_view file, const Key& key, const Value& value) {
    return setKeyValue(file, key, key.name, value);
}
template <class Key, class Value>
bool writeKey(std::string_view file, const Key& key, int index, const Value& value) {
    return setKeyValue(file, key, indexedKey(key.name, index, key.suffix), value);
}

} // namespace kav
