/*
 * Serves an MP3 file through a 64 KB window that moves forward as bytes are consumed. bufferStart_
 * ties the window to the file, and the unread bytes lie between pos_ and end_; reading and the
 * header search both get their data through fill.
 */
#include "audio/mp3/Mp3ByteStream.h"

#include "audio/mp3/Mp3Header.h"

#include <algorithm>
#include <cstring>

namespace kav {
namespace {
constexpr size_t kBufferSize = 65536;
constexpr int kMaxSlide = 65535;
} // namespace

Mp3ByteStream::Mp3ByteStream(platform::File file) : file_(std::move(file)) {
    if (file_.isOpen()) size_ = std::max<int64_t>(0, file_.size());
    buffer_.resize(kBufferSize);
}

void Mp3ByteStream::seek(int64_t offset) {
    offset = std::max<int64_t>(0, offset);
    // A target inside the window, or right at its end, only moves pos_ and keeps the bytes already
    // read.
    if (offset >= bufferStart_ && offset <= bufferStart_ + int64_t(end_)) {
        pos_ = size_t(offset - bufferStart_);
        return;
    }
    bufferStart_ = offset;
    // The emptied window makes the next fill read at the new offset.
    pos_ = end_ = 0;
}

size_t Mp3ByteStream::fill(size_t n) {
    if (end_ - pos_ >= n || !file_.isOpen()) return end_ - pos_;
    // Move what is left to the front and read behind it.
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    bufferStart_ += int64_t(pos_);
    end_ -= pos_;
    pos_ = 0;
    while (end_ < n) {
        std::span<std::byte> room(reinterpret_cast<std::byte*>(buffer_.data() + end_),
                                  buffer_.size() - end_);
        int64_t got = file_.readAt(bufferStart_ + int64_t(end_), room);
        if (got <= 0) break;
        end_ += size_t(got);
    }
    return end_ - pos_;
}

int Mp3ByteStream::read(uint8_t* out, int n) {
    int done = 0;
    while (done < n) {
        // The request is capped at the buffer size, since fill can't hold more than that at once.
        size_t have = fill(std::min(size_t(n - done), kBufferSize));
        if (have == 0) break;
        size_t take = std::min(have, size_t(n - done));
        std::memcpy(out + done, buffer_.data() + pos_, take);
        pos_ += take;
        done += int(take);
    }
    return done;
}

bool Mp3ByteStream::findHeader(Mp3Header& header) {
    for (int slid = 0; slid <= kMaxSlide; ++slid) {
        // Most slides find their 4 bytes already buffered and touch no file.
        if (fill(4) < 4) return false;
        if (parseMp3Header(buffer_.data() + pos_, header)) {
            pos_ += 4;
            return true;
        }
        ++pos_;
    }
    return false;
}

} // namespace kav
