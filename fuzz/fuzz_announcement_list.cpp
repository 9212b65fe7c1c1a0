// annlist.dat from announcement records and scripts on any bytes (they arrive in packs and
// by FTP): the list keeps its layout whatever a record or script holds, and each entry
// says what its record says. The input is a name length, the file name, and the record
// text and script apart at the first 0xFF byte.
#include "core/Ini.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "fuzz/ScratchRoot.h"
#include "playback/AnnouncementList.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace kav;

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// A zero-terminated field: its text up to the first zero, zeros after it, a zero last.
std::string_view field(const std::string& bytes, size_t at, size_t size) {
    const std::string_view f(bytes.data() + at, size);
    const size_t end = f.find('\0');
    if (end == std::string_view::npos) std::abort();
    if (f.find_first_not_of('\0', end) != std::string_view::npos) std::abort();
    return f.substr(0, end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ScratchRoot root("annlist");
    static const std::string folder = [] {
        const std::string f = root.path() + "/Announcements";
        std::filesystem::create_directories(f);
        setAnnOrder(f + "/Fixed.raf", 5);
        return f;
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) return 0;
    const size_t nameLength = std::min<size_t>(uint8_t(input[0]) % 64, input.size() - 1);
    std::string name = sanitizeItemName(input.substr(1, nameLength));
    if (name.empty() || name == "Fixed") name = "x";
    const std::string_view rest = input.substr(1 + nameLength);
    const size_t split = rest.find('\xff');
    const std::string record = folder + "/" + name + ".raf";
    writeFile(record, rest.substr(0, split));
    const std::string script = itemScriptPath(record);
    if (split != std::string_view::npos)
        writeFile(script, rest.substr(split + 1));
    else
        std::filesystem::remove(script);

    const Moment now = 1'700'000'000;
    const auto entries = announcementListEntries(folder, now);
    const std::string bytes = encodeAnnouncementList(entries, now);
    if (bytes.size() != kAnnouncementListHeaderBytes + kAnnouncementListEntryBytes * entries.size())
        std::abort();
    if (entries.size() > 2 || std::memcmp(bytes.data(), "\0\0\0\0", 4) != 0) std::abort();
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = kAnnouncementListHeaderBytes + i * kAnnouncementListEntryBytes;
        const std::string_view confirm(bytes.data() + at, 4);
        if (confirm != std::string_view("\0\0\0\0", 4) &&
            confirm != std::string_view("\1\0\0\0", 4))
            std::abort();
        const std::string_view listedName = field(bytes, at + 4, 32);
        const std::string_view listedScript = field(bytes, at + 36, 256);
        const AnnouncementListEntry& e = entries[i];
        if (listedName != std::string_view(e.name).substr(0, 31).substr(0, e.name.find('\0')))
            std::abort();
        if (listedScript.size() > 255 ||
            e.script.compare(0, listedScript.size(), listedScript) != 0)
            std::abort();
        // The entry is its record's, as the record reads now.
        const std::string path = folder + "/" + e.name + ".raf";
        if (e.confirm != annConfirmPlay(path) || !annManualPlay(path)) std::abort();
    }
    std::filesystem::remove(record);
    return 0;
}
