/*
 * Finds and edits keys directly in the file's text, without building a tree of sections. Lookups
 * scan line by line: findSection gives the range of a section's body, findKey searches that range,
 * and both return offsets that get, set and remove use to cut or splice the string. Because
 * nothing else is stored, untouched lines keep their exact bytes. The offsets, and the views that
 * get and entries return, hold only until the text is next changed or the object goes away.
 */
#include "core/IniFile.h"

#include "core/Text.h"
#include "platform/AtomicFile.h"

namespace kav {
namespace {

// The UTF-8 byte order mark. It is skipped when the first line is read, since a "[" behind it
// would otherwise not be seen as a header.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// One line of the text: [begin, end) is its content, [end, next) its line ending.
struct Line {
    size_t begin = 0;
    size_t end = 0;
    size_t next = 0;
};

// `pos` must be the start of a line; passing `next` back in walks the text. For "a=1\r\n" at 0,
// the line feed is at 4, so next is 5 and end steps back from 4 to 3 to leave out the "\r". A last
// line without a line feed ends at the end of the text.
Line lineAt(std::string_view text, size_t pos) {
    Line l;
    l.begin = pos == 0 && text.starts_with(kBom) ? kBom.size() : pos;
    size_t nl = text.find('\n', l.begin);
    l.next = nl == std::string_view::npos ? text.size() : nl + 1;
    l.end = nl == std::string_view::npos ? text.size() : nl;
    if (l.end > l.begin && text[l.end - 1] == '\r') --l.end;
    return l;
}

struct Parsed {
    enum class Kind { blank, section, key, other } kind = Kind::other;
    std::string_view name;
    // For "vol = 5 " at offset 0 this is 5, valueBegin is 6 and valueEnd is 7: set() writes from
    // here, while get() reads the trimmed range.
    size_t afterEquals = 0; // offset of the first character after "="
    size_t valueBegin = 0;
    size_t valueEnd = 0;
};

// Classifies one line; `line` must come from the same `text`, as the offsets are relative to it. A
// line starting with ";" or one without "=" stays `other`, so lookups pass over it.
Parsed parse(std::string_view text, const Line& line) {
    Parsed p;
    std::string_view content = text.substr(line.begin, line.end - line.begin);
    std::string_view t = trim(content);
    if (t.empty()) {
        p.kind = Parsed::Kind::blank;
    } else if (t.front() == '[') {
        p.kind = Parsed::Kind::section;
        std::string_view inner = t.substr(1);
        // Text after "]" is ignored, and a header without "]" takes the rest of the line as its
        // name.
        p.name = trim(inner.substr(0, inner.find(']')));
    } else if (t.front() != ';') {
        // The first "=" splits the line, so a value may hold more of them: "a=b=c" is key "a" with
        // value "b=c".
        size_t eq = content.find('=');
        if (eq != std::string_view::npos) {
            p.kind = Parsed::Kind::key;
            p.name = trim(content.substr(0, eq));
            std::string_view rawValue = content.substr(eq + 1);
            std::string_view value = trim(rawValue);
            p.afterEquals = line.begin + eq + 1;
            // An empty value is placed right after "=", because trimming blanks leaves its view at
            // the end of the line. Otherwise the pointer difference is valid since both views look
            // into the same buffer.
            p.valueBegin = value.empty() ? p.afterEquals : size_t(value.data() - text.data());
            p.valueEnd = p.valueBegin + value.size();
        }
    }
    return p;
}

} // namespace

struct IniFile::SectionSpan {
    size_t bodyBegin = 0;   // first line after the header
    size_t bodyEnd = 0;     // start of the next section header, or the end of the text
    size_t afterLastKey = 0; // after the last non-blank line of the body
};

// findKey fills this by position, so the order of the fields matters.
struct IniFile::KeyLine {
    size_t lineBegin = 0;
    size_t lineEnd = 0; // end of the content, before the line ending
    size_t next = 0;
    size_t afterEquals = 0;
    size_t valueBegin = 0;
    size_t valueEnd = 0;
};

// Keeps missing and failed apart: both may look empty to a reader, but a writer may create a
// missing file and must not replace one it could not read.
IniFile IniFile::load(std::string_view path) {
    IniFile f;
    switch (platform::readWholeFile(path, f.text_)) {
    case platform::ReadStatus::ok: f.status_ = Status::ok; break;
    case platform::ReadStatus::missing: f.status_ = Status::missing; break;
    case platform::ReadStatus::failed: f.status_ = Status::failed; break;
    }
    return f;
}

bool IniFile::validSection(std::string_view section) {
    section = trim(section);
    // A "]" inside the name would end it early on reading: "a]b" would come back as "a".
    return !section.empty() && !hasLineBreak(section) && section.find(']') == std::string_view::npos;
}

bool IniFile::validKey(std::string_view key) {
    key = trim(key);
    // A key that starts with "[" or ";" would be read back as a header or a comment, and one
    // holding "=" would be split there.
    return !key.empty() && !hasLineBreak(key) && key.find('=') == std::string_view::npos &&
           key.front() != '[' && key.front() != ';';
}

bool IniFile::validValue(std::string_view value) { return !hasLineBreak(value); }

// For "[a]\nx=1\n\n[b]\n" and section "a", bodyBegin is 4, afterLastKey is 8 and bodyEnd is 9. A
// new key thus goes in at 8, above the blank line that separates the sections.
std::optional<IniFile::SectionSpan> IniFile::findSection(std::string_view section) const {
    section = trim(section);
    std::string_view text = text_;
    size_t pos = 0;
    bool found = false;
    SectionSpan span;
    while (pos < text.size()) {
        Line line = lineAt(text, pos);
        pos = line.next;
        // Only header lines need a full look.
        std::string_view t = trim(text.substr(line.begin, line.end - line.begin));
        bool header = !t.empty() && t.front() == '[';
        if (found) {
            // Any header ends the body, even one repeating the same name, so keys under a second
            // "[a]" are not found.
            if (header) {
                span.bodyEnd = line.begin;
                return span;
            }
            // Comments and unknown lines count too, so a new key lands below them.
            if (!t.empty()) span.afterLastKey = line.next;
        } else if (header && equalsNoCase(parse(text, line).name, section)) {
            found = true;
            // With no body lines yet, a new key goes straight after the header.
            span.bodyBegin = span.afterLastKey = line.next;
        }
    }
    if (!found) return std::nullopt;
    // The last section has no header after it and runs to the end of the text.
    span.bodyEnd = text.size();
    return span;
}

std::optional<IniFile::KeyLine> IniFile::findKey(const SectionSpan& span,
                                                 std::string_view key) const {
    key = trim(key);
    std::string_view text = text_;
    for (size_t pos = span.bodyBegin; pos < span.bodyEnd;) {
        Line line = lineAt(text, pos);
        Parsed p = parse(text, line);
        if (p.kind == Parsed::Kind::key && equalsNoCase(p.name, key))
            return KeyLine{line.begin, line.end, line.next, p.afterEquals, p.valueBegin,
                           p.valueEnd};
        pos = line.next;
    }
    return std::nullopt;
}

std::string_view IniFile::lineEnding() const {
    size_t nl = text_.find('\n');
    // Without a line feed there is no style to follow, so CRLF is used. Otherwise the first line
    // decides, even in a file with mixed endings.
    if (nl == std::string::npos) return "\r\n";
    return nl > 0 && text_[nl - 1] == '\r' ? "\r\n" : "\n";
}

// What must go before a new line inserted at `at`: nothing after a line ending, "\n" to
// complete a last line that ends in a bare "\r" (read as its ending), else a line ending.
std::string IniFile::endingNeededAt(size_t at, std::string_view eol) const {
    if (at == 0 || text_[at - 1] == '\n') return {};
    if (text_[at - 1] == '\r') return "\n";
    return std::string(eol);
}

std::optional<std::string_view> IniFile::get(std::string_view section,
                                             std::string_view key) const {
    auto span = findSection(section);
    if (!span) return std::nullopt;
    auto line = findKey(*span, key);
    if (!line) return std::nullopt;
    return std::string_view(text_).substr(line->valueBegin, line->valueEnd - line->valueBegin);
}

std::vector<IniFile::KeyValue> IniFile::entries(std::string_view section) const {
    std::vector<KeyValue> out;
    auto span = findSection(section);
    if (!span) return out;
    std::string_view text = text_;
    for (size_t pos = span->bodyBegin; pos < span->bodyEnd;) {
        Line line = lineAt(text, pos);
        Parsed p = parse(text, line);
        if (p.kind == Parsed::Kind::key)
            out.push_back({p.name, text.substr(p.valueBegin, p.valueEnd - p.valueBegin)});
        pos = line.next;
    }
    return out;
}

// Tries three cases in turn: replace the value of an existing key, insert a key into an existing
// section, or append a new section. The checks come first so that a refused call leaves the text
// as it was.
bool IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    if (!validSection(section) || !validKey(key) || !validValue(value)) return false;
    section = trim(section);
    key = trim(key);
    std::string eol(lineEnding());
    auto span = findSection(section);
    if (span) {
        if (auto line = findKey(*span, key)) {
            // Replaces everything after "=" up to the line ending, including blanks around the old
            // value: "vol = 5 " set to 7 becomes "vol =7".
            text_.replace(line->afterEquals, line->lineEnd - line->afterEquals, value);
            return true;
        }
        size_t at = span->afterLastKey;
        // Needed when the section's last line has no ending: adding x=1 to a text of just "[a]"
        // gives "[a]\r\nx=1\r\n" and not "[a]x=1".
        std::string add = endingNeededAt(at, eol);
        add.append(key).append("=").append(value).append(eol);
        text_.insert(at, add);
        return true;
    }
    // Completes the last line before the blank-line test. For "[a]\nx=1", adding y=2 to section
    // "b" first appends "\n", then "\n[b]\ny=2\n", which leaves one blank line between the
    // sections.
    text_ += endingNeededAt(text_.size(), eol);
    // A blank line between sections, unless the file is empty or already ends with one.
    std::string_view body = std::string_view(text_).substr(
        text_.starts_with(kBom) ? kBom.size() : 0);
    bool endsBlank = body.empty() || body.ends_with("\n\n") || body.ends_with("\n\r\n") ||
                     body == "\n" || body == "\r\n";
    std::string add = endsBlank ? std::string() : std::string(eol);
    add.append("[").append(section).append("]").append(eol);
    add.append(key).append("=").append(value).append(eol);
    text_ += add;
    return true;
}

bool IniFile::remove(std::string_view section, std::string_view key) {
    auto span = findSection(section);
    if (!span) return false;
    auto line = findKey(*span, key);
    if (!line) return false;
    // Erases the line with its ending, so no blank line stays behind. One call removes one line,
    // the first match.
    text_.erase(line->lineBegin, line->next - line->lineBegin);
    return true;
}

} // namespace kav
