/*
 * Moves the dialog's options between one struct and two files: the settings file takes the server,
 * log-on name and timetable, the secrets file the password. Loading turns the stored interval into
 * a choice index and the time of day into text, and applying turns both back. The OK path runs
 * applyServerOptions first and returns its result, so that result speaks for the password alone.
 */
#include "control/InternetUpdateSettings.h"

#include "core/InstancePaths.h"
#include "core/PathJoin.h"
#include "core/SettingKeys.h"
#include "platform/LocalTime.h"

#include <iterator>

namespace kav {

std::vector<std::string> updateIntervalTexts() {
    std::vector<std::string> texts;
    for (const UpdateIntervalChoice& c : kUpdateIntervalChoices) texts.emplace_back(c.text);
    return texts;
}

int32_t updateIntervalSeconds(int choice) {
    // The bounds check also covers -1, so an index with no choice behind it never reaches the
    // table.
    if (choice < 0 || choice >= int(std::size(kUpdateIntervalChoices))) return 86400;
    return kUpdateIntervalChoices[size_t(choice)].seconds;
}

std::string secretsFile(const InstancePaths& paths) {
    return joinPath(paths.dataFolder, setting::kSecretsFileName);
}

InternetUpdateOptions loadInternetUpdateOptions(const InstancePaths& paths) {
    const std::string& s = paths.settingsFile;
    InternetUpdateOptions o;
    o.server = readKey(s, setting::ftpServer);
    o.automatic = readKey(s, setting::autoFtp);
    o.intervalChoice = updateIntervalChoice(readKey(s, setting::autoInterval));
    o.timeOfDay = formatIniTime(readKey(s, setting::autoTimeOfDay));
    o.redownload = readKey(s, setting::redownloadFiles);
    o.customer = readKey(s, setting::customerNumber);
    o.userName = readKey(s, setting::ftpUserName);
    // Only the fact that a password exists leaves this function; its text is dropped here.
    o.passwordStored = !readKey(secretsFile(paths), setting::ftpPassword).empty();
    return o;
}

bool applyServerOptions(const InstancePaths& paths, const InternetUpdateOptions& o) {
    const std::string& s = paths.settingsFile;
    writeKey(s, setting::ftpServer, o.server);
    writeKey(s, setting::customerNumber, o.customer);
    writeKey(s, setting::ftpUserName, o.userName);
    writeKey(s, setting::redownloadFiles, o.redownload);
    const std::string secrets = secretsFile(paths);
    // This comes before newPassword, so a password typed without a user name is ignored. With
    // nothing stored the secrets file is not written and the result is true.
    if (o.userName.empty())
        return readKey(secrets, setting::ftpPassword).empty() ||
               writeSecretKey(secrets, setting::ftpPassword, "");
    if (o.newPassword) return writeSecretKey(secrets, setting::ftpPassword, *o.newPassword);
    return true;
}

bool applyInternetUpdateOptions(const InstancePaths& paths, const InternetUpdateOptions& o,
                                Moment now) {
    const std::string& s = paths.settingsFile;
    const int32_t interval = updateIntervalSeconds(o.intervalChoice);
    const int32_t timeOfDay = parseIniTime(o.timeOfDay);
    // The result is kept until the end, so a password that fails to store does not hold back the
    // timetable.
    const bool stored = applyServerOptions(paths, o);
    writeKey(s, setting::autoFtp, o.automatic);
    setUpdateTimetable(s, interval, timeOfDay, now);
    return stored;
}

} // namespace kav
