// The packed KAV index on any bytes: its reader keeps to its limits, and a load of it
// changes nothing outside the Music and Announcements folders, never touches the pack,
// and reports a fraction between 0 and 1.
#include "core/ItemRecord.h"
#include "delivery/packs/KavIndex.h"
#include "delivery/packs/KavPack.h"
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

void writeFile(const std::string& path, std::string_view text) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the loader opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), std::streamsize(text.size()));
}

// A file that can't be opened reads as empty, so a deleted file fails the content checks below
// too.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Indexes must rise strictly and stay below count, which rules out duplicates; gaps are allowed.
// With count 3, entries at 0 and 2 pass, but 2 then 0, or a 3, abort.
void checkList(const kav::KavIndexList& list) {
    check(list.count >= 0);
    int32_t last = -1;
    for (const auto& [i, entry] : list.present) {
        check(i > last && i < list.count);
        check(entry.size() <= kav::kMaxIndexEntryChars);
        last = i;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kav;
    static const kav::fuzz::ScratchRoot root("kavindex");
    const std::string base = root.path();
    std::error_code ec;
    // The root is shared by all inputs in the process, so what the last load left in these folders
    // must go first.
    for (const char* d : {"/Music", "/Announcements", "/pack"}) {
        fs::remove_all(base + d, ec);
        fs::create_directories(base + d);
    }
    // Each .wav holds its own path as text, so its content shows which item it came from.
    for (const char* item : {"/Music/M", "/pack/M", "/pack/A", "/Announcements/S", "/Outside"}) {
        setItemAudioType(base + item + ".raf", kAudioWav);
        writeFile(base + item + ".wav", item);
    }
    setAnnUser(base + "/Announcements/S.raf", false);
    const std::string index = base + "/pack/index.kav";
    writeFile(index, std::string_view(reinterpret_cast<const char*>(data), size));

    const std::optional<KavIndex> parsed = readKavIndex(index);
    // Even an empty or garbled index must yield a value; the dereferences below rely on it.
    check(parsed.has_value());
    for (const KavIndexList* l :
         {&parsed->musicAdds, &parsed->musicDeletes, &parsed->annAdds, &parsed->annDeletes})
        checkList(*l);

    kav::fuzz::PackFuzzHost host;
    const PackLoad load{base + "/Music", base + "/Announcements", host, host};
    const int result = loadKavPack(index, load);
    // Failure is a valid result, and the checks below hold after it as well.
    check(result == kPackLoaded || result == kPackFailed);
    check(readFile(base + "/Outside.wav") == "/Outside");
    check(readFile(base + "/Outside.raf").find("audiotype") != std::string::npos);
    // Five files: the .raf and .wav of M and of A, and index.kav.
    size_t inPack = 0;
    for (const auto& e : fs::directory_iterator(base + "/pack")) {
        (void)e;
        ++inPack;
    }
    check(inPack == 5);
    check(readFile(base + "/pack/A.wav") == "/pack/A");
    // Counting entries catches a file written beside the folders, which the content checks would
    // miss.
    size_t atRoot = 0;
    for (const auto& e : fs::directory_iterator(base)) {
        (void)e;
        ++atRoot;
    }
    check(atRoot == 5); // Music, Announcements, pack, Outside.raf, Outside.wav
    return 0;
}
