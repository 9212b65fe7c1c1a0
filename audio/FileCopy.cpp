/*
 * Writes the pieces to a ".part" file beside the target and renames it over the target at the end.
 * A read, write, sync or rename error and a stop request all lead to the same clean-up, which
 * deletes that file.
 */
#include "audio/FileCopy.h"

#include "platform/File.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kav {

bool copyFileWithProgress(std::string_view title, std::string_view from, std::string_view to,
                          const CopyProgress& progress) {
    namespace fs = std::filesystem;
    using platform::File;
    constexpr int64_t kPiece = 32768;
    File in = File::open(from, File::Mode::read);
    if (!in.isOpen()) return false;
    const fs::path target{std::string(to)};
    if (progress.begin) progress.begin(title, "Copy File", target.filename().string());

    fs::path temp = target;
    temp += ".part";
    File out = File::open(temp.string(), File::Mode::createWrite);
    if (!out.isOpen()) return false;
    // The floor of one piece means a short file does not report 1.0: 8192 bytes end at 0.25. The
    // min below covers a source that grows while it is copied.
    const double whole = double(std::max(in.size(), kPiece));
    std::vector<std::byte> buffer(static_cast<size_t>(kPiece));
    int64_t copied = 0;
    bool done = false;
    for (;;) {
        int64_t n = in.read(buffer);
        if (n < 0) break;
        if (n == 0) {
            // The data is synced before the rename, so the target's name is not given to a file
            // still waiting to be written.
            done = out.sync();
            break;
        }
        if (!out.write(std::span<const std::byte>(buffer.data(), size_t(n)))) break;
        copied += n;
        if (progress.advance) progress.advance(std::min(double(copied) / whole, 1.0));
        if (progress.stopRequested && progress.stopRequested()) break;
    }
    // Both files are closed before the rename, because some systems refuse to rename an open file.
    out.close();
    in.close();
    std::error_code ec;
    if (done) {
        fs::rename(temp, target, ec);
        if (!ec) return true;
    }
    fs::remove(temp, ec);
    return false;
}

} // namespace kav
