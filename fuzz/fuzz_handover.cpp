// What a second copy hands over, on any bytes, all the way into the running player: the
// payload is decoded as the socket's reader decodes it and the command line goes to the
// controller (switches, instance names, files to load), which must neither crash nor
// invoke undefined behaviour whatever it is told.
//
// Input: the first byte is the argument count written into the payload (up to 131, so
// that counts the decoder refuses come too); the rest, split at line feeds, fills the
// slots in turn (slot 0 is the program path), each cut at 260 bytes, so a slot may lack
// its terminator.
#include "control/ControllerView.h"
#include "control/Handover.h"
#include "control/PlayerController.h"
#include "control/SteppedScheduler.h"
#include "core/Ini.h"
#include "core/ManualDispatcher.h"
#include "core/SettingKeys.h"
#include "fuzz/ScratchRoot.h"
#include "platform/VirtualPcmDeviceBackend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kav;
namespace fs = std::filesystem;

// A window that answers every question with its default and knows no password.
class QuietView final : public ControllerView {
public:
    Question::Answer ask(const Question& q) override { return q.defaultAnswer; }
    void notice(std::string_view) override {}
    bool askPassword(std::string_view, const std::function<bool(std::string_view)>&) override {
        return false;
    }
};

// The running player, made once; after each input it is put back as it was (the default
// player, stopped, an empty playlist, no extra players), and made again only when the
// input ended the program.
class Player {
public:
    Player() {
        ::setenv("TZ", "UTC0", 1);
        // Nothing is queued by itself, so a Start stays cheap.
        writeKey(settings(), setting::sequence, false);
        writeKey(settings(), setting::autoSelectMusic, false);
        writeKey(settings(), setting::autostart, false);
        build();
        for (const auto& e : fs::directory_iterator(root_.path()))
            baseline_.insert(e.path().filename().string());
    }

    void handOver(const std::vector<std::string>& argv) {
        // Done, or done with a file that failed, named by its place on the command line.
        const int32_t result = controller_->onHandover(argv);
        const std::optional<FileProblemAt> failed = decodeFileProblem(result);
        if (result != kCommandLineDone && (!failed || failed->argIndex >= argv.size()))
            std::abort();
        settle();
        restore();
    }

private:
    std::string settings() const { return root_.path() + "/settings.ini"; }

    void build() {
        controller_.reset();
        ControllerSetup setup;
        setup.dataRoot = root_.path();
        setup.playerListFile = fs::path(root_.path()).parent_path().string() + "/players.ini";
        setup.drive = WaveOutPlayer::Drive::manual;
        setup.steppedScheduler = true;
        controller_ = std::make_unique<PlayerController>(std::move(setup), clock_, dispatcher_,
                                                         devices_, view_);
        controller_->start();
        settle();
        controller_->onCommandLine({"kav"});
        settle();
    }

    void settle() {
        for (int round = 0; round < 1000; ++round) {
            size_t moved = dispatcher_.runPending();
            moved += dispatcher_.runDue();
            if (SteppedScheduler* s = controller_->steppedScheduler(); s && s->runIfDue()) ++moved;
            controller_->pump();
            if (moved == 0 && dispatcher_.pendingCount() == 0) return;
        }
    }

    void restore() {
        if (controller_->ended()) {
            wipe();
            build();
            return;
        }
        const bool otherInstance = !controller_->paths().instanceName.empty();
        if (otherInstance) controller_->selectInstance("");
        controller_->playlist().clear();
        if (!controller_->playerStopped()) controller_->stopPlayer();
        settle();
        if (otherInstance) wipe();
        // The System Log grows by a few lines an input; start it afresh now and then.
        if (++inputs_ % 4096 == 0) {
            std::error_code ec;
            fs::remove_all(root_.path() + "/Logs", ec);
            fs::create_directories(root_.path() + "/Logs", ec);
        }
    }

    // Removes the extra players' folders and list that "-x NAME" made.
    void wipe() {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(root_.path(), ec))
            if (!baseline_.contains(e.path().filename().string())) fs::remove_all(e.path(), ec);
        fs::remove(fs::path(root_.path()).parent_path() / "players.ini", ec);
    }

    fuzz::ScratchRoot root_{"handover"};
    VirtualClock clock_{1'772'445'600'000}; // 2026-03-02 10:00:00 UTC
    ManualDispatcher dispatcher_{clock_};
    platform::VirtualPcmDeviceBackend devices_;
    QuietView view_;
    std::unique_ptr<PlayerController> controller_;
    std::set<std::string> baseline_;
    int inputs_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Player player;
    if (size == 0) return 0;
    std::vector<std::byte> payload(kHandoverBytes, std::byte{0});
    const uint32_t count = data[0] % 132;
    for (int i = 0; i < 4; ++i) payload[size_t(i)] = std::byte(uint8_t(count >> (8 * i)));
    size_t slot = 0;
    for (size_t at = 1; at <= size && slot < kHandoverMaxArgs; ++slot) {
        const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + at, '\n', size - at));
        const size_t len = (end ? size_t(end - data) : size) - at;
        std::memcpy(payload.data() + 4 + slot * kHandoverSlotBytes, data + at,
                    std::min(len, kHandoverSlotBytes));
        at += len + 1;
    }
    const std::optional<std::vector<std::string>> argv = decodeHandover(payload);
    if (!argv) {
        if (count <= kHandoverMaxArgs) std::abort();
        return 0;
    }
    player.handOver(*argv);
    return 0;
}
