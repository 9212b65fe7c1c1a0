/*
 * Sends a pack folder to an FTP server and then clears out what older packs left there.
 * packUploadLogon and packUploadFolder turn the settings into the logon and server folder that
 * uploadPack takes. Old files are deleted only after every new one, the index included, has been
 * sent, so a broken upload removes nothing.
 */
#include "delivery/PackUpload.h"

#include "core/PathJoin.h"
#include "core/Text.h"

#include <algorithm>
#include <set>

namespace kav {
namespace {

bool isPackAudioOrRecord(std::string_view name) {
    if (name.size() < 4) return false;
    // The extensions compared are all four characters long with their dot, so one tail of the name
    // serves for each.
    const std::string_view ext = name.substr(name.size() - 4);
    for (std::string_view e : {".raf", ".mp3", ".nac", ".wav", ".scp"})
        if (equalsNoCase(ext, e)) return true;
    return false;
}

} // namespace

platform::FtpLogon packUploadLogon(const PackSettings& settings, const std::string& password) {
    platform::FtpLogon l;
    l.server = settings.ftpServer;
    const size_t colon = l.server.rfind(':');
    // Only digits after the last colon count as a port: "host:2121" becomes server "host" and port
    // 2121, while "host:" and "host:x" stay whole.
    if (colon != std::string::npos && colon + 1 < l.server.size() &&
        l.server.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        l.port = std::stoi(l.server.substr(colon + 1));
        l.server.resize(colon);
    }
    l.user = settings.ftpUser;
    l.password = password;
    return l;
}

std::string packUploadFolder(const PackSettings& settings) {
    std::string f = settings.ftpFolder;
    std::replace(f.begin(), f.end(), '\\', '/');
    return f;
}

PackResult uploadPack(const std::string& folder, const platform::FtpLogon& logon,
                      const std::string& serverFolder, Moment now, JobProgress& progress) {
    platform::FtpClient ftp;
    ftp.setCancel([&progress] { return progress.stopRequested(); });
    auto failed = [&](std::string_view message) {
        ftp.close();
        // A stop can itself make an FTP call fail, so it is tested first and no error is shown for
        // it.
        if (progress.stopRequested()) return kPackStopped;
        progress.reportError(message);
        return kPackFailed;
    };
    progress.setStep("Connecting to internet...");
    if (!ftp.open())
        return failed(
            "Unable to connect to the Internet - please check that your Internet connection is "
            "working.");
    if (progress.stopRequested()) return kPackStopped;
    progress.setStep("Logging on to ftp server...");
    if (!ftp.logon(logon))
        return failed("Unable to log onto the FTP server - please check your FTP details.");
    if (progress.stopRequested()) return kPackStopped;
    if (!ftp.changeFolder(serverFolder))
        return failed(
            "Unable to find FTP directory - please check that the specified directory exists on "
            "the server.");

    progress.setStep("Uploading files...");
    const std::vector<std::string> files = packFiles(folder);
    std::set<std::string> sent;
    for (size_t i = 0; i < files.size(); ++i) {
        // The empty message is not shown, as failed() sees the stop first.
        if (progress.stopRequested()) return failed("");
        progress.setStep(files[i]);
        if (!ftp.put(joinPath(folder, files[i]), files[i]))
            return failed("Unable to upload " + files[i] + " to the FTP server.");
        // Remembers each name sent, so that the clean-up below spares the new pack.
        sent.insert(files[i]);
        progress.setFraction(double(i + 1) / double(files.size()));
    }

    // The new index is there: what only the old pack used goes now.
    progress.setStep("Delete all old files...");
    // Without a listing the old files stay, and the upload still counts as done.
    if (const auto listing = ftp.list(now)) {
        for (const platform::FtpEntry& e : *listing) {
            // Folders, links and files with other extensions are left alone, as they need not come
            // from a pack.
            if (e.folder || e.link || sent.count(e.name) || !isPackAudioOrRecord(e.name)) continue;
            // The new pack has arrived in full by now, so a stop ends only the clean-up and the
            // result stays kPackDone.
            if (progress.stopRequested()) break;
            ftp.remove(e.name);
        }
    }
    ftp.close();
    return kPackDone;
}

} // namespace kav
