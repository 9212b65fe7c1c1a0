/*
 * Turns the INI text of a pack index into four lists and the delete-all settings, then derives
 * from them whether the music library is to be emptied and how much work a load amounts to. Each
 * list keeps its declared count beside the entries found, because the weights are taken from the
 * count, gaps included.
 */
#include "delivery/packs/KavIndex.h"

#include "core/Ini.h"
#include "core/IniFile.h"
#include "core/ItemDate.h"
#include "core/Text.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace kav {
namespace {

// The index of a key "<base><n>" written as "%d" writes it (no sign, no leading zero).
std::optional<int32_t> keyIndex(std::string_view key, std::string_view base) {
    // For the base "musadd", "musadd0" gives 0 and "musadd12" gives 12, while "musadd" alone,
    // "musadd07" and "musadd1x" give nothing.
    if (key.size() <= base.size() || !equalsNoCase(key.substr(0, base.size()), base))
        return std::nullopt;
    std::string_view digits = key.substr(base.size());
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    int32_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return std::nullopt;
    return n;
}

KavIndexList readList(const IniFile& ini, std::string_view section) {
    KavIndexList list;
    if (auto count = ini.get(section, "count"); count && !count->empty())
        list.count = std::max(parseIniInt(*count), 0);
    // The first key of a name is the one that counts, as for every INI lookup.
    std::map<int32_t, std::string> found;
    for (const IniFile::KeyValue& kv : ini.entries(section)) {
        std::optional<int32_t> i = keyIndex(kv.key, section);
        // Keys such as "count" and "all" share the section and drop out here, as do indexes at or
        // past the count. With a count of 3 and keys 0, 2 and 5, only 0 and 2 are kept.
        if (!i || *i >= list.count || found.count(*i)) continue;
        found.emplace(*i, std::string(kv.value.substr(0, kMaxIndexEntryChars)));
    }
    // The map hands the entries over in ascending index order, which the load needs to work out
    // the gaps between them.
    list.present.assign(found.begin(), found.end());
    return list;
}

bool readFlag(const IniFile& ini, std::string_view section, std::string_view key) {
    auto v = ini.get(section, key);
    return v && parseIniBool(*v);
}

} // namespace

KavIndex parseKavIndex(const IniFile& ini) {
    KavIndex index;
    index.musicAdds = readList(ini, "musadd");
    index.musicDeletes = readList(ini, "musdel");
    index.annAdds = readList(ini, "annadd");
    index.annDeletes = readList(ini, "anndel");
    index.deleteAllMusic = readFlag(ini, "musdel", "all");
    index.deleteAllAnnouncements = readFlag(ini, "anndel", "all");
    // A date that does not parse becomes 0, the same as having none.
    if (auto date = ini.get("musdel", "allsafedate"); date && !date->empty())
        index.allSafeDate = parseItemDate(*date).value_or(0);
    return index;
}

std::optional<KavIndex> readKavIndex(std::string_view path) {
    IniFile ini = IniFile::load(path);
    if (ini.status() != IniFile::Status::ok) return std::nullopt;
    return parseKavIndex(ini);
}

bool deletesAllMusic(const KavIndex& index, Moment now) {
    // The comparison is strict, so a safe date equal to now does not yet apply.
    return index.deleteAllMusic && index.allSafeDate < now;
}

double kavIndexWeight(const KavIndex& index, Moment now) {
    // Two music adds and ten announcement deletes make 2 * 3.0 + 10 * 0.1 = 7.
    double total = kAnnDeleteWeight * index.annDeletes.count +
                   kMusicDeleteWeight * index.musicDeletes.count +
                   kMusicAddWeight * index.musicAdds.count + kAnnAddWeight * index.annAdds.count;
    if (deletesAllMusic(index, now)) total += kDeleteAllWeight;
    if (index.deleteAllAnnouncements) total += kDeleteAllWeight;
    // The total is used as a divisor, so an index with nothing to do must not yield 0.
    return total > 0 ? total : 0.1;
}

} // namespace kav
