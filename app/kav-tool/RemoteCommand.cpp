// kav-tool remote CODE [NAME] [--instance NAME]: sends one remote command to the running
// player of the instance and prints its integer result.
#include "PlayerSocket.h"
#include "ToolCommand.h"

#include "control/InstanceClient.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

namespace kav::tool {
namespace {

// Turns the command's words into one request to a running player. runRemote parses them all before
// it looks for a socket, then sends the code with its optional name and prints the number that
// comes back. The exit status tells only whether an answer arrived, so a printed 0 still ends with
// status 0. The registrar at the end enters the command in the shared registry during static
// initialisation, and main finds runRemote there.
constexpr int kAnswerTimeoutMs = 30000;
constexpr std::string_view kUsage = "remote CODE [NAME] [--instance NAME]";

// What the player does with each code (runRemoteCommand) and what it
// answers.
constexpr std::string_view kCodes =
    "The player answers every command with a whole number, which is printed.\n"
    "NAME is an item's name without folder or extension (\"Big Sale\" for\n"
    "Announcements/Big Sale.raf). A NAME that is empty or holds / or \\ is refused\n"
    "(result 0); a NAME with no item is queued anyway and reported in the System Log\n"
    "when its turn comes. A player that is starting or ending answers 0 to everything.\n"
    "\n"
    "code  what the player does                                 result\n"
    " 0    nothing (is a player running?)                       1\n"
    " 1    shows its window                                     1\n"
    " 2    hides its window                                     1\n"
    " 3    ends the program (after answering)                   1\n"
    " 4    Start: switches the player on                        1\n"
    " 5    Stop: switches the player off (asks for the          1\n"
    "      password when the lock guards Stop Player)\n"
    " 6    Skip: cuts off the item that plays                   1\n"
    " 7    microphone page on                                   1\n"
    " 8    microphone page off                                  1\n"
    " 9    plays announcement NAME now, cutting off             1, 0 without a NAME\n"
    "      what plays; a stopped player stops again after it\n"
    "10    puts announcement NAME first in the playlist (next)  1, 0 without a NAME\n"
    "11    adds announcement NAME at the end of the playlist    1, 0 without a NAME\n"
    "12    adds music track NAME (Music/NAME.raf) at the end    1, 0 without a NAME\n"
    "13    is the player stopped?                               1 stopped, 0 not\n"
    "14    time left of the item that plays                     milliseconds\n"
    "15    playing time of all entries in the playlist          milliseconds\n"
    "other nothing                                              0\n"
    "\n"
    "Exit status: 0 answered, 1 no player runs for the data root (or it did not\n"
    "answer), 2 bad arguments. --instance NAME talks to the extra player NAME.\n";

int noPlayer(const std::string& line) {
    std::fprintf(stderr, "kav-tool: %s\n", line.c_str());
    return 1;
}

// The first word that belongs to no option becomes the code and the second the name, so --instance
// may stand before, between or after them: "9 --instance shop Sale" gives code 9 and name Sale.
// One more such word is bad usage.
int runRemote(Args args) {
    std::optional<int32_t> code;
    // Stays unset when no NAME is given, which is kept apart from a NAME given as an empty word.
    std::optional<std::string> name;
    std::string instance;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--instance") {
            // The call moves i itself, so the instance name is not taken for the code or NAME on
            // the next turn.
            if (int bad = readInstanceOption(args, i, instance, kUsage)) return bad;
        } else if (!code) {
            int32_t value = 0;
            const std::string_view a = args[i];
            // from_chars accepts no leading blank or plus sign and stops at the first character it
            // cannot use: "12x" leaves end at the x and is refused, and 3000000000 does not fit
            // int32_t and sets ec. Numbers outside 0 to 15 pass here and are left to the player.
            const auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), value);
            if (ec != std::errc() || end != a.data() + a.size() || a.empty())
                return badArgument("bad command code '" + std::string(a) + "'");
            code = value;
        } else if (!name) {
            name = std::string(args[i]);
        } else {
            return badUsage(kUsage);
        }
    }
    if (!code) return badUsage(kUsage);

    std::string error;
    // Keep this object until the answer is in: its path works only while the runtime folder inside
    // it is held open.
    const std::optional<PlayerSocket> socket = playerSocket(instance, error);
    if (!socket) return noPlayer(error);
    const InstanceAnswer answer = sendRemoteCommand(socket->path, *code, name, kAnswerTimeoutMs);
    if (answer.status != InstanceAnswer::Status::answered) return noPlayer(answer.error);
    // Standard output gets the number alone, as errors go to standard error, so a script can read
    // it directly.
    std::printf("%d\n", int(answer.result));
    return 0;
}

const ToolCommandRegistrar registrar{{
    "remote",
    "remote CODE [NAME] [--instance NAME]   send a remote command (0-15) to the running player,\n"
    "    print its result (kav-tool remote --help lists the codes)",
    runRemote,
    kCodes,
}};

} // namespace
} // namespace kav::tool
