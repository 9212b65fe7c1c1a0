#pragma once
// The text of one INI file and the edits the accessors make to it. Sections and keys
// compare case-insensitively (ASCII). Lookups use the first section of a name and the
// first key of a name in it. Edits touch only the line they change: comments, unknown
// lines, spacing and each line's ending stay as they were; new lines take the file's
// line ending (CRLF for a new file).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class IniFile {
public:
    enum class Status { ok, missing, failed };

    IniFile() = default;
    explicit IniFile(std::string text) : text_(std::move(text)) {}

    // One open and one read of the whole file. A missing file is an empty one.
    static IniFile load(std::string_view path);

    Status status() const { return status_; }
    const std::string& text() const { return text_; }

    // The value of a key, spaces and tabs around it removed.
    std::optional<std::string_view> get(std::string_view section, std::string_view key) const;

    // The keys of the first section of that name with their values (as get() gives them),
    // in file order. A name that appears twice is listed twice; get() finds the first.
    struct KeyValue {
        std::string_view key;
        std::string_view value;
    };
    std::vector<KeyValue> entries(std::string_view section) const;

    // Sets a key, adding the section or the key when missing. False (and nothing changed)
    // for a name that cannot be written back and read again: empty, holding a line break,
    // "]" in a section or "=" in a key; or a value holding a line break.
    bool set(std::string_view section, std::string_view key, std::string_view value);

    // Removes a key; true when a line was removed.
    bool remove(std::string_view section, std::string_view key);

    static bool validSection(std::string_view section);
    static bool validKey(std::string_view key);
    static bool validValue(std::string_view value);

private:
    struct KeyLine;
    struct SectionSpan;
    std::optional<SectionSpan> findSection(std::string_view section) const;
    std::optional<KeyLine> findKey(const SectionSpan& span, std::string_view key) const;
    std::string_view lineEnding() const;
    std::string endingNeededAt(size_t at, std::string_view eol) const;

    std::string text_;
    Status status_ = Status::ok;
};

} // namespace kav
