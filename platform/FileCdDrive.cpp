/*
 * Answers SCSI command blocks from two open files: execute() tells commands apart by length and
 * first byte, decodes their big-endian fields and copies the bytes asked for into the caller's
 * buffer. open() creates an object only once both files are open, and sets `error` only when it
 * fails. Both reads name their offset, so no position carries over from one command to the next.
 */
#include "platform/FileCdDrive.h"

#include <algorithm>
#include <cerrno>

namespace kav::platform {
namespace {

CdCommandResult senseError(uint8_t key, uint8_t asc) {
    CdCommandResult r;
    r.sense = {key, asc, 0};
    return r;
}

} // namespace

std::unique_ptr<FileCdDrive> FileCdDrive::open(const std::string& tocPath, int& error) {
    constexpr std::string_view ext = ".toc";
    // The name must be longer than the ending: ".toc" alone is refused, while "disc.toc" leads to
    // "disc.raw".
    if (tocPath.size() <= ext.size() || tocPath.compare(tocPath.size() - ext.size(), ext.size(), ext) != 0) {
        error = ENODEV;
        return nullptr;
    }
    File toc = File::open(tocPath, File::Mode::read);
    File raw = File::open(tocPath.substr(0, tocPath.size() - ext.size()) + ".raw", File::Mode::read);
    if (!toc.isOpen() || !raw.isOpen()) {
        error = toc.isOpen() ? raw.lastError() : toc.lastError();
        return nullptr;
    }
    return std::unique_ptr<FileCdDrive>(new FileCdDrive(std::move(toc), std::move(raw)));
}

CdCommandResult FileCdDrive::execute(std::span<const uint8_t> cdb, std::span<uint8_t> in,
                                     int timeoutMs) {
    (void)timeoutMs;
    CdCommandResult r;
    if (cdb.size() == 10 && cdb[0] == 0x43) {
        // Bytes 7 and 8 hold the allocation length: 0x03 and 0x24 ask for 804 bytes, cut down when
        // `in` is smaller.
        const size_t want = std::min(in.size(), size_t(cdb[7]) << 8 | cdb[8]);
        const int64_t got = toc_.readAt(0, std::as_writable_bytes(in.first(want)));
        if (got < 0) return r;
        r.status = CdCommandResult::Status::ok;
        r.bytes = size_t(got);
        return r;
    }
    if (cdb.size() == 12 && cdb[0] == 0xBE) {
        const int64_t lba = int32_t(uint32_t(cdb[2]) << 24 | uint32_t(cdb[3]) << 16 |
                                    uint32_t(cdb[4]) << 8 | cdb[5]);
        const size_t count = size_t(cdb[6]) << 16 | size_t(cdb[7]) << 8 | cdb[8];
        const size_t bytes = count * kCdSectorBytes;
        // LBA 100 with 10 sectors ends at 110 * 2352 = 258720, which a file of exactly that size
        // still satisfies.
        const int64_t end = (lba + int64_t(count)) * int64_t(kCdSectorBytes);
        if (lba < 0 || bytes > in.size() || end > sectors_.size()) return senseError(0x05, 0x21);
        const int64_t got =
            sectors_.readAt(lba * int64_t(kCdSectorBytes), std::as_writable_bytes(in.first(bytes)));
        if (got != int64_t(bytes)) return senseError(0x03, 0x11); // unrecovered read error
        r.status = CdCommandResult::Status::ok;
        r.bytes = bytes;
        return r;
    }
    return senseError(0x05, 0x20);
}

} // namespace kav::platform
