#pragma once
// A CD drive as the ripper talks to it: SCSI multimedia command blocks in, data and sense
// out. Back ends: SG_IO on /dev/sr* (SgCdDrive) and a disc image in two files
// (FileCdDrive), which serve the same READ TOC and READ CD blocks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav::platform {

// The sense data of a command that ended in error.
struct CdSense {
    uint8_t key = 0;
    uint8_t asc = 0;  // additional sense code
    uint8_t ascq = 0; // its qualifier
    bool present() const { return key != 0 || asc != 0 || ascq != 0; }
};

// Fixed (0x70, 0x71) or descriptor (0x72, 0x73) sense bytes; nothing for anything else.
CdSense parseCdSense(std::span<const uint8_t> bytes);

struct CdCommandResult {
    enum class Status : uint8_t { ok, failed, timedOut };
    Status status = Status::failed;
    size_t bytes = 0; // data transferred
    CdSense sense;
    int error = 0; // errno of a call that failed
    bool ok() const { return status == Status::ok; }
};

inline constexpr size_t kCdSectorBytes = 2352;
inline constexpr int kCdFramesPerSector = 588;
inline constexpr size_t kCdTocBytes = 0x0800;
inline constexpr int kCdTocTimeoutMs = 20000;
inline constexpr int kCdReadTimeoutMs = 40000;

class CdDrive {
public:
    virtual ~CdDrive() = default;
    CdDrive() = default;
    CdDrive(const CdDrive&) = delete;
    CdDrive& operator=(const CdDrive&) = delete;

    // Sends one command block with a data-in transfer into `in`.
    virtual CdCommandResult execute(std::span<const uint8_t> cdb, std::span<uint8_t> in,
                                    int timeoutMs) = 0;

    // READ TOC, format 0 in LBA form from track 1, as many bytes as `in` holds (at most
    // 0xFFFF).
    CdCommandResult readToc(std::span<uint8_t> in, int timeoutMs = kCdTocTimeoutMs);
    // READ CD of `sectors` raw audio sectors from `lba`; `in` holds at least sectors × 2352.
    CdCommandResult readCd(int32_t lba, int sectors, std::span<uint8_t> in,
                           int timeoutMs = kCdReadTimeoutMs);
};

// The 10-byte READ TOC and 12-byte READ CD blocks.
std::array<uint8_t, 10> readTocCommand(uint16_t allocationBytes);
std::array<uint8_t, 12> readCdCommand(int32_t lba, int sectors);

// A block or character device is an SG_IO drive; a regular file "<name>.toc" is a disc
// image whose sectors lie in "<name>.raw". Null when it does not open; `error` says why.
std::unique_ptr<CdDrive> openCdDrive(std::string_view path, int& error);

// The drives of the machine: /dev/sr0 to /dev/sr7 where they exist, in order.
std::vector<std::string> findCdDevices();

} // namespace kav::platform
