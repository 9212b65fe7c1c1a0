// The readers of what arrives on a player's socket, on any bytes: the message header, the
// hand-over payload and the remote command.
#include "control/Handover.h"
#include "control/InstanceChannel.h"
#include "control/RemoteCommand.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kav;
    const auto bytes = std::as_bytes(std::span(data, size));

    if (size >= kInstanceHeaderBytes) (void)decodeInstanceHeader(bytes.first(kInstanceHeaderBytes));

    // The input as given, and laid into a buffer of the one accepted size.
    std::vector<std::byte> sized(kHandoverBytes, std::byte{0});
    std::memcpy(sized.data(), data, std::min(size, sized.size()));
    for (std::span<const std::byte> payload : {bytes, std::span<const std::byte>(sized)}) {
        if (auto args = decodeHandover(payload)) {
            if (payload.size() != kHandoverBytes || args->size() > kHandoverMaxArgs) std::abort();
            for (const std::string& a : *args)
                if (a.size() > kHandoverSlotBytes - 1 || a.find('\0') != std::string::npos)
                    std::abort();
            if (decodeHandover(encodeHandover(*args)) != args) std::abort();
        }
    }

    if (auto command = decodeRemoteCommand(bytes)) {
        if (command->name &&
            (command->name->size() > 260 || command->name->find('\0') != std::string::npos))
            std::abort();
        auto again = decodeRemoteCommand(encodeRemoteCommand(command->code, command->name));
        if (!again || again->code != command->code || again->name != command->name) std::abort();
    }
    return 0;
}
