#pragma once
// Library changes the pack loaders share: the records of a folder taken at one moment, the
// supplier's announcements, and several keys of one record written as one change.
#include "core/Clock.h"
#include "core/IniKey.h"
#include "core/RecordKeys.h"

#include <string>
#include <string_view>
#include <vector>

namespace kav {

class IniFile;

// The records of the folder in listing order, taken before any of them changes.
std::vector<std::string> libraryRecords(std::string_view folder);
// Of them, the announcements a supplier delivered (ann/user false).
std::vector<std::string> supplierRecords(std::string_view announcementsFolder);

// Typed key writes on a record's text, for iniEditFile: the record is written once with
// all of them, so a crash leaves it old or new.
class RecordEdit {
public:
    explicit RecordEdit(IniFile& ini) : ini_(ini) {}
    void set(const IntKey& key, int32_t value);
    void set(const BoolKey& key, bool value);
    void set(const DateKey& key, Moment value);
    void set(const TimeKey& key, int32_t seconds);
    void set(const TimeKey& key, int index, int32_t seconds);

private:
    void text(std::string_view section, std::string_view key, std::string_view value);
    IniFile& ini_;
};

// A music item new in the library: first loaded now, last played half an hour ago (so it
// may play soon), and a selection weight from the clock.
bool initialiseMusicItem(std::string_view record, Moment now);

} // namespace kav
