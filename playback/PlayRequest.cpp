#include "playback/PlayRequest.h"

#include "core/LittleEndianReader.h"
#include "core/LittleEndianWriter.h"
#include "core/Text.h"

namespace kav {

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

PlayRequest readPlayRequest(std::span<const std::byte> bytes) {
    PlayRequest request;
    if (bytes.size() != kPlayRequestBytes) return request;
    LittleEndianReader in(bytes);
    request.type = in.u32();
    in.skip(2);
    // Byte 37 is the terminator whatever it holds: at most 31 characters.
    request.name = std::string(in.text(32, kPlayRequestNameChars));
    request.status = PlayRequest::Status::ok;
    if (request.type != kRequestAnnouncement && request.type != kRequestAudioFile) return request;
    if (!isPlainFileName(request.name))
        request.status = PlayRequest::Status::badName;
    else if (request.type == kRequestAudioFile && !endsWithNoCase(request.name, ".aud"))
        request.status = PlayRequest::Status::notAudioFile;
    return request;
}

std::string playRequestBytes(uint32_t type, std::string_view name) {
    std::string bytes(kPlayRequestBytes, '\0');
    LittleEndianWriter out(std::as_writable_bytes(std::span(bytes.data(), bytes.size())));
    out.u32(type);
    out.u16(0);
    out.text(name, 32, kPlayRequestNameChars);
    return bytes;
}

} // namespace kav
