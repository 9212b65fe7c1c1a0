/*
 * Builds the text of a desktop entry in memory. Exec arguments pass two layers: quotedArgument()
 * makes each one a word, then stringValue() escapes the joined line as it does the other values. A
 * reader undoes the layers in reverse, so their order matters.
 */
#include "system/DesktopEntry.h"

#include <string_view>

namespace kav {
namespace {

// A string value of the file: backslash and line breaks escaped.
std::string stringValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

// An empty argument needs quotes, or it would vanish between the separating spaces.
bool needsQuotes(std::string_view arg) {
    if (arg.empty()) return true;
    for (char c : arg) {
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`=").find(c) != std::string_view::npos)
            return true;
    }
    return false;
}

std::string quotedArgument(std::string_view arg) {
    std::string out;
    const bool quote = needsQuotes(arg);
    if (quote) out += '"';
    for (char c : arg) {
        // Inside quotes only these four need a backslash; the quotes alone cover the rest.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        // Doubled with or without quotes: 50% becomes 50%% and stays unquoted.
        if (c == '%') out += '%';
        out += c;
    }
    if (quote) out += '"';
    return out;
}

} // namespace

std::string desktopExec(std::span<const std::string> argv) {
    std::string out;
    for (const std::string& a : argv) {
        // Even an empty argument yields two quote characters, so out is empty only before the
        // first.
        if (!out.empty()) out += ' ';
        out += quotedArgument(a);
    }
    return out;
}

// One backslash in an argument ends up as four: quoting doubles it, then stringValue() doubles
// both.
std::string desktopEntryText(const DesktopEntry& entry) {
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + stringValue(entry.name) + "\n";
    if (!entry.comment.empty()) text += "Comment=" + stringValue(entry.comment) + "\n";
    // The quoting of Exec is applied first, then the string escaping of every value.
    text += "Exec=" + stringValue(desktopExec(entry.exec)) + "\n";
    if (!entry.icon.empty()) text += "Icon=" + stringValue(entry.icon) + "\n";
    text += "Terminal=false\nCategories=AudioVideo;Audio;Player;\n";
    if (!entry.mimeTypes.empty()) {
        text += "MimeType=";
        for (const std::string& m : entry.mimeTypes) text += stringValue(m) + ";";
        text += "\n";
    }
    if (entry.hidden) text += "NoDisplay=true\n";
    return text;
}

} // namespace kav
