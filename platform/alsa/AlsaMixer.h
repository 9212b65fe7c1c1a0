#pragma once
// The ALSA simple mixer of one card. Playback lines are the elements with a playback
// volume or switch other than "Master"; record lines are the items of the card's capture
// source selector where it has one, else the elements with a capture switch other than
// "Capture". Every call reads the card afresh; nothing is cached.
#include "platform/Mixer.h"

#include <alsa/asoundlib.h>

#include <memory>
#include <string>
#include <vector>

namespace kav::platform {

class AlsaMixer final : public Mixer {
public:
    // `card` as ALSA names a control device: "hw:0", "hw:PCH", "default".
    static std::unique_ptr<AlsaMixer> open(const std::string& card);
    // Takes over a loaded mixer.
    explicit AlsaMixer(snd_mixer_t* mixer) : mixer_(mixer) {}
    ~AlsaMixer() override;
    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;

    int outputLineCount() override;
    std::string outputLineName(int line) override;
    bool setOutputLine(int line, uint16_t level) override;
    bool setMasterLevel(uint16_t level) override;
    bool setWaveLevel(uint16_t level) override;
    int recordLineCount() override;
    std::string recordLineName(int line) override;
    bool selectRecordLine(int line, uint16_t level) override;

private:
    std::vector<snd_mixer_elem_t*> playbackLines();
    std::vector<snd_mixer_elem_t*> captureLines();
    snd_mixer_elem_t* find(const char* name);
    snd_mixer_elem_t* captureSelector();
    static bool setPlayback(snd_mixer_elem_t* e, uint16_t level);

    snd_mixer_t* mixer_;
};

} // namespace kav::platform
