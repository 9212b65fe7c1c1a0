/*
 * Builds the socket and lock paths and moves framed messages over a socket. Sending joins header
 * and payload into one buffer; receiving reads the fixed header first, checks it, and only then
 * reads as many payload bytes as it announces. Numbers are written byte by byte, so the format
 * does not depend on the machine's byte order.
 */
#include "control/InstanceChannel.h"

#include <cstring>

namespace kav {
namespace {

constexpr char kMagic[4] = {'K', 'A', 'V', 'm'};

// Lowest byte first: 33284, the length of a hand-over, becomes 04 82 00 00.
void putU32(std::byte* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = std::byte(uint8_t(v >> (8 * i)));
}

uint32_t getU32(const std::byte* in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(in[i])) << (8 * i);
    return v;
}

// Adds a slash only where one is needed, so "/run" and "/run/" give the same path; an empty folder
// gives a relative name.
std::string inFolder(std::string_view folder, std::string_view file) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    path += file;
    return path;
}

} // namespace

std::string instanceSocketPath(std::string_view runtimeDir, std::string_view instanceName) {
    return inFolder(runtimeDir, "KAV" + std::string(instanceName) + ".sock");
}

std::string startGuardPath(std::string_view runtimeDir) {
    return inFolder(runtimeDir, "KAVRunMutex.lock");
}

std::array<std::byte, kInstanceHeaderBytes> encodeInstanceHeader(uint32_t kind, uint32_t length) {
    std::array<std::byte, kInstanceHeaderBytes> out{};
    std::memcpy(out.data(), kMagic, 4);
    putU32(out.data() + 4, kind);
    putU32(out.data() + 8, length);
    return out;
}

std::optional<InstanceHeader> decodeInstanceHeader(std::span<const std::byte> bytes) {
    // The size is tested first, so the comparison and the reads at offsets 4 and 8 stay within the
    // bytes.
    if (bytes.size() != kInstanceHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return std::nullopt;
    return InstanceHeader{getU32(bytes.data() + 4), getU32(bytes.data() + 8)};
}

std::array<std::byte, 4> encodeResult(int32_t result) {
    std::array<std::byte, 4> out{};
    // A negative result survives the trip through unsigned: -1 travels as FF FF FF FF and
    // decodeResult gives -1 back.
    putU32(out.data(), uint32_t(result));
    return out;
}

std::optional<int32_t> decodeResult(std::span<const std::byte> bytes) {
    if (bytes.size() != 4) return std::nullopt;
    return int32_t(getU32(bytes.data()));
}

bool sendInstanceMessage(platform::UnixSocket& socket, InstanceMessageKind kind,
                         std::span<const std::byte> payload, int timeoutMs) {
    if (payload.size() > kInstanceMaxPayload) return false;
    // One buffer, so the peer never sees a header without its payload for long.
    std::vector<std::byte> message(kInstanceHeaderBytes + payload.size());
    const auto header = encodeInstanceHeader(uint32_t(kind), uint32_t(payload.size()));
    std::memcpy(message.data(), header.data(), header.size());
    if (!payload.empty())
        std::memcpy(message.data() + kInstanceHeaderBytes, payload.data(), payload.size());
    return socket.sendAll(message, timeoutMs);
}

ReceivedMessage receiveInstanceMessage(platform::UnixSocket& socket, int timeoutMs) {
    ReceivedMessage m;
    std::array<std::byte, kInstanceHeaderBytes> raw{};
    // The status starts as failed, so the early returns need not set it. Header and payload reads
    // are each given the full timeoutMs.
    if (!socket.receiveAll(raw, timeoutMs)) return m;
    const auto header = decodeInstanceHeader(raw);
    if (!header) return m;
    m.header = *header;
    // Checked before the resize, since the peer chooses the length and could announce almost 4
    // GiB. The header is already stored, so the caller can still see the kind.
    if (header->length > kInstanceMaxPayload) {
        m.status = ReceivedMessage::Status::tooLarge;
        return m;
    }
    m.payload.resize(header->length);
    if (!socket.receiveAll(m.payload, timeoutMs)) {
        // Bytes of a broken payload are dropped, so a failed message never carries part of one.
        m.payload.clear();
        return m;
    }
    m.status = ReceivedMessage::Status::ok;
    return m;
}

} // namespace kav
