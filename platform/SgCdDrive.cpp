/*
 * Sends SCSI command blocks to a CD drive and turns the kernel's answer into a CdCommandResult.
 * open() hands out an object only for a descriptor that passed the version query, and that object
 * owns the descriptor until its destructor closes it. execute() sorts the outcome into a failed
 * ioctl, a time-out, a busy drive or a finished command with its sense data and byte count.
 */
#include "platform/SgCdDrive.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kav::platform {
namespace {

constexpr uint16_t kHostTimedOut = 0x03; // DID_TIME_OUT
constexpr uint8_t kStatusBusy = 0x08;

} // namespace

std::unique_ptr<SgCdDrive> SgCdDrive::open(const std::string& path, int& error) {
    // Non-blocking, so that a drive without a disc opens at all.
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // Falls back to read-only where read-write is refused; errno then tells of this second
    // attempt.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    int version = 0;
    // Versions from 30000 on have the sg_io_hdr interface that execute() fills in; a device
    // without it is reported as ENOTTY.
    if (::ioctl(fd, SG_GET_VERSION_NUM, &version) < 0 || version < 30000) {
        error = ENOTTY;
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SgCdDrive>(new SgCdDrive(fd));
}

SgCdDrive::~SgCdDrive() {
    ::close(fd_);
}

CdCommandResult SgCdDrive::execute(std::span<const uint8_t> cdb, std::span<uint8_t> in,
                                   int timeoutMs) {
    CdCommandResult r;
    if (cdb.empty() || cdb.size() > 16) return r;
    std::array<uint8_t, 16> command{};
    std::copy(cdb.begin(), cdb.end(), command.begin());
    // A drive that says busy is asked again for up to 20 s in all.
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::array<uint8_t, 32> sense{};
        // The kernel writes its results into this structure, so each try starts from a cleared
        // one.
        sg_io_hdr_t io{};
        io.interface_id = 'S';
        io.dxfer_direction = in.empty() ? SG_DXFER_NONE : SG_DXFER_FROM_DEV;
        io.cmd_len = uint8_t(cdb.size());
        io.cmdp = command.data();
        io.mx_sb_len = uint8_t(sense.size());
        io.sbp = sense.data();
        io.dxfer_len = unsigned(in.size());
        io.dxferp = in.data();
        io.timeout = unsigned(timeoutMs);
        if (::ioctl(fd_, SG_IO, &io) < 0) {
            r.error = errno;
            return r;
        }
        r.sense = parseCdSense(std::span<const uint8_t>(sense.data(), io.sb_len_wr));
        if (io.host_status == kHostTimedOut) {
            r.status = CdCommandResult::Status::timedOut;
            return r;
        }
        if (io.status == kStatusBusy) {
            ::usleep(500 * 1000);
            continue;
        }
        const bool good = (io.info & SG_INFO_OK_MASK) == SG_INFO_OK;
        // An answer not flagged OK still counts as done when there is no sense data and both the
        // device and host status are 0.
        if (!good && (r.sense.present() || io.status != 0 || io.host_status != 0)) return r;
        r.status = CdCommandResult::Status::ok;
        // resid is the part of the buffer left unfilled: 2352 bytes asked with a resid of 304
        // gives 2048.
        r.bytes = in.size() - size_t(io.resid < 0 ? 0 : io.resid);
        return r;
    }
    return r;
}

} // namespace kav::platform
