#include "control/InternetUpdateSettings.h"

#include "core/InstancePaths.h"
#include "core/PathJoin.h"
#include "core/SettingKeys.h"
#include "platform/LocalTime.h"

namespace kav {

int updateIntervalChoice(int32_t s) {
    if (s < 10800) return 0;
    if (s < 43200) return 1;
    if (s < 172800) return 2;
    if (s < 432000) return 3;
    return 4;
}

int32_t updateIntervalSeconds(int choice) {
    if (choice < 0 || choice >= int(kUpdateIntervals.size())) return 86400;
    return kUpdateIntervals[size_t(choice)];
}

Moment updateAnchor(Moment now, int32_t intervalSecs, int32_t timeOfDay) {
    if (intervalSecs < 86400) return now;
    const auto local = platform::localFields(now);
    if (!local) return now;
    platform::LocalFields f = *local;
    f.hour = timeOfDay / 3600;
    f.minute = timeOfDay / 60 % 60;
    f.second = timeOfDay % 60;
    f.isDst = -1;
    std::optional<int64_t> at = platform::localMoment(f);
    if (at && *at > now) {
        f.day -= 1;
        at = platform::localMoment(f);
    }
    return at.value_or(now);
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
    const bool stored = applyServerOptions(paths, o);
    writeKey(s, setting::autoFtp, o.automatic);
    writeKey(s, setting::autoInterval, interval);
    writeKey(s, setting::autoTimeOfDay, timeOfDay);
    writeKey(s, setting::prevSuccess, int32_t(updateAnchor(now, interval, timeOfDay)));
    return stored;
}

} // namespace kav
