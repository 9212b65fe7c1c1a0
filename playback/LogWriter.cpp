/*
 * Adds the instance's folder and clock to each log call and drops the result, so callers never
 * learn of a failed write.
 */
#include "playback/LogWriter.h"

#include "playback/Logs.h"

namespace kav {

void LogWriter::music(std::string_view text) { writeLog(folder_, clock_, kMusicLog, text); }

void LogWriter::announcements(std::string_view text) {
    writeLog(folder_, clock_, kAnnouncementsLog, text);
}

void LogWriter::system(std::string_view prefix, std::string_view text) {
    writeSystemLog(folder_, clock_, prefix, text);
}

} // namespace kav
