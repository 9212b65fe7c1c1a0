// An announcement's script on any bytes, through the engine step that plays it: the text
// from the first "--EXEC" on goes to the plug-in runner, the text before it to the flash
// screen, nothing is lost or invented between them, and nothing crashes on the way (the
// script reader, the split, the status line, the logs).
#include "audio/AudioServices.h"
#include "audio/CreateSink.h"
#include "core/Ini.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/ManualDispatcher.h"
#include "fuzz/ScratchRoot.h"
#include "playback/DeviceMixSource.h"
#include "playback/PlayerContext.h"
#include "playback/PlaylistEntry.h"
#include "playback/ScreenFlash.h"
#include "playback/ScriptPluginRunner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kav;

class RecordingPlugins final : public ScriptPluginRunner, public ScreenFlash {
public:
    void runScriptPlugin(std::string_view command, std::string_view) override {
        commands.emplace_back(command);
    }
    void flashScript(std::string_view script) override { flashed.emplace_back(script); }
    std::vector<std::string> commands, flashed;
};

// One player's engine on a data root of its own, made once: each input is one script
// and one engine step.
struct Engine {
    fuzz::ScratchRoot root{"script"};
    VirtualClock clock{1'700'000'000'000};
    ManualDispatcher dispatcher{clock};
    InstancePaths paths;
    std::unique_ptr<PlayerContext> player;
    RecordingPlugins hooks;
    std::string record;
    std::vector<Sample> block = std::vector<Sample>(2 * 4410);
    int steps = 0;

    Engine() {
        installAudioServices();
        resolveInstancePaths("", root.path(), paths);
        for (const auto& f : {paths.logsFolder, paths.announcementsFolder, paths.musicFolder})
            std::filesystem::create_directories(f);
        iniSetBool(paths.settingsFile, "settings", "screenflash", true);
        record = paths.announcementsFolder + "/Sale.raf";
        setItemAudioType(record, kAudioWav);
        {
            SinkRef wav = createWavWriter(itemAudioPath(record), 44100, 2, 0);
            std::vector<Sample> tenth(4410 * 2, 1600);
            wav->write(tenth);
        }
        player = std::make_unique<PlayerContext>(paths, clock, dispatcher);
        player->engine().setScriptPluginRunner(&hooks);
        player->engine().setScreenFlash(&hooks);
    }

    void play(std::string_view script) {
        std::ofstream(itemScriptPath(record), std::ios::binary | std::ios::trunc)
            .write(script.data(), std::streamsize(script.size()));
        hooks.commands.clear();
        hooks.flashed.clear();
        PlaybackEngine& engine = player->engine();
        engine.engineReset();
        player->playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, record, 0));
        {
            // The first read of an output takes the entry.
            DeviceMixSource mix(engine, 0);
            mix.read(block);
        }
        engine.engineReset();
        dispatcher.runPending();
        // The logs grow by two lines a step; start them afresh now and then.
        if (++steps % 4096 == 0) {
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(paths.logsFolder, ec))
                std::filesystem::remove(e.path(), ec);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    engine.play(input);
    const auto& hooks = engine.hooks;
    // The engine reads at most the script's first 64 KiB; an empty file is no script.
    const std::string_view script = input.substr(0, kMaxScriptBytes);
    if (script.empty()) {
        if (!hooks.commands.empty() || !hooks.flashed.empty()) std::abort();
        return 0;
    }
    const size_t exec = script.find("--EXEC");
    if (exec == std::string_view::npos) {
        if (!hooks.commands.empty()) std::abort();
        if (hooks.flashed.size() != 1 || hooks.flashed[0] != script) std::abort();
        return 0;
    }
    if (hooks.commands.size() != 1 || hooks.commands[0] != script.substr(exec)) std::abort();
    if (hooks.flashed.size() != 1 || hooks.flashed[0] != script.substr(0, exec)) std::abort();
    if (hooks.flashed[0].find("--EXEC") != std::string::npos) std::abort();
    return 0;
}
