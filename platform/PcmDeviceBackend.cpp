/*
 * Turns a setting into a back end in two steps: the parser yields a choice, and the factory builds
 * the object that the choice names.
 */
#include "platform/PcmDeviceBackend.h"

#include "platform/NullPcmDeviceBackend.h"
#include "platform/alsa/AlsaPcmDeviceBackend.h"

namespace kav::platform {

PcmBackendChoice parsePcmBackend(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text == "alsa") return {PcmBackendKind::alsa, {}};
    if (text == "null") return {PcmBackendKind::null, {}};
    // The length test refuses a bare "wav:", so a parsed wav choice has a directory. Trimming
    // comes first, so "wav: " is refused too.
    if (text.substr(0, 4) == "wav:" && text.size() > 4)
        return {PcmBackendKind::wav, std::string(text.substr(4))};
    return {};
}

std::unique_ptr<PcmDeviceBackend> makePcmDeviceBackend(const PcmBackendChoice& choice) {
    switch (choice.kind) {
    case PcmBackendKind::alsa:
        return std::make_unique<AlsaPcmDeviceBackend>();
    case PcmBackendKind::null:
        return std::make_unique<NullPcmDeviceBackend>();
    case PcmBackendKind::wav:
        // The null back end's class serves wav as well, told apart by the directory.
        return std::make_unique<NullPcmDeviceBackend>(choice.directory);
    case PcmBackendKind::invalid:
        break;
    }
    return nullptr;
}

} // namespace kav::platform
