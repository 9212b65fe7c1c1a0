/*
 * Loads music and announcement packs into the library's folders through one shared host_. The job
 * methods do the load and return its result code; the file methods wrap them with text progress on
 * stderr and reduce the code to a bool.
 */
#include "control/LibraryPackLoader.h"

#include "core/TextJobProgress.h"
#include "delivery/packs/AnnouncementPack.h"
#include "delivery/packs/KavPack.h"

#include <cstdio>

namespace kav {

int LibraryPackLoader::loadKavJob(std::string_view path, JobProgress& progress) {
    return loadKavPack(path, {paths_.musicFolder, paths_.announcementsFolder, host_, progress});
}

int LibraryPackLoader::loadAnnJob(std::string_view path, JobProgress& progress) {
    return loadAnnouncementPack(path,
                                {paths_.musicFolder, paths_.announcementsFolder, host_, progress});
}

bool LibraryPackLoader::loadKavFile(std::string_view path) {
    TextJobProgress progress(stderr, "kav-tool: ");
    // Any code other than kPackLoaded counts as false; a caller that needs the reason uses the job
    // method.
    return loadKavJob(path, progress) == kPackLoaded;
}

bool LibraryPackLoader::loadAnnFile(std::string_view path) {
    TextJobProgress progress(stderr, "kav-tool: ");
    return loadAnnJob(path, progress) == kPackLoaded;
}

} // namespace kav
