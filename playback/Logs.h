#pragma once
// The Music, Announcements and System Logs: one text file per log and local calendar day in
// the Logs folder, "<name> 20yy-mm-dd.txt". A new file starts with a two-line header; each
// event appends "\r\n<date>, <time>, <text>", so a file never ends with a line break.
// Writers in this and other processes are serialised per file and every line is one write,
// so no line is lost or torn when two writers meet.
#include "core/Clock.h"

#include <string>
#include <string_view>

namespace kav {

inline constexpr std::string_view kMusicLog = "Music Log";
inline constexpr std::string_view kAnnouncementsLog = "Announcements Log";
inline constexpr std::string_view kSystemLog = "System Log";
// Longest text of one line; longer texts are cut.
inline constexpr size_t kMaxLogText = 259;

// "20yy-mm-dd" of the local date of `when`.
std::string logDateText(Moment when);
// "hh:mm:ss" of the local time of `when`.
std::string logTimeText(Moment when);
// "<logsFolder>/<logName> <date>.txt" for the local date of `when`.
std::string logFilePath(std::string_view logsFolder, std::string_view logName, Moment when);

// Appends one line to the file of the day; false when the file can be neither opened nor
// created (the line is dropped, playback goes on).
bool writeLog(std::string_view logsFolder, const Clock& clock, std::string_view logName,
              std::string_view text);
// The same for a line stamped with the moment `when` (a line written some time after what
// it tells of).
bool writeLogAt(std::string_view logsFolder, Moment when, std::string_view logName,
                std::string_view text);
// writeLog to the System Log of prefix + text, the joined text cut at 259 characters.
bool writeSystemLog(std::string_view logsFolder, const Clock& clock, std::string_view prefix,
                    std::string_view text);

} // namespace kav
