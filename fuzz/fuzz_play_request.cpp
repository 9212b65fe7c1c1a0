// A play request of the remote folder on any bytes, as the watcher reads it: from a file
// of the folder (regular, not a link, exactly 38 bytes), then its fields. Whatever is
// accepted names one plain file inside the folder or the library, and what a client writes
// for an accepted request reads back the same.
#include "fuzz/ScratchRoot.h"
#include "platform/RequestFolder.h"
#include "playback/PlayRequest.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>

namespace {

using namespace kav;

bool plain(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > kPlayRequestNameChars)
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

// Ends in ".aud" in any case: the only files a request may have deleted.
bool audioFile(std::string_view name) {
    if (name.size() < 4) return false;
    std::string end(name.substr(name.size() - 4));
    for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".aud";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ScratchRoot root("ply");
    static platform::RequestFolder folder = platform::RequestFolder::open(root.path());
    std::ofstream(root.path() + "/r.ply", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    std::array<std::byte, kPlayRequestBytes> bytes{};
    const auto read = folder.readExact("r.ply", bytes);
    if ((read == platform::RequestFolder::ReadStatus::ok) != (size == kPlayRequestBytes))
        std::abort();
    const PlayRequest direct = readPlayRequest(std::as_bytes(std::span(data, size)));
    if (read != platform::RequestFolder::ReadStatus::ok) {
        if (direct.status != PlayRequest::Status::wrongSize) std::abort();
        return 0;
    }
    const PlayRequest r = readPlayRequest(bytes);
    if (r.status != direct.status || r.type != direct.type || r.name != direct.name) std::abort();
    if (r.status == PlayRequest::Status::wrongSize) std::abort();
    if (r.name.size() > kPlayRequestNameChars || r.name.find('\0') != std::string::npos)
        std::abort();
    const bool named = r.type == kRequestAnnouncement || r.type == kRequestAudioFile;
    if (r.status == PlayRequest::Status::ok && named) {
        if (!plain(r.name)) std::abort();
        if (r.type == kRequestAudioFile && !audioFile(r.name)) std::abort();
        const std::string again = playRequestBytes(r.type, r.name);
        const PlayRequest back =
            readPlayRequest(std::as_bytes(std::span(again.data(), again.size())));
        if (back.status != r.status || back.type != r.type || back.name != r.name) std::abort();
    }
    if (r.status == PlayRequest::Status::badName && named && plain(r.name)) std::abort();
    return 0;
}
