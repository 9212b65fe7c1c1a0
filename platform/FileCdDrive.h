#pragma once
// A disc image that answers like a drive: "<name>.toc" holds the READ TOC reply as a drive
// returns it, "<name>.raw" the raw 2352-byte sectors from LBA 0. A READ CD past the end of
// the sectors ends in error with the sense "logical block address out of range", as a
// drive's does; other commands are "invalid command operation code". For tests and for
// ripping a disc that was copied off before.
#include "platform/CdDrive.h"
#include "platform/File.h"

namespace kav::platform {

class FileCdDrive final : public CdDrive {
public:
    static std::unique_ptr<FileCdDrive> open(const std::string& tocPath, int& error);

    CdCommandResult execute(std::span<const uint8_t> cdb, std::span<uint8_t> in,
                            int timeoutMs) override;

private:
    FileCdDrive(File toc, File sectors) : toc_(std::move(toc)), sectors_(std::move(sectors)) {}
    File toc_;
    File sectors_;
};

} // namespace kav::platform
