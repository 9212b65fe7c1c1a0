/*
 * Carries out one update run over FTP, from logging on to handing the fetched files to the host's
 * loaders. Procedure::run takes the steps in a fixed order: lock and clear the Download folder,
 * log on, load the announcements, find the music folder, then load the music. Every step line
 * doubles as a stop test, and a stop ends the run with kUpdateStopped. A failure while loading
 * announcements or music is only remembered in failed_, so that the rest can still be tried,
 * whereas a failed connection, log-on, folder change or listing ends the run at once.
 */
#include "delivery/UpdateProcedure.h"

#include "core/Clock.h"
#include "core/PathJoin.h"
#include "core/SettingKeys.h"
#include "platform/AtomicFile.h"
#include "platform/FtpClient.h"
#include "platform/RunLock.h"

#include <filesystem>
#include <system_error>

namespace kav {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxFolderNameBytes = 259;
constexpr std::string_view kIndexName = "index.kav";
// Held in the Download folder while a run uses it; its name begins with "." so that the
// run's clearing leaves it.
constexpr std::string_view kLockName = ".update.lock";

// Serves a single run: it keeps references to the caller's setup, host, progress and pause, which
// must outlive it, and failed_ is never reset.
class Procedure {
public:
    Procedure(const UpdateSetup& setup, UpdateHost& host, JobProgress& progress,
              const UpdatePause& pause)
        : setup_(setup), ini_(setup.settingsFile), host_(host), progress_(progress), pause_(pause) {
        // The client asks this during its own work, so a stop can end a transfer too. A call cut
        // short this way looks like a failed one, which is why stopped() is tested after failures
        // before anything is reported.
        ftp_.setCancel([this] { return progress_.stopRequested(); });
    }

    int run() {
        progress_.setHeading("Download connection");
        host_.systemLog("Connecting to Internet");
        std::error_code ec;
        fs::create_directories(setup_.downloadFolder, ec);
        platform::RunLock lock = platform::RunLock::open(local(kLockName));
        // The lock must be held before the folder is cleared, or this run would delete files
        // another run is still fetching. It is a local of run() and so is held until the run
        // returns, past the last loader.
        if (!lock.isOpen() || !lock.tryAcquire())
            return fail("Another update is using the Download folder: " + setup_.downloadFolder,
                        "Another update is using the Download folder: " + setup_.downloadFolder);
        progress_.setStep("Delete old files");
        clearDownloadFolder();

        if (step("Connect to Internet", 0.05, 500)) return kUpdateStopped;
        if (!ftp_.open())
            return fail("Attempt to make internet connection failed",
                        "Attempt to make an Internet connection failed");

        if (stopped() || step("Logon to Server", 0.1, 500)) return kUpdateStopped;
        if (!ftp_.logon(logonSettings()))
            return fail("Attempt to log onto server failed. Please check you have entered your "
                        "ftp server correctly and your server is now down.",
                        "Attempt to log onto server failed: " + ftp_.server() + reason());

        if (stopped() || step("Download Announcements File", 0.25, 500)) return kUpdateStopped;
        const int32_t customer = readKey(ini_, setting::customerNumber);
        const bool everything = readKey(ini_, setting::redownloadFiles);
        if (announcements(announcementFileName(customer), everything) == kUpdateStopped)
            return kUpdateStopped;

        if (stopped() || step("Download Music Index", 0.3, 500)) return kUpdateStopped;
        const std::string pointer = musicIndexFileName(customer);
        const std::string pointerCopy = local(pointer);
        // A missing pointer file is not an error: the run goes on and looks for the index in the
        // folder it is in after the log-on.
        if (!ftp_.get(pointer, pointerCopy)) {
            progress_.setStep("No Music File Found");
            host_.systemLog("No music file found matching this name: " + pointer);
            if (pause(500)) return kUpdateStopped;
        } else {
            std::string text;
            platform::readWholeFile(pointerCopy, text);
            fs::remove(pointerCopy, ec);
            const std::string folder = musicFolderName(text);
            if (stopped() || step("Find Music Folder", 0.4, 500)) return kUpdateStopped;
            // The later calls for the index, the listing and the files name no folder, so they all
            // depend on this change having worked.
            if (!ftp_.changeFolder(folder))
                return fail("Attempt to find remote ftp directory failed. Please contact your "
                            "music supplier. The directory referred to in midx.txt might not "
                            "exist on the server.",
                            "Attempt to find remote ftp directory failed: " + folder);
        }
        if (stopped()) return kUpdateStopped;
        return music(everything);
    }

    bool failed() const { return failed_; }

private:
    std::string local(std::string_view name) const { return joinPath(setup_.downloadFolder, name); }

    // A stop test.
    bool stopped() { return progress_.stopRequested(); }
    // Waits `ms`; true when a stop came.
    bool pause(int64_t ms) {
        // With pauses off, or no pause function given, this is still a stop test, so callers can
        // rely on its result in both modes.
        if (!setup_.pauses || !pause_) return stopped();
        return pause_(ms);
    }
    // The result is true when a stop came, not when the step succeeded.
    bool step(std::string_view text, double fraction, int64_t pauseMs) {
        progress_.setStep(text);
        progress_.setFraction(fraction);
        return pause(pauseMs);
    }
    // Ends the run with an error for the user and a line for the System Log.
    int fail(const std::string& error, const std::string& logLine) {
        // What a stop cut short is no failure.
        if (stopped()) return kUpdateStopped;
        progress_.reportError(error);
        host_.systemLog(logLine);
        return kUpdateFailed;
    }
    // The client's reason, after a separator; the password is never part of it.
    std::string reason() const {
        return ftp_.lastError().empty() ? std::string() : " (" + ftp_.lastError() + ")";
    }

    platform::FtpLogon logonSettings() const {
        platform::FtpLogon l;
        l.server = readKey(ini_, setting::ftpServer);
        l.port = readKey(ini_, setting::ftpPort);
        l.user = readKey(ini_, setting::ftpUserName);
        // The password lives apart, in the file only the player's owner may read.
        l.password = readKey(joinPath(std::filesystem::path(ini_).parent_path().string(), setting::kSecretsFileName),
                             setting::ftpPassword);
        l.tls = readKey(ini_, setting::ftpRequireTls) ? platform::FtpTls::required
                                                      : platform::FtpTls::whenOffered;
        l.caFile = readKey(ini_, setting::ftpCaFile);
        l.connectTimeoutMs = setup_.connectTimeoutMs;
        l.idleTimeoutMs = setup_.idleTimeoutMs;
        return l;
    }

    void clearDownloadFolder() {
        std::error_code ec;
        // A file that can't be removed does not end the loop, since increment() sets ec anew
        // before it is tested. Only an error in walking the folder does.
        for (fs::directory_iterator it(setup_.downloadFolder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.') continue;
            // Subfolders are left alone. A symbolic link is removed itself and its target stays.
            if (it->is_regular_file(ec) || it->is_symlink(ec)) fs::remove(it->path(), ec);
        }
    }

    // Runs a loader with the player suspended around it.
    template <class Load>
    int apply(Load load) {
        // The player is resumed whatever the loader returned, so a failed or stopped load does not
        // leave it suspended.
        host_.suspendPlayer();
        const int result = load();
        host_.resumePlayer();
        return result;
    }

    int announcements(const std::string& name, bool everything) {
        const std::string copy = local(name);
        // The time is read before the file. If the supplier replaces the file in between, the
        // older stamp is stored and the next run sees a difference and fetches again.
        const int64_t stamp = ftp_.remoteTime(name);
        std::error_code ec;
        // A stamp of 0 never counts as an update, so such a file is fetched only with
        // `everything`. Otherwise a different stamp is enough, older or newer: with 1000 stored,
        // both 900 and 1100 lead to a fetch.
        if ((stamp != 0 && stamp != readKey(ini_, setting::wefDate)) || everything) {
            if (ftp_.get(name, copy)) {
                if (stopped()) {
                    fs::remove(copy, ec);
                    return kUpdateStopped;
                }
                progress_.setStep("File \"" + name + "\" downloaded");
                host_.systemLog("Announcement Download from internet complete: " + name);
                const int result =
                    apply([&] { return host_.loadAnnouncementPack(copy, progress_); });
                // The stamp is stored only after a complete load. After a stop or a failure the
                // old value stays, so the next run finds the difference again and repeats the
                // download.
                if (result == kUpdateDone)
                    writeKey(ini_, setting::wefDate, int32_t(stamp));
                else if (result == kUpdateStopped) {
                    fs::remove(copy, ec);
                    return kUpdateStopped;
                } else {
                    // The run goes on to the music; result() turns the flag into kUpdateFailed at
                    // the end, even if the music then loads in full.
                    failed_ = true;
                }
            } else if (stopped()) {
                // The cancelled transfer also returns false, and without this test a stop would be
                // logged as a missing file.
                return kUpdateStopped;
            } else {
                progress_.setStep("No Announcements File Found");
                host_.systemLog("No announcement file found matching this name: " + name);
            }
        } else {
            progress_.setStep("No Announcement Updates Found");
            host_.systemLog("No announcement file updates found for this file: " + name);
        }
        const bool stop = pause(1000);
        fs::remove(copy, ec);
        return stop ? kUpdateStopped : kUpdateDone;
    }

    int music(bool everything) {
        if (step("Locating \"index.kav\" file...", 0.47, 500)) return kUpdateStopped;
        // Read before the index is fetched, for the same reason as the announcement stamp.
        const int64_t stamp = ftp_.remoteTime(kIndexName);
        const std::string index = local(kIndexName);
        if (!ftp_.get(kIndexName, index)) {
            if (stopped()) return kUpdateStopped;
            progress_.setStep("The \"index.kav\" file was not found");
            host_.systemLog("No \"index.kav\" file found");
            pause(1000);
            return result();
        }
        // The stamp of the index alone decides for the whole folder: a changed music file beside
        // an unchanged index is not fetched, unless `everything` is set.
        if (stamp != 0 && stamp != readKey(ini_, setting::kavDate)) {
            progress_.setStep("Updated \"index.kav\" file found");
            if (pause(1000)) return kUpdateStopped;
        } else {
            progress_.setStep("No updated \"index.kav\" file found");
            host_.systemLog("No updated \"index.kav\" file found");
            if (pause(1000)) return kUpdateStopped;
            if (!everything) return result();
        }

        host_.systemLog("Downloading new material from internet");
        progress_.setHeading("Downloading Files");
        auto entries = ftp_.list(realClock().now());
        if (!entries)
            return fail("Attempt to list the remote ftp directory failed",
                        "Attempt to list the remote ftp directory failed" + reason());
        int missing = 0;
        double f = 1;
        for (const platform::FtpEntry& e : *entries) {
            if (stopped()) return kUpdateStopped;
            if (e.folder || e.name.empty() || e.name[0] == '.') continue;
            // The name comes from the server and is joined to the Download folder below, so one
            // that isn't a plain file name could be written elsewhere. It is skipped without
            // counting as missing.
            if (!platform::isPlainFileName(e.name)) {
                host_.systemLog("Skipped a name from the server that is not a file name");
                continue;
            }
            progress_.setStep(e.name);
            if (pause(100)) return kUpdateStopped;
            // The bar nears 0.95 without reaching it, whatever the number of files: f is 1, 0.9,
            // 0.81 for the first three, which gives 0.55, 0.59 and 0.626.
            progress_.setFraction((1 - f) * 0.4 + 0.55);
            f *= 0.9;
            host_.autoDeleteStep();
            if (e.name == kIndexName) continue; // fetched above
            if (!ftp_.get(e.name, local(e.name))) {
                if (stopped()) return kUpdateStopped;
                // One file that fails does not end the run; the others are still fetched, and the
                // count decides below whether the update was complete.
                ++missing;
                host_.systemLog("Download failed: " + e.name + reason());
            }
        }
        // The pack is loaded even when files are missing, so what did arrive is used now.
        const int loaded = apply([&] { return host_.loadKavPack(index, progress_); });
        if (loaded == kUpdateStopped) return kUpdateStopped;
        if (loaded != kUpdateDone) {
            failed_ = true;
        } else if (missing) {
            // Without the new kavDate the next run sees the index as updated and goes through the
            // whole folder again, which is how the missing files get another try.
            failed_ = true;
            host_.systemLog("Ftp download incomplete: " + std::to_string(missing) +
                            " files could not be fetched and are fetched again next time");
        } else {
            // Reached only when the loader finished and no file was missing. Storing the stamp
            // earlier would make the next run take an incomplete pack for an applied one.
            writeKey(ini_, setting::kavDate, int32_t(stamp));
            host_.systemLog("Ftp download completed successfully");
        }
        return result();
    }

    int result() const { return failed_ ? kUpdateFailed : kUpdateDone; }

    const UpdateSetup& setup_;
    const std::string& ini_;
    UpdateHost& host_;
    JobProgress& progress_;
    const UpdatePause& pause_;
    platform::FtpClient ftp_;
    bool failed_ = false;
};

} // namespace

std::string announcementFileName(int32_t customer) {
    return "pa" + std::to_string(customer) + ".wef";
}

std::string musicIndexFileName(int32_t customer) {
    return "midx" + std::to_string(customer) + ".txt";
}

// The length is cut first and the line end looked for after it, so the result never exceeds 259
// bytes. The text "music/new", a line break and "more" gives "music/new"; a text without a line
// break is used whole, and an empty one gives an empty name.
std::string musicFolderName(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kMaxFolderNameBytes));
    const size_t end = text.find_first_of("\r\n");
    return std::string(text.substr(0, end));
}

int runDownloadProcedure(const UpdateSetup& setup, UpdateHost& host, JobProgress& progress,
                         const UpdatePause& pause) {
    Procedure procedure(setup, host, progress, pause);
    return procedure.run();
}

} // namespace kav
