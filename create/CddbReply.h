#pragma once
// Reading the lines a CDDB-protocol server answers with.
#include "create/CdInfo.h"

#include <optional>
#include <string>
#include <string_view>

namespace kav {

// The number a reply line starts with; -1 when it starts with none.
int cddbReplyCode(std::string_view line);
inline bool cddbCodeOk(int code) {
    return code >= 200 && code <= 299;
}

struct CddbMatch {
    std::string category;
    std::string discId;
};
// "category discid ..." (a line of a 211 list, or the text after "200 "); nothing when the
// line has no category.
std::optional<CddbMatch> parseCddbMatch(std::string_view text);

// One line of a "cddb read" reply: DTITLE, TTITLE<k>, EXTD and EXTT<k> values go into the
// disc record; anything else is left alone. A track number beyond the disc's tracks is
// ignored.
void applyCddbReadLine(CdInfo& info, std::string_view line);

// The year in an extended disc text: the number 6 characters after "YEAR", 0 when there
// is none (or the text ends before it).
int cddbYear(std::string_view extended);

} // namespace kav
