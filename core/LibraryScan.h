#pragma once
// Enumerates the records ("*.raf", the extension in any case) of a library folder in the
// order the file system returns them. There is no index and no sorting: every tie that goes
// to "the first candidate" in the scheduler and music selection refers to this order.
//
//     for (const std::string& record : LibraryScan(folder)) ...
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

namespace kav {

class LibraryScan {
public:
    // A folder that cannot be read yields nothing.
    explicit LibraryScan(std::string_view folder);

    // The next record's full path; false at the end.
    bool next(std::string& recordPath);

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        iterator() = default;
        reference operator*() const { return current_; }
        pointer operator->() const { return &current_; }
        iterator& operator++() {
            advance();
            return *this;
        }
        void operator++(int) { advance(); }
        friend bool operator==(const iterator& a, const iterator& b) {
            return a.scan_ == b.scan_;
        }

    private:
        friend class LibraryScan;
        explicit iterator(LibraryScan* scan) : scan_(scan) { advance(); }
        void advance() {
            if (scan_ && !scan_->next(current_)) scan_ = nullptr;
        }
        LibraryScan* scan_ = nullptr;
        std::string current_;
    };

    // One pass: begin() continues where next() left off.
    iterator begin() { return iterator(this); }
    iterator end() { return iterator(); }

private:
    std::filesystem::directory_iterator it_;
};

// True when the file name ends in ".raf" (in any case) and has a name before it.
bool isRecordFileName(std::string_view fileName);

} // namespace kav
