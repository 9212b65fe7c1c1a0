#pragma once
// Where the running player of an instance listens, for the commands that talk to it.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kav::tool {

// Reads "--instance NAME" at args[i] (moving i past the name) into `instance`; the exit
// status of bad usage when it is wrong, else 0.
int readInstanceOption(std::span<const std::string_view> args, size_t& i, std::string& instance,
                       std::string_view usage);

// The socket of the instance's player (its listed spelling), or nothing with `error` set
// when no runtime folder exists for the data root.
std::optional<std::string> playerSocketPath(std::string instance, std::string& error);

} // namespace kav::tool
