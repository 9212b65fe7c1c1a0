/*
 * Copies two sample folders of the data root into the library folders and reports the outcome
 * through the view. Each file is copied through a temporary, with the program folder as second
 * source. A failed file does not stop the others; it only turns the final result false, which
 * selects the warning instead of the restart question.
 */
#include "control/SampleFiles.h"

#include "control/PlayerController.h"
#include "core/PathJoin.h"
#include "platform/AtomicFile.h"

#include <filesystem>

namespace kav {
namespace {

bool copyFolder(std::string_view dataRoot, std::string_view programFolder, std::string_view samples,
                std::string_view library) {
    namespace fs = std::filesystem;
    const std::string from = joinPath(dataRoot, samples);
    const std::string to = joinPath(dataRoot, library);
    std::error_code ec;
    fs::create_directories(to, ec);
    bool ok = true;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which the loop condition tests: a failed type query on one entry
        // must not end the walk over the rest.
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        const std::string name = it->path().filename().string();
        const std::string target = joinPath(to, name);
        if (platform::copyFileThroughTemporary(it->path().string(), target)) continue;
        // The second source is looked up by bare file name directly in the program folder, without
        // the samples subfolder.
        if (!platform::copyFileThroughTemporary(joinPath(programFolder, name), target)) ok = false;
    }
    return ok;
}

} // namespace

bool copySampleFiles(std::string_view dataRoot, std::string_view programFolder) {
    const bool announcements =
        copyFolder(dataRoot, programFolder, "Announcements_Samples", "Announcements");
    // Held in its own variable so that the music is copied even when the announcements failed; a
    // direct && of the two calls would skip it.
    const bool music = copyFolder(dataRoot, programFolder, "Music_Samples", "Music");
    return announcements && music;
}

void loadSampleFiles(PlayerController& player, std::string_view programFolder) {
    Question q;
    if (!copySampleFiles(player.dataRoot(), programFolder)) {
        q.text = "One or more sample files could not be loaded into KAV. You may have to "
                 "re-install the software to restore the missing files.";
        q.icon = Question::Icon::warning;
        player.view().ask(q);
        return;
    }
    q.text = "The sample files have been successfully loaded into KAV. Please restart the "
             "software now.";
    q.buttons = Question::Buttons::okCancel;
    q.icon = Question::Icon::information;
    // Nobody to answer: the player goes on with the new files.
    q.defaultAnswer = Question::Answer::cancel;
    // Only an explicit OK ends the program; the default answer set above is Cancel, so an
    // unattended player keeps running.
    if (player.view().ask(q) == Question::Answer::ok) player.exitProgram(false);
}

} // namespace kav
