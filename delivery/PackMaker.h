#pragma once
// Making a packed KAV file from this player's library: an index.kav beside copies of the
// chosen items in the pack folder, then, as the settings say, an upload of the folder to
// an FTP server or a hand-over to the CD burner.
#include "core/Clock.h"
#include "core/JobProgress.h"
#include "delivery/PackList.h"
#include "delivery/Plugins.h"
#include "delivery/packs/PackHost.h"

#include <functional>
#include <string>
#include <vector>

namespace kav {

enum PackSaveType : int { kPackSaveOutput = 0, kPackSaveFolder = 1, kPackUpload = 2, kPackBurn = 3 };

// Section makepack of settings.ini. The upload password is not in it (see PackUpload).
struct PackSettings {
    int saveType = kPackSaveOutput;
    std::string saveFolder; // for kPackSaveFolder; "" means the Output folder
    bool makeSubfolder = false;
    std::string ftpServer;
    std::string ftpUser;
    std::string ftpFolder = "\\";
    bool cdBurn = false; // read by the settings dialog only

    static PackSettings read(std::string_view settingsFile);
    // Writes what the settings dialog's Make writes (savetype and the texts).
    bool write(std::string_view settingsFile) const;
};

// "20YY-MM-DD HHMMSS" of the local time of `now`.
std::string packSubfolderName(Moment now);

// The index of a pack: the delete-all flags and the add lists in list order, no delete
// lists. Written atomically.
bool writePackIndex(std::string_view indexPath, const PackList& list, bool deleteAllAnnouncements,
                    bool deleteAllMusic);

// The pack loaders' results: done, stopped, failed.
using PackResult = int;
inline constexpr PackResult kPackDone = kPackLoaded;

struct PackMakerSetup {
    std::string musicFolder;
    std::string announcementsFolder;
    std::string outputFolder;
    std::string dataFolder; // holds the CD autorun pair, when the player has one
    // One pass of automatic deletion before each item is copied.
    std::function<void()> autoDeletePass;
    // The folder to the server (kPackUpload), and to the burner (kPackBurn).
    std::function<PackResult(const std::string& folder, JobProgress&)> upload;
    std::function<PackResult(const std::string& folder, JobProgress&)> burn;
};

class PackMaker {
public:
    explicit PackMaker(PackMakerSetup setup) : setup_(std::move(setup)) {}

    // Under the progress "Make Packed Files". A copy that fails ends it as failed, with
    // the file named through reportError.
    PackResult makePack(const PackList& list, bool deleteAllAnnouncements, bool deleteAllMusic,
                        const PackSettings& settings, Moment now, JobProgress& progress);
    // The folder of the last pack.
    const std::string& folder() const { return folder_; }

private:
    PackResult copyItems(const PackList& list, bool music, JobProgress& progress);

    PackMakerSetup setup_;
    std::string folder_;
};

// The pack folder's files, as the upload and the burner take them: plain files whose
// names do not begin with ".", with "index.kav" last so that nobody reads an index before
// its items have arrived.
std::vector<std::string> packFiles(std::string_view folder);

// The burner's file list (files.txt in `tempFolder`, a path and CR LF per file) and its
// argument words; empty when the list cannot be written or a stop came.
std::vector<std::string> burnArguments(std::string_view folder, std::string_view tempFolder,
                                       JobProgress& progress);

// The CD burner plug-in: its description, with the burner's argument words.
PluginDescription burnerPlugin(std::vector<std::string> arguments);

// Hands the folder to the burner ("Run DisqerProg"); done whatever the launcher says, a
// missing burner having been told by its own question. Failed when the list cannot be
// written.
PackResult burnPack(std::string_view folder, std::string_view tempFolder, JobProgress& progress,
                    PluginPrompt& prompt, const PluginPlaces& places);

} // namespace kav
