#pragma once
// Buffered reading of an MP3 file: the header search slides one byte at a time, which
// must not cost a system call per byte.
#include "platform/File.h"

#include <cstdint>
#include <vector>

namespace kav {

struct Mp3Header;

class Mp3ByteStream {
public:
    explicit Mp3ByteStream(platform::File file);

    bool isOpen() const { return file_.isOpen(); }
    int64_t size() const { return size_; }
    // Offset of the next byte to be consumed.
    int64_t tell() const { return bufferStart_ + int64_t(pos_); }
    void seek(int64_t offset);
    void skip(int64_t bytes) { seek(tell() + bytes); }
    // Consumes up to n bytes; returns how many there were (fewer only at the end).
    int read(uint8_t* out, int n);
    // From the current offset, looks for 4 bytes that form an acceptable header, sliding
    // one byte at a time over at most 65535 bytes; on success the offset is past them.
    bool findHeader(Mp3Header& header);

private:
    // Makes at least n bytes available at pos_ unless the file ends first.
    size_t fill(size_t n);

    platform::File file_;
    int64_t size_ = 0;
    std::vector<uint8_t> buffer_;
    int64_t bufferStart_ = 0; // file offset of buffer_[0]
    size_t pos_ = 0;
    size_t end_ = 0;
};

} // namespace kav
