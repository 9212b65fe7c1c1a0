#include "playback/Logs.h"

#include "platform/File.h"
#include "platform/FileLock.h"
#include "platform/LocalTime.h"

#include <cstdio>
#include <span>

namespace kav {
namespace {

std::string threeNumbers(const char* format, int a, int b, int c) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// A moment the platform cannot break down is filed under 1970-01-01 00:00:00 rather than
// dropped: the line still says what happened.
platform::LocalFields fieldsOf(Moment when) {
    return platform::localFields(when).value_or(platform::LocalFields{});
}

std::string dateText(const platform::LocalFields& t) {
    return threeNumbers("20%.2d-%.2d-%.2d", t.year % 100, t.month, t.day);
}

std::string timeText(const platform::LocalFields& t) {
    return threeNumbers("%.2d:%.2d:%.2d", t.hour, t.minute, t.second);
}

std::string filePath(std::string_view logsFolder, std::string_view logName, std::string_view date) {
    std::string path(logsFolder);
    if (!path.empty() && path.back() != '/') path += '/';
    path.append(logName).append(" ").append(date).append(".txt");
    return path;
}

} // namespace

std::string logDateText(Moment when) {
    return dateText(fieldsOf(when));
}

std::string logTimeText(Moment when) {
    return timeText(fieldsOf(when));
}

std::string logFilePath(std::string_view logsFolder, std::string_view logName, Moment when) {
    return filePath(logsFolder, logName, logDateText(when));
}

bool writeLog(std::string_view logsFolder, const Clock& clock, std::string_view logName,
              std::string_view text) {
    // One reading of the clock for the file name and the line, so a line written across
    // midnight names the day it is filed under.
    return writeLogAt(logsFolder, clock.now(), logName, text);
}

bool writeLogAt(std::string_view logsFolder, Moment when, std::string_view logName,
                std::string_view text) {
    const platform::LocalFields t = fieldsOf(when);
    const std::string date = dateText(t);
    const std::string path = filePath(logsFolder, logName, date);
    std::string bytes;
    bytes.reserve(text.size() + 96);

    platform::FileWriteLock lock(path);
    if (!lock.locked()) return false;
    platform::File file = platform::File::open(path, platform::File::Mode::readWrite);
    if (!file.isOpen()) return false;
    const int64_t size = file.size();
    if (size < 0 || !file.seek(size)) return false;
    if (size == 0) {
        // The header goes out with the first line: the day's first line is still a single
        // write, and no reader sees a header without its line.
        bytes.append(logName).append(" for ").append(date);
        bytes.append("\r\nCreated by KAV Ambiora\r\n");
    }
    bytes.append("\r\n").append(date).append(", ").append(timeText(t)).append(", ");
    bytes.append(text.substr(0, kMaxLogText));
    return file.write(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

bool writeSystemLog(std::string_view logsFolder, const Clock& clock, std::string_view prefix,
                    std::string_view text) {
    std::string joined(prefix);
    joined.append(text);
    if (joined.size() > kMaxLogText) joined.resize(kMaxLogText);
    return writeLog(logsFolder, clock, kSystemLog, joined);
}

} // namespace kav
