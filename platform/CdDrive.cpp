/*
 * Builds the command blocks for reading a disc's table of contents and audio sectors, decodes the
 * sense bytes of a failed command, and picks the back end for a path. The CdDrive helpers build a
 * block and hand it to the virtual execute(), so each back end supplies only that one call.
 */
#include "platform/CdDrive.h"

#include "platform/FileCdDrive.h"
#include "platform/SgCdDrive.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace kav::platform {

CdSense parseCdSense(std::span<const uint8_t> b) {
    CdSense s;
    if (b.empty()) return s;
    // The top bit is not part of the response code, so 0xF0 is read as 0x70.
    const uint8_t code = b[0] & 0x7F;
    if ((code == 0x70 || code == 0x71) && b.size() >= 3) {
        s.key = b[2] & 0x0F;
        // A short fixed reply still yields its key; asc and ascq stay 0.
        if (b.size() >= 14) {
            s.asc = b[12];
            s.ascq = b[13];
        }
    } else if ((code == 0x72 || code == 0x73) && b.size() >= 4) {
        s.key = b[1] & 0x0F;
        s.asc = b[2];
        s.ascq = b[3];
    }
    return s;
}

std::array<uint8_t, 10> readTocCommand(uint16_t allocationBytes) {
    return {0x43, 0, 0, 0, 0, 0, 1, uint8_t(allocationBytes >> 8), uint8_t(allocationBytes), 0};
}

std::array<uint8_t, 12> readCdCommand(int32_t lba, int sectors) {
    const auto a = uint32_t(lba);
    // Fields go out high byte first: lba -150 becomes FF FF FF 6A, and 27 sectors become 00 00 1B.
    const auto n = uint32_t(sectors);
    return {0xBE,           0,
            uint8_t(a >> 24), uint8_t(a >> 16),
            uint8_t(a >> 8),  uint8_t(a),
            uint8_t(n >> 16), uint8_t(n >> 8),
            uint8_t(n),       0xF0,
            0,              0};
}

CdCommandResult CdDrive::readToc(std::span<uint8_t> in, int timeoutMs) {
    // The length field has 16 bits; uncut, a 0x10000-byte buffer would be announced as 0 bytes.
    if (in.size() > 0xFFFF) in = in.first(0xFFFF);
    const auto cdb = readTocCommand(uint16_t(in.size()));
    return execute(cdb, in, timeoutMs);
}

CdCommandResult CdDrive::readCd(int32_t lba, int sectors, std::span<uint8_t> in, int timeoutMs) {
    // Refused before anything is sent; the default result says failed with error 0.
    if (sectors < 0 || size_t(sectors) * kCdSectorBytes > in.size()) return {};
    const auto cdb = readCdCommand(lba, sectors);
    return execute(cdb, in.first(size_t(sectors) * kCdSectorBytes), timeoutMs);
}

std::unique_ptr<CdDrive> openCdDrive(std::string_view path, int& error) {
    const std::string p(path);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) {
        error = errno;
        return nullptr;
    }
    if (S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode)) return SgCdDrive::open(p, error);
    if (S_ISREG(st.st_mode)) return FileCdDrive::open(p, error);
    error = ENODEV;
    return nullptr;
}

std::vector<std::string> findCdDevices() {
    std::vector<std::string> found;
    for (int i = 0; i < 8; ++i) {
        const std::string p = "/dev/sr" + std::to_string(i);
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) found.push_back(p);
    }
    return found;
}

} // namespace kav::platform
