#pragma once
// How copies of the player find and talk to each other: where the start lock and each
// instance's socket lie, and the framing of the messages on the socket. A message is a
// 12-byte header ("KAVm", then the kind and the payload length, both unsigned 32-bit
// little-endian) and its payload. A request gets one reply of kind `result` whose payload
// is the signed 32-bit little-endian result.
#include "platform/UnixSocket.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

enum class InstanceMessageKind : uint32_t {
    handover = 1,      // payload: the hand-over of Handover.h
    remoteCommand = 2, // payload: the command of RemoteCommand.h
    result = 3,        // payload: 4 bytes
    statusRequest = 4, // no payload; answered by a `status` message
    status = 5,        // payload: the player's status (PlayerStatus.h)
};

inline constexpr size_t kInstanceHeaderBytes = 12;
// The largest payload read; a request announcing more is answered 0 unread.
inline constexpr size_t kInstanceMaxPayload = 65536;
// The longest file name in the runtime folder: "KAV" + 32-character name + ".sock".
inline constexpr size_t kRuntimeLongestFileName = 40;

// "<runtimeDir>/KAV.sock" for the default player, "<runtimeDir>/KAV<name>.sock" else.
std::string instanceSocketPath(std::string_view runtimeDir, std::string_view instanceName);
// "<runtimeDir>/KAVRunMutex.lock", the start guard shared by every instance of a data root.
std::string startGuardPath(std::string_view runtimeDir);

struct InstanceHeader {
    uint32_t kind = 0;
    uint32_t length = 0;
};

std::array<std::byte, kInstanceHeaderBytes> encodeInstanceHeader(uint32_t kind, uint32_t length);
// Nothing when the magic is wrong.
std::optional<InstanceHeader> decodeInstanceHeader(std::span<const std::byte> bytes);

// The 4-byte payload of a result.
std::array<std::byte, 4> encodeResult(int32_t result);
std::optional<int32_t> decodeResult(std::span<const std::byte> bytes);

// Sends one message whole.
bool sendInstanceMessage(platform::UnixSocket& socket, InstanceMessageKind kind,
                         std::span<const std::byte> payload, int timeoutMs);

struct ReceivedMessage {
    enum class Status { ok, tooLarge, failed };
    Status status = Status::failed;
    InstanceHeader header;
    std::vector<std::byte> payload;
};

// Reads one message; `tooLarge` (payload unread) when it announces more than
// kInstanceMaxPayload, `failed` on a bad header, the end of the stream, an error or when
// `timeoutMs` passes.
ReceivedMessage receiveInstanceMessage(platform::UnixSocket& socket, int timeoutMs);

} // namespace kav
