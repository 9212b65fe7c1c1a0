#pragma once
// The file copy used when an audio file is loaded into an item, with progress for a
// dialog or a job status and a stop test.
#include <functional>
#include <string_view>

namespace kav {

struct CopyProgress {
    // Once before copying: the job's title, the line "Copy File" and the file's name.
    std::function<void(std::string_view title, std::string_view line1, std::string_view line2)>
        begin;
    // After every 32768-byte piece: the fraction done, 0..1.
    std::function<void(double fraction)> advance;
    // Polled after every piece; true cancels the copy.
    std::function<bool()> stopRequested;
};

// Copies `from` to `to` in 32768-byte pieces. The copy goes to a temporary file beside
// `to` that replaces it only when complete, so `to` is the old file or the new one. False
// when the source does not open, a write fails or the copy is cancelled; the partial copy
// is then deleted.
bool copyFileWithProgress(std::string_view title, std::string_view from, std::string_view to,
                          const CopyProgress& progress = {});

} // namespace kav
