// The packed announcement file loader on any bytes, against a small library: the header,
// list and block readers never read outside their buffers, the user's own announcement
// survives whatever the file holds, nothing outside the Announcements folder is made or
// changed, and no temporary file is left.
#include "core/ItemRecord.h"
#include "delivery/packs/AnnouncementPack.h"
#include "delivery/packs/AnnouncementPackFormat.h"
#include "fuzz/PackFuzzHost.h"
#include "fuzz/ScratchRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

void check(bool ok) {
    if (!ok) std::abort();
}

void writeFile(const std::string& path, const void* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(data), std::streamsize(size));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kav;
    const std::span<const uint8_t> bytes(data, size);
    if (auto header = parseAnnouncementPackHeader(bytes)) {
        check(size >= kAnnHeaderBytes);
        const size_t list = std::min<size_t>(header->listLength, size - kAnnHeaderBytes);
        if (auto entries = parseAnnouncementList(bytes.subspan(kAnnHeaderBytes, list), 1))
            check(entries->size() <= 255);
    }

    static const kav::fuzz::ScratchRoot root("annpack");
    const std::string ann = root.path() + "/Announcements";
    std::error_code ec;
    fs::remove_all(ann, ec);
    fs::create_directories(ann);
    const std::string supplier = ann + "/S.raf";
    setAnnUser(supplier, false);
    setAnnWefFileId(supplier, 1);
    setAnnWefFileDur(supplier, 8);
    writeFile(ann + "/S.wav", "s", 1);
    const std::string user = ann + "/U.raf";
    setAnnOrder(user, 0);
    writeFile(ann + "/U.wav", "u", 1);
    const std::string file = root.path() + "/in.ann";
    writeFile(file, data, size);

    kav::fuzz::PackFuzzHost host;
    const PackLoad load{root.path() + "/Music", ann, host, host};
    const int result = loadAnnouncementPack(file, load);
    check(result == kPackLoaded || result == kPackFailed);
    check(readFile(ann + "/U.wav") == "u");
    for (const auto& e : fs::directory_iterator(root.path()))
        check(e.path().filename() == "Announcements" || e.path().filename() == "in.ann");
    for (const auto& e : fs::directory_iterator(ann)) {
        const std::string name = e.path().filename().string();
        check(name.rfind("tmp", 0) != 0 && e.is_regular_file());
    }
    // A refused file changed nothing.
    const std::string& e = host.firstError;
    if (e == announcementOpenError(file) || e == kAnnHeaderReadError ||
        e == announcementVersionError() || e == kAnnListLengthError || e == kAnnChecksumError) {
        check(result == kPackFailed);
        check(annWefFileId(supplier) == 1 && readFile(ann + "/S.wav") == "s");
    }
    // Damaged audio removes no announcement.
    if (result == kPackFailed) check(fs::exists(supplier));
    return 0;
}
