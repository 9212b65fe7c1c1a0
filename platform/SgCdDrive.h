#pragma once
// A CD drive reached through the SCSI generic pass-through (SG_IO) of its block device.
#include "platform/CdDrive.h"

namespace kav::platform {

class SgCdDrive final : public CdDrive {
public:
    // Null when the device does not open; `error` is its errno.
    static std::unique_ptr<SgCdDrive> open(const std::string& path, int& error);
    ~SgCdDrive() override;

    CdCommandResult execute(std::span<const uint8_t> cdb, std::span<uint8_t> in,
                            int timeoutMs) override;

private:
    explicit SgCdDrive(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace kav::platform
