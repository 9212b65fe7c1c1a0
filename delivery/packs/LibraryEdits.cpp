/*
 * Lists a folder's records and writes typed values into one record's text. Both listings copy the
 * paths out of the scan, so a caller may delete or add items while walking the result. Each typed
 * setter formats its value and ends in the one text writer, which changes only the IniFile it was
 * given; the file itself is written by the iniEditFile call around it.
 */
#include "delivery/packs/LibraryEdits.h"

#include "core/Ini.h"
#include "core/IniFile.h"
#include "core/ItemDate.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"

namespace kav {

std::vector<std::string> libraryRecords(std::string_view folder) {
    std::vector<std::string> records;
    for (const std::string& r : LibraryScan(folder)) records.push_back(r);
    return records;
}

std::vector<std::string> supplierRecords(std::string_view announcementsFolder) {
    std::vector<std::string> records;
    for (const std::string& r : LibraryScan(announcementsFolder))
        if (!annUser(r)) records.push_back(r);
    return records;
}

void RecordEdit::text(std::string_view section, std::string_view key, std::string_view value) {
    ini_.set(section, key, value);
}
void RecordEdit::set(const IntKey& key, int32_t value) {
    text(key.section, key.name, std::to_string(value));
}
void RecordEdit::set(const BoolKey& key, bool value) {
    text(key.section, key.name, value ? "true" : "false");
}
void RecordEdit::set(const DateKey& key, Moment value) {
    text(key.section, key.name, formatItemDate(value));
}
void RecordEdit::set(const TimeKey& key, int32_t seconds) {
    text(key.section, key.name, formatIniTime(seconds));
}
void RecordEdit::set(const TimeKey& key, int index, int32_t seconds) {
    text(key.section, indexedKey(key.name, index, key.suffix), formatIniTime(seconds));
}

bool initialiseMusicItem(std::string_view record, Moment now) {
    return iniEditFile(record, [now](IniFile& ini) {
        RecordEdit edit(ini);
        edit.set(record::firstLoad, now);
        edit.set(record::playDate, now - 1800);
        // The remainder is 0 to 59: a now of 1'700'000'000 gives 20, and items initialised with
        // the same now share a weight.
        edit.set(record::randomize, int32_t(now % 60));
        return true;
    });
}

} // namespace kav
