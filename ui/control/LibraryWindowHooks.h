#pragma once
// What the library windows take from the parts beside them: the recording dialog, the CD
// loader, the Play Control preview, the pack maker and the sound editor. A hook left empty
// keeps its command disabled.
#include "control/LibraryOperations.h"

#include <functional>
#include <string>

class QWidget;

namespace kav {

struct LibraryWindowHooks {
    // The recording dialog on one take: the item's audio path and name (New Recording).
    std::function<LibraryOperations::RecordingTake(QWidget* owner, const std::string& audioPath,
                                                   const std::string& name)>
        recordTake;
    // The "Load CD Tracks" dialog for the folder; the records it made.
    std::function<std::vector<std::string>(QWidget* owner, const std::string& folder)> cdTracks;
    // Play Control on one item: what the user asked for when it closed.
    enum class PreviewStep { close, previous, next };
    std::function<PreviewStep(QWidget* owner, const std::string& record)> preview;
    std::function<void(QWidget* owner)> makePackedFile;
    // The sound editor on an audio file ("" for none).
    std::function<void(QWidget* owner, const std::string& audioPath)> soundEditor;
};

} // namespace kav
