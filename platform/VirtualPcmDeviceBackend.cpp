#include "platform/VirtualPcmDeviceBackend.h"

namespace kav::platform {
namespace {

// Hands out a shared mixer under the one-owner interface.
class SharedMixer final : public Mixer {
public:
    // Each wrapper holds a share, so closing one leaves the mixer and its levels in place for the
    // others.
    explicit SharedMixer(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}
    int outputLineCount() override { return mixer_->outputLineCount(); }
    std::string outputLineName(int line) override { return mixer_->outputLineName(line); }
    bool setOutputLine(int line, uint16_t level) override {
        return mixer_->setOutputLine(line, level);
    }
    bool setMasterLevel(uint16_t level) override { return mixer_->setMasterLevel(level); }
    bool setWaveLevel(uint16_t level) override { return mixer_->setWaveLevel(level); }
    int recordLineCount() override { return mixer_->recordLineCount(); }
    std::string recordLineName(int line) override { return mixer_->recordLineName(line); }
    bool selectRecordLine(int line, uint16_t level) override {
        return mixer_->selectRecordLine(line, level);
    }

private:
    std::shared_ptr<Mixer> mixer_;
};

} // namespace

// A negative count is taken as 0, which leaves only the default device, index -1.
VirtualPcmDeviceBackend::VirtualPcmDeviceBackend(int devices)
    : devices_(devices < 0 ? 0 : devices) {}

std::string VirtualPcmDeviceBackend::outputDeviceName(int index) {
    if (index < 0 || index >= devices_) return {};
    return "Virtual Output " + std::to_string(index + 1);
}

std::shared_ptr<PcmDevice> VirtualPcmDeviceBackend::makeOutputDevice(int index) {
    std::lock_guard lock(mutex_);
    VirtualPcmBehaviour b = behaviour_[index];
    // An index out of range still yields a device, but one whose open() fails with noDevice. With
    // 8 devices that means -2 or 8, while -1 is accepted. Only the local copy is changed, not the
    // stored behaviour.
    if (index < -1 || index >= devices_) b.exactOpen = b.convertOpen = PcmResult::noDevice;
    auto device = std::make_shared<VirtualPcmDevice>(b);
    // Replacing the entry drops the map's share of the former device, so the sweep below finds it
    // with a count of 1 if no one else holds it. The current device of an index has a share here
    // as well and survives.
    outputs_[index] = device;
    // Forget devices nobody holds any more, so a long simulation does not pile them up.
    std::erase_if(made_, [](const auto& d) { return d.use_count() == 1; });
    made_.push_back(device);
    return device;
}

std::shared_ptr<MixerInMemory> VirtualPcmDeviceBackend::mixer(int index) {
    std::lock_guard lock(mutex_);
    auto& m = mixers_[index];
    if (!m)
        m = std::make_shared<MixerInMemory>(std::vector<std::string>{"PCM", "Mic", "Line", "CD"},
                                            std::vector<std::string>{"Mic", "Line", "CD"});
    return m;
}

std::unique_ptr<Mixer> VirtualPcmDeviceBackend::openOutputMixer(int index) {
    if (index < -1 || index >= devices_) return nullptr;
    // mixer() takes the lock itself, so it must not be held here.
    return std::make_unique<SharedMixer>(mixer(index));
}

std::string VirtualPcmDeviceBackend::inputDeviceName(int index) {
    if (index < 0 || index >= devices_) return {};
    return "Virtual Input " + std::to_string(index + 1);
}

std::shared_ptr<CaptureDevice> VirtualPcmDeviceBackend::makeInputDevice(int index) {
    std::lock_guard lock(mutex_);
    auto device = std::make_shared<VirtualCaptureDevice>(signal_);
    if (index < -1 || index >= devices_) device->setRefuseOpen(true);
    inputs_[index] = device;
    return device;
}

std::unique_ptr<Mixer> VirtualPcmDeviceBackend::openInputMixer(int index) {
    // Input and output of the same index share one mixer, so a level set through either is seen by
    // both.
    return openOutputMixer(index);
}

void VirtualPcmDeviceBackend::setBehaviour(int index, const VirtualPcmBehaviour& behaviour) {
    std::lock_guard lock(mutex_);
    behaviour_[index] = behaviour;
    // Only the device last made for the index is reached; an older one that is still in use keeps
    // its behaviour.
    if (auto it = outputs_.find(index); it != outputs_.end()) it->second->setBehaviour(behaviour);
}

void VirtualPcmDeviceBackend::advanceMs(int64_t ms) {
    std::vector<std::shared_ptr<VirtualPcmDevice>> devices;
    {
        std::lock_guard lock(mutex_);
        // The copy keeps the devices alive and lets the lock go before their callbacks run, so a
        // callback may call this backend. A device made during the pass does not take part in it.
        // Inputs are not moved here.
        devices = made_;
    }
    for (auto& d : devices) d->advanceMs(ms);
}

std::shared_ptr<VirtualPcmDevice> VirtualPcmDeviceBackend::device(int index) const {
    std::lock_guard lock(mutex_);
    auto it = outputs_.find(index);
    return it == outputs_.end() ? nullptr : it->second;
}

void VirtualPcmDeviceBackend::setInputSignal(std::vector<int16_t> signal) {
    std::lock_guard lock(mutex_);
    signal_ = std::move(signal);
}

std::shared_ptr<VirtualCaptureDevice> VirtualPcmDeviceBackend::input(int index) const {
    std::lock_guard lock(mutex_);
    auto it = inputs_.find(index);
    return it == inputs_.end() ? nullptr : it->second;
}

} // namespace kav::platform
