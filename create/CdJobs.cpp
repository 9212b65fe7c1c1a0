/*
 * Does the drive work: opens the device, reads and parses its table of contents, then either fills
 * a disc record or streams one track's sectors into a sink. Both paths go through readToc, which
 * works on a drive already open, so a rip reads the contents and the audio through one handle. The
 * result structs start as failed and become done only once the contents are parsed. Failures
 * travel back as text, while headings, fractions and stop requests go through JobProgress.
 */
#include "create/CdJobs.h"

#include "audio/CreateSink.h"
#include "audio/SampleConvert.h"
#include "audio/resample/ResamplingSink.h"
#include "create/DiscId.h"
#include "platform/CdDrive.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace kav {
namespace {

std::string openError(std::string_view path, int error) {
    return "cannot open the drive " + std::string(path) + ": " + std::strerror(error);
}

// A time-out is reported first, then the drive's sense data, then the system error, with EIO used
// when that is 0. The %.*s form passes the length because a string_view need not end in a null.
std::string commandError(std::string_view what, const platform::CdCommandResult& r) {
    char text[96];
    if (r.status == platform::CdCommandResult::Status::timedOut)
        std::snprintf(text, sizeof text, "%.*s timed out", int(what.size()), what.data());
    else if (r.sense.present())
        std::snprintf(text, sizeof text, "%.*s failed: sense %X/%02X/%02X", int(what.size()),
                      what.data(), r.sense.key, r.sense.asc, r.sense.ascq);
    else
        std::snprintf(text, sizeof text, "%.*s failed: %s", int(what.size()), what.data(),
                      std::strerror(r.error ? r.error : EIO));
    return text;
}

std::string_view tocErrorText(CdTocError e) {
    switch (e) {
    case CdTocError::tooShort: return "the table of contents is too short";
    case CdTocError::truncated: return "the table of contents is longer than the drive returned";
    case CdTocError::noTracks: return "the disc has no tracks";
    case CdTocError::none: break;
    }
    return "";
}

CdTocRead readToc(platform::CdDrive& drive) {
    CdTocRead r;
    std::vector<uint8_t> reply(platform::kCdTocBytes);
    const platform::CdCommandResult c = drive.readToc(reply);
    if (!c.ok()) {
        r.error = commandError("READ TOC", c);
        return r;
    }
    // Only the c.bytes the drive returned are parsed, so a header claiming more is refused instead
    // of reading the buffer's unfilled tail.
    CdTocResult parsed = parseCdToc(std::span<const uint8_t>(reply.data(), c.bytes));
    if (!parsed.toc) {
        r.error = std::string(tocErrorText(parsed.error));
        return r;
    }
    r.toc = std::move(parsed.toc);
    r.result = kCdDone;
    return r;
}

} // namespace

CdTocRead readCdToc(std::string_view drivePath) {
    int error = 0;
    auto drive = platform::openCdDrive(drivePath, error);
    if (!drive) {
        CdTocRead r;
        r.error = openError(drivePath, error);
        return r;
    }
    return readToc(*drive);
}

CdDiscRead readDisc(std::string_view drivePath, int driveIndex,
                    const std::optional<CddbServer>& server, JobProgress& progress) {
    CdDiscRead r;
    progress.setHeading("Loading Table of Contents");
    progress.setStep("Please wait...");
    CdTocRead toc = readCdToc(drivePath);
    if (toc.result != kCdDone) {
        r.error = toc.error;
        return r;
    }
    r.toc = toc.toc;
    r.info = CdInfo::fromToc(*toc.toc, driveIndex);
    r.result = kCdDone;
    if (server) {
        r.lookedUp = true;
        r.lookup = lookUpDiscAt(*server, *toc.toc, r.info, progress);
    }
    return r;
}

int ripTrack(std::string_view drivePath, int track, SinkRef sink, JobProgress& progress,
             std::string* error) {
    auto fail = [error](std::string text) {
        if (error) *error = std::move(text);
        return int(kCdFailed);
    };
    char text[48];
    std::snprintf(text, sizeof text, "Loading CD Track %d", track + 1);
    progress.setHeading(text);
    progress.setStep("Getting Track Information...");
    int openErrno = 0;
    std::unique_ptr<platform::CdDrive> drive = platform::openCdDrive(drivePath, openErrno);
    if (!drive) return fail(openError(drivePath, openErrno));
    CdTocRead toc = readToc(*drive);
    if (toc.result != kCdDone) return fail(toc.error);
    // Checked before lba is indexed, and only here because the track count comes from the contents
    // just read.
    if (track < 0 || track >= toc.toc->tracks())
        return fail("the disc has no track " + std::to_string(track + 1));
    std::snprintf(text, sizeof text, "Loading Track %d", track + 1);
    progress.setHeading(text);
    progress.setStep("Ripping Digital Audio...");

    // The rate converter is the outer layer: the loop hands it 44100 Hz stereo, and the channel
    // adapter sits between it and the caller's sink.
    SinkRef out = convertSinkRate(adaptSinkChannels(std::move(sink), 2), 44100);
    const int32_t first = toc.toc->lba[size_t(track)];
    const int32_t total = toc.toc->trackSectors(track);
    // The sum is taken in 64 bits; once it fits, first + read can't overflow in the loop, since
    // read never exceeds total.
    if (first < 0 || int64_t(first) + total > INT32_MAX)
        return fail("the table of contents gives the track no usable address");
    // Requests run one after the other: converting and writing a request's sectors takes
    // a fraction of a percent of the time the drive takes to read them.
    std::vector<uint8_t> buffer(kRipSectors * platform::kCdSectorBytes);
    std::vector<Sample> samples(size_t(kMaxReadFrames) * 2);
    int32_t read = 0;
    bool stopped = false;
    // With 100 sectors the requests are 13, 27, 27, 27 and 6. count reaches 0 when read equals
    // total, so an empty track writes nothing and ends as done.
    for (int count = std::min(kRipFirstSectors, total); count > 0;
         count = std::min(kRipSectors, total - read)) {
        const platform::CdCommandResult done = drive->readCd(first + read, count, buffer);
        if (!done.ok()) return fail(commandError("READ CD", done));
        read += count;
        progress.setFraction(total > 0 ? double(read) / total : 1.0);
        const size_t values = size_t(count) * platform::kCdSectorBytes / 2;
        // A request is written in slices no larger than samples; at counts 16-bit values, so at *
        // 2 is the byte offset.
        for (size_t at = 0; at < values; at += samples.size()) {
            const size_t n = std::min(samples.size(), values - at);
            pcm16LeToSamples(buffer.data() + at * 2, n, samples.data());
            out->write(std::span<const Sample>(samples.data(), n));
        }
        // Looked at only after the request is written, so a stop takes effect between requests;
        // one seen after the last request still gives kCdStopped.
        if (progress.stopRequested()) {
            stopped = true;
            break;
        }
    }
    return stopped ? int(kCdStopped) : int(kCdDone);
}

} // namespace kav
