/*
 * Builds the paths of the player's socket and start lock, and turns messages into bytes and back.
 * Receiving reads the fixed 12 bytes first, since only they tell how much payload follows. A
 * payload over the limit is turned down on both sides: before it is sent, and before memory is
 * taken to read it.
 */
#include "control/InstanceChannel.h"

#include "core/LittleEndianReader.h"
#include "core/LittleEndianWriter.h"

#include <cstring>

namespace kav {
namespace {

constexpr std::string_view kMagic = "KAVm";

std::string inFolder(std::string_view folder, std::string_view file) {
    std::string path(folder);
    // A slash is added only when needed: "run" and "run/" give the same path, and an empty folder
    // gives a relative one.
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
    // 4 bytes of magic and two numbers of 4 bytes fill the 12 exactly; kind 3 with length 4 is
    // KAVm, 03 00 00 00, 04 00 00 00.
    LittleEndianWriter w(out);
    w.chars(kMagic);
    w.u32(kind);
    w.u32(length);
    return out;
}

std::optional<InstanceHeader> decodeInstanceHeader(std::span<const std::byte> bytes) {
    if (bytes.size() != kInstanceHeaderBytes) return std::nullopt;
    LittleEndianReader r(bytes);
    if (!r.tagIs(kMagic)) return std::nullopt;
    InstanceHeader h;
    // The kind is passed on unchecked, so callers must cope with numbers outside
    // InstanceMessageKind.
    h.kind = r.u32();
    h.length = r.u32();
    return h;
}

std::array<std::byte, 4> encodeResult(int32_t result) {
    std::array<std::byte, 4> out{};
    LittleEndianWriter(out).i32(result);
    return out;
}

std::optional<int32_t> decodeResult(std::span<const std::byte> bytes) {
    if (bytes.size() != 4) return std::nullopt;
    return LittleEndianReader(bytes).i32();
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
    // Starts as failed, so an early return reports failure unless it sets another status.
    ReceivedMessage m;
    std::array<std::byte, kInstanceHeaderBytes> raw{};
    if (!socket.receiveAll(raw, timeoutMs)) return m;
    const auto header = decodeInstanceHeader(raw);
    if (!header) return m;
    m.header = *header;
    // Must come before the resize, as the length field can announce nearly 4 GiB; exactly 65536
    // still passes.
    if (header->length > kInstanceMaxPayload) {
        m.status = ReceivedMessage::Status::tooLarge;
        return m;
    }
    m.payload.resize(header->length);
    if (!socket.receiveAll(m.payload, timeoutMs)) {
        // Drops the partly filled buffer, so a failed message carries no payload.
        m.payload.clear();
        return m;
    }
    m.status = ReceivedMessage::Status::ok;
    return m;
}

} // namespace kav
