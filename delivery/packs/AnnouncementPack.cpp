/*
 * Loads a supplier's announcement pack into the announcements library: a checked header, a list of
 * entries, then audio blocks up to the end of the file. AnnLoad::run refuses a damaged header or
 * list before it changes anything. It then sets the supplier announcements' ids to 0, writes the
 * list's entries with their new ids, and lets decodeBlocks match each audio block to a record by
 * id and length. Records whose id is still 0 are deleted by sweep, and only after every block
 * decoded well, so a damaged or stopped load removes no announcement for being absent from the
 * list.
 */
#include "delivery/packs/AnnouncementPack.h"

#include "audio/WavHeader.h"
#include "core/Ini.h"
#include "core/IniFile.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/RecordKeys.h"
#include "delivery/packs/AnnouncementPackFormat.h"
#include "delivery/packs/LibraryEdits.h"
#include "delivery/packs/PackNames.h"
#include "delivery/packs/PredictiveBlockDecoder.h"
#include "delivery/packs/ReleaseItem.h"
#include "platform/File.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

namespace kav {
namespace {

constexpr size_t kPieceBytes = 4096;
constexpr size_t kSampleBufferSamples = 4096;
constexpr int64_t kImportWaitMs = 30'000;

// Values beyond the signed range become 2147483647; a plain cast would turn 0xFFFFFFFF into -1.
int32_t clampToInt32(uint32_t v) {
    return int32_t(std::min<uint32_t>(v, uint32_t(std::numeric_limits<int32_t>::max())));
}

// The record keys of one list entry, written as one change of the record.
bool writeEntry(const std::string& record, const AnnouncementPackEntry& e, int order) {
    return iniEditFile(record, [&](IniFile& ini) {
        RecordEdit edit(ini);
        // The id is cast, not clamped, because run() casts it back to uint32_t for the comparison
        // with the blocks: 0xFFFFFFFE is stored as -2 and comes back unchanged. Clamping would
        // give different large ids the same value.
        edit.set(record::wefFileId, int32_t(e.id));
        edit.set(record::wefFileDur, int32_t(e.sampleCount));
        edit.set(record::commence, Moment(e.commence));
        edit.set(record::expire, Moment(e.expire));
        edit.set(record::timeStart, clampToInt32(e.timeStart));
        edit.set(record::timeEnd, clampToInt32(e.timeEnd));
        edit.set(record::daysOfWeek, int32_t(e.daysOfWeek));
        edit.set(record::confirmPlay, (e.flags2 & kAnnConfirmPlay) != 0);
        edit.set(record::manualPlay, (e.flags2 & kAnnNotManual) == 0);
        edit.set(record::autoplayCount, int32_t(e.autoplayTimes.size()));
        for (size_t t = 0; t < e.autoplayTimes.size(); ++t)
            edit.set(record::autoplayTime, int(t), clampToInt32(e.autoplayTimes[t]));
        // Both the flag and the top bit of the word are needed: with the flag set, 0x8002 gives
        // true and 0x0002 gives false.
        edit.set(record::sequence,
                 (e.flags1 & kAnnHasSequence) != 0 && (e.sequenceWord & 0x8000) != 0);
        edit.set(record::user, false);
        edit.set(record::annOrder, int32_t(order));
        return true;
    });
}

// The bytes after the list, read in pieces; a stop is noticed between pieces.
class PieceReader {
public:
    PieceReader(platform::File& file, JobProgress& progress) : file_(file), progress_(progress) {}

    // The bytes at hand, reading the next piece when none are; empty at the end of the
    // file, on a read error or on a stop.
    std::span<const uint8_t> available() {
        // A new piece is read only when the last one is used up, so the span handed out before is
        // valid only until then. Once stopped_ or ended_ is set, nothing more is read and every
        // later call returns an empty span.
        if (at_ == size_ && !stopped_ && !ended_) {
            if (progress_.stopRequested()) {
                stopped_ = true;
            } else {
                const int64_t n = file_.read(std::as_writable_bytes(std::span(piece_)));
                at_ = 0;
                size_ = n > 0 ? size_t(n) : 0;
                ended_ = n <= 0;
            }
        }
        return std::span<const uint8_t>(piece_).subspan(at_, size_ - at_);
    }
    // The caller must not take more than available() last returned, or at_ would pass size_.
    void take(size_t n) { at_ += n; }
    // Fills `out` whole; false when the file ended or a stop came first.
    bool read(std::span<uint8_t> out) {
        size_t got = 0;
        while (got < out.size()) {
            std::span<const uint8_t> in = available();
            if (in.empty()) return false;
            const size_t n = std::min(in.size(), out.size() - got);
            std::copy_n(in.begin(), n, out.begin() + ptrdiff_t(got));
            take(n);
            got += n;
        }
        return true;
    }
    bool stopped() const { return stopped_; }
    // Nothing more: the file has ended exactly here.
    bool atEnd() { return available().empty() && !stopped_; }

private:
    platform::File& file_;
    JobProgress& progress_;
    std::array<uint8_t, kPieceBytes> piece_{};
    size_t at_ = 0;
    size_t size_ = 0;
    bool stopped_ = false;
    bool ended_ = false;
};

// A supplier announcement as it stood when the blocks began.
struct SupplierItem {
    std::string record;
    uint32_t id;
    uint32_t samples;
};

class AnnLoad {
public:
    AnnLoad(std::string_view path, const PackLoad& load) : path_(path), load_(load) {}
    int run();

private:
    // For errors found before the library changes: it reports and logs at once. The prefix test
    // keeps "ERROR: " from appearing twice for announcementOpenError, whose text already has it.
    int refuse(std::string_view text) {
        load_.progress.reportError(text);
        if (text.starts_with("ERROR: "))
            load_.host.systemLog(text);
        else
            load_.host.systemLog("ERROR: " + std::string(text));
        return kPackFailed;
    }
    // Keeps the first error only, since later ones often follow from it. run() reports it once the
    // blocks are done.
    void fail(const std::string& text) {
        if (error_.empty()) error_ = text;
    }
    // Decodes and loads every block; kPackLoaded, kPackStopped, or kPackFailed with error_.
    int decodeBlocks(platform::File& file);
    // Decodes one block into the temporary file; false when the file ended or a stop came.
    bool decodeBlock(PieceReader& in, const AnnouncementBlockHeader& header, platform::File& wav,
                     bool& good);
    void importBlock(const AnnouncementBlockHeader& header, const std::string& wavPath);
    int sweep();

    const std::string path_;
    const PackLoad& load_;
    std::vector<SupplierItem> supplier_;
    std::string error_;
    bool stopped_ = false;
};

int AnnLoad::run() {
    load_.progress.setStep(kLoadingWefStep);
    load_.host.systemLog("Loading announcement file: " + path_);
    platform::File file = platform::File::open(path_, platform::File::Mode::read);
    if (!file.isOpen()) return refuse(announcementOpenError(path_));
    std::array<uint8_t, kAnnHeaderBytes> headerBytes{};
    if (file.read(std::as_writable_bytes(std::span(headerBytes))) != int64_t(kAnnHeaderBytes))
        return refuse(kAnnHeaderReadError);
    const AnnouncementPackHeader header = *parseAnnouncementPackHeader(headerBytes);
    if (!isKnownAnnouncementPack(header)) return refuse(announcementVersionError());
    // The length comes from the file, so it is checked before that much memory is allocated for
    // it.
    if (header.listLength > kAnnMaxListBytes) return refuse(kAnnListLengthError);
    std::vector<uint8_t> list(header.listLength);
    if (file.read(std::as_writable_bytes(std::span(list))) != int64_t(list.size()) ||
        announcementListChecksum(list) != header.listChecksum)
        return refuse(kAnnChecksumError);
    std::vector<AnnouncementPackEntry> entries;
    // Without this flag the entries stay empty, so a load that succeeds then removes all the
    // supplier's announcements in the sweep.
    if (header.flags & kAnnListPresent) {
        auto parsed = parseAnnouncementList(list, header.version);
        // A list that runs past its length is damaged: nothing of it is trusted.
        if (!parsed) return refuse(kAnnListLengthError);
        entries = std::move(*parsed);
    }

    // From here on the library changes. The supplier's announcements lose their ids, so
    // only those in this file's list find their audio and the others go in the sweep.
    const std::string& folder = load_.announcementsFolder;
    for (const std::string& r : supplierRecords(folder))
        if (annWefFileId(r) != 0) setAnnWefFileId(r, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const AnnouncementPackEntry& e = entries[i];
        // The name is used to make a path in the library folder. An entry skipped here leaves a
        // gap in the order numbers, which are gone over by renumberAnnouncementOrders after the
        // blocks.
        if (!isPlainPackName(e.name)) continue;
        const std::string record = libraryItemRecord(folder, e.name);
        writeEntry(record, e, int(i));
        if (e.flags1 & kAnnHasScript) writeItemScript(record, e.script);
    }
    // Taken after the list was written, so ids and lengths are those the blocks must match.
    for (const std::string& r : supplierRecords(folder))
        supplier_.push_back({r, uint32_t(annWefFileId(r)), uint32_t(annWefFileDur(r))});

    int result = decodeBlocks(file);
    // A failed or stopped decode must not reach the sweep, which deletes items for good. The
    // renumbering runs in every case, because the list has already changed the records.
    if (result == kPackLoaded) result = sweep();
    renumberAnnouncementOrders(folder);
    if (result == kPackFailed) {
        const std::string text = error_ + "; no announcement was removed";
        load_.progress.reportError(text);
        load_.host.systemLog("ERROR: " + text);
    }
    return result;
}

int AnnLoad::decodeBlocks(platform::File& file) {
    std::string wavPath;
    platform::File wav = platform::File::createTemporary(load_.announcementsFolder, "tmp", wavPath);
    if (!wav.isOpen()) {
        fail("Unable to make a temporary file in \"" + load_.announcementsFolder + "\"");
        return kPackFailed;
    }
    // Removes the temporary file on every way out of the function, stops and errors included. The
    // one file is used again for each block.
    struct RemoveFile {
        const std::string& path;
        ~RemoveFile() {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    } removeWav{wavPath};

    PieceReader in(file, load_.progress);
    int bad = 0;
    for (;;) {
        // Tested first because the end of the file is legal only between blocks; inside a header
        // or block the same end is an error.
        if (in.atEnd()) break;
        std::array<uint8_t, kAnnBlockHeaderBytes> headerBytes{};
        if (!in.read(headerBytes)) {
            if (in.stopped()) return kPackStopped;
            fail("File Read Error - the file ends inside an audio block");
            return kPackFailed;
        }
        const AnnouncementBlockHeader header = parseAnnouncementBlockHeader(headerBytes);
        bool good = false;
        if (!decodeBlock(in, header, wav, good)) {
            if (in.stopped()) return kPackStopped;
            if (error_.empty()) fail("File Read Error - the file ends inside an audio block");
            return kPackFailed;
        }
        if (!good) {
            // A damaged block does not end the load. The blocks after it are still imported, but
            // the result is kPackFailed and so nothing is swept.
            ++bad;
            continue;
        }
        importBlock(header, wavPath);
        if (stopped_) return kPackStopped;
    }
    if (bad > 0) {
        fail("Audio Error - " + std::to_string(bad) + " damaged audio block" +
             (bad == 1 ? "" : "s"));
        return kPackFailed;
    }
    return kPackLoaded;
}

bool AnnLoad::decodeBlock(PieceReader& in, const AnnouncementBlockHeader& header,
                          platform::File& wav, bool& good) {
    const int64_t n = header.samples;
    // A WAV file holds at most 4 GB: a longer block is decoded to find its end, not kept.
    const bool fits = 2 * n + 38 <= int64_t(std::numeric_limits<uint32_t>::max());
    // Without the truncation, a short block after a long one would keep the tail of the earlier
    // audio.
    bool written = fits && wav.truncate(0) && wav.seek(0);
    if (written) {
        std::array<std::byte, kWavPcmHeaderWithExtraSizeBytes> h{};
        writeWavPcm16Header(h, WavPcmHeaderForm::withExtraSize, kAnnouncementRate, 1,
                            uint32_t(2 * n));
        written = wav.write(h);
    }
    PredictiveBlockDecoder decoder(n, header.twelveBit);
    std::array<int16_t, kSampleBufferSamples> samples{};
    std::array<uint8_t, kSampleBufferSamples * 2> bytes{};
    size_t held = 0;
    // Samples are written low byte first, as WAV requires: -2 is 0xFFFE and becomes FE FF. When
    // `written` is false they are dropped, but the buffer is still emptied so that decoding can go
    // on.
    auto flush = [&] {
        if (written && held > 0) {
            for (size_t i = 0; i < held; ++i) {
                const auto s = uint16_t(samples[i]);
                bytes[2 * i] = uint8_t(s);
                bytes[2 * i + 1] = uint8_t(s >> 8);
            }
            written = wav.write(std::as_bytes(std::span(bytes).first(2 * held)));
        }
        held = 0;
    };
    // The block is decoded to its end even when nothing can be written, since that is how the
    // reader gets to the checksum and the next block's header.
    while (!decoder.done()) {
        std::span<const uint8_t> piece = in.available();
        if (piece.empty()) return false;
        const PredictiveBlockDecoder::Step step =
            decoder.decode(piece, std::span(samples).subspan(held));
        in.take(step.consumed);
        held += step.produced;
        // Flushing at exactly 4096 samples guarantees that the decoder has room for output on the
        // next turn.
        if (held == samples.size()) flush();
    }
    flush();
    std::array<uint8_t, 1> checksum{};
    if (!in.read(checksum)) return false;
    // The block then counts as damaged in decodeBlocks as well, but fail() keeps this first text,
    // so the user sees the write error.
    if (fits && !written) fail("Unable to write the temporary audio file");
    // The result true only says that the block was read to its end; `good` tells whether its audio
    // may be imported.
    good = written && checksum[0] == decoder.checksum();
    return true;
}

void AnnLoad::importBlock(const AnnouncementBlockHeader& header, const std::string& wavPath) {
    // Both the id and the sample count must agree. A block that matches no record is passed over
    // without an error.
    auto match = std::find_if(supplier_.begin(), supplier_.end(), [&](const SupplierItem& s) {
        return s.id == header.id && int64_t(s.samples) == header.samples;
    });
    if (match == supplier_.end()) return;
    const std::string& record = match->record;
    // The item is taken out of the playlist and the queue before the wait, which gives its audio a
    // chance to be closed within the 30 seconds.
    load_.host.removeFromPlaylist(record);
    load_.host.removeFromQueue(record);
    if (waitForAudioClose(record, load_, kImportWaitMs)) {
        stopped_ = true;
        return;
    }
    load_.progress.setStep(kLoadingWefStep);
    // A file another program keeps open past the wait keeps the old audio.
    if (itemAudioInUse(record)) return;
    // Only an item whose audio was really replaced is queued for processing.
    if (importItemAudio(record, wavPath, kAudioWav, load_.host.clock().now()))
        load_.host.queueForProcessing(record);
}

int AnnLoad::sweep() {
    for (std::string record : supplierRecords(load_.announcementsFolder)) {
        // An id other than 0 was written from this pack's list, so the announcement stays.
        if (annWefFileId(record) != 0) continue;
        ReleasedItem released;
        releaseItem(record, load_, &released);
        // A stop that arrives during the release puts this item back before ending. Items deleted
        // in earlier turns stay deleted.
        if (load_.progress.stopRequested()) {
            undoRelease(released, load_);
            return kPackStopped;
        }
        deleteItem(record);
    }
    return kPackLoaded;
}

} // namespace

std::string announcementOpenError(std::string_view path) {
    return "ERROR: Process(ProcessLoadWEFFile) Unable to open read file: \"" + std::string(path) +
           "\"";
}

std::string announcementVersionError() {
    return "File Version or Type Error. Please download the latest version of KAV from " +
           std::string(kPlayerDownloadPage) + ".";
}

// Each call makes its own AnnLoad, so no error or record list carries over from an earlier pack.
int loadAnnouncementPack(std::string_view path, const PackLoad& load) {
    return AnnLoad(path, load).run();
}

} // namespace kav
