#pragma once
// Where the running player of an instance listens, for the commands that talk to it.
#include "platform/RuntimeDir.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kav::tool {

// Reads "--instance NAME" at args[i] (moving i past the name) into `instance`; the exit
// status of bad usage when it is wrong, else 0.
int readInstanceOption(std::span<const std::string_view> args, size_t& i, std::string& instance,
                       std::string_view usage);

// The socket of the instance's player (its listed spelling), reached through the runtime
// folder held open with it: the path is good while the object lives.
struct PlayerSocket {
    platform::RuntimeDir runtime;
    std::string path;
};
// Nothing, with `error` set, when no runtime folder exists for the data root.
std::optional<PlayerSocket> playerSocket(std::string instance, std::string& error);

} // namespace kav::tool
