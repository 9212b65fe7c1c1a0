/*
 * Feeds literal INI texts to an IniFile and checks what get() and entries() read, and which bytes
 * text() returns after set() and remove(). Nothing here touches the disk: the whole state is the
 * text held by the object. Edited texts are compared byte for byte, so line endings, blank lines
 * and odd lines count as much as values. A table of before and after texts covers the edits, and
 * the last test checks that keys survive many edits of one object.
 */
#include "core/IniFile.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(IniFile, SectionsAndKeysIgnoreCaseAndSurroundingSpace) {
    IniFile f("; note\r\n[Settings]\r\n  AutoStart = true  \r\n[other]\r\nautostart=false\r\n");
    EXPECT_EQ(f.get("settings", "autostart"), "true");
    EXPECT_EQ(f.get("SETTINGS", "AUTOSTART"), "true");
    EXPECT_EQ(f.get("OTHER", "autostart"), "false");
    EXPECT_FALSE(f.get("settings", "note"));
    EXPECT_FALSE(f.get("none", "autostart"));
}

TEST(IniFile, FirstSectionAndFirstKeyOfANameWin) {
    IniFile f("[a]\nk=1\nk=2\n[A]\nk=3\nj=4\n");
    EXPECT_EQ(f.get("a", "k"), "1");
    // j stands only under the second [A]. Sections of one name are not merged, so a lookup that
    // misses in the first does not go on to the next.
    EXPECT_FALSE(f.get("a", "j"));
    ASSERT_TRUE(f.set("a", "k", "9"));
    // set() must change the very line get() reads; otherwise the new value would be stored but not
    // seen.
    EXPECT_EQ(f.text(), "[a]\nk=9\nk=2\n[A]\nk=3\nj=4\n");
}

TEST(IniFile, KeysBeforeAnySectionAndOddLinesAreIgnoredButKept) {
    IniFile f("\xEF\xBB\xBFk=0\r\ngarbage line\r\n[s]\r\n;k=1\r\nno equals\r\n=x\r\nk=2");
    EXPECT_EQ(f.get("s", "k"), "2");
    ASSERT_TRUE(f.set("s", "n", "3"));
    // The last line, k=2, had no ending, so it gets CRLF before n=3 is added; without it the two
    // would run together as k=2n=3.
    EXPECT_EQ(f.text(),
              "\xEF\xBB\xBFk=0\r\ngarbage line\r\n[s]\r\n;k=1\r\nno equals\r\n=x\r\nk=2\r\nn=3\r\n");
    // Here the byte order mark stands right before the header and must not hide the section.
    IniFile bom("\xEF\xBB\xBF[s]\nk=1\n");
    EXPECT_EQ(bom.get("s", "k"), "1");
}

TEST(IniFile, EntriesListTheKeysOfTheFirstSectionAsGetReadsThem) {
    IniFile f("[x]\r\nq=0\r\n[S]\r\n ; c=1\r\n  B = two  \r\nodd\r\na=\r\nb=3\r\n[s]\r\nc=4\r\n");
    auto e = f.entries("s");
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].key, "B");
    EXPECT_EQ(e[0].value, "two");
    EXPECT_EQ(e[1].key, "a");
    EXPECT_EQ(e[1].value, "");
    EXPECT_EQ(e[2].key, "b"); // listed again; get() takes the first
    EXPECT_EQ(f.get("s", e[2].key), "two");
    EXPECT_TRUE(f.entries("none").empty());
    EXPECT_TRUE(IniFile("[s]").entries("s").empty());
}

// Edits of a text, and the text they must leave.
struct EditCase {
    const char* name;
    const char* before;
    // The table's lambdas drop the result of set() and remove(), so a case is judged by its text
    // alone.
    std::function<void(IniFile&)> edit;
    const char* after;
};

TEST(IniFile, EditsKeepEveryOtherByteAndTheFileLineEnding) {
    // Added lines take the ending the file already uses: "[s]\nk=1" gains \n, while an empty text
    // or a lone "[s]" gains CRLF.
    const EditCase cases[] = {
        {"new file is CRLF", "", [](IniFile& f) { f.set("s", "k", "v"); }, "[s]\r\nk=v\r\n"},
        {"LF file stays LF", "[s]\nk=1\n", [](IniFile& f) { f.set("s", "j", "2"); },
         "[s]\nk=1\nj=2\n"},
        {"mixed endings kept line by line", "[s]\nk=1\r\n\r\n[t]\nx=1\n",
         [](IniFile& f) { f.set("s", "k", "22"); }, "[s]\nk=22\r\n\r\n[t]\nx=1\n"},
        {"new key goes after the section's last line, before blank lines",
         "[s]\r\nk=1\r\n\r\n[t]\r\n", [](IniFile& f) { f.set("S", "j", "2"); },
         "[s]\r\nk=1\r\nj=2\r\n\r\n[t]\r\n"},
        {"unterminated last line gets an ending first", "[s]\r\nk=1",
         [](IniFile& f) { f.set("s", "j", "2"); }, "[s]\r\nk=1\r\nj=2\r\n"},
        {"new section after a blank line", "[s]\r\nk=1\r\n",
         [](IniFile& f) { f.set("t", "j", "2"); }, "[s]\r\nk=1\r\n\r\n[t]\r\nj=2\r\n"},
        {"new section after unterminated line", "[s]\nk=1",
         [](IniFile& f) { f.set("t", "j", "2"); }, "[s]\nk=1\n\n[t]\nj=2\n"},
        {"existing spelling of key kept, spaces after = dropped", "[s]\r\nKey = old  \r\n",
         [](IniFile& f) { f.set("s", "key", "new"); }, "[s]\r\nKey =new\r\n"},
        {"empty value set", "[s]\r\nk=1\r\n", [](IniFile& f) { f.set("s", "k", ""); },
         "[s]\r\nk=\r\n"},
        {"last line ending in a bare CR is completed, its value kept", "[s]\r\nk=1\r",
         [](IniFile& f) { f.set("t", "j", "2"); }, "[s]\r\nk=1\r\n\r\n[t]\r\nj=2\r\n"},
        {"section header as last line", "[s]", [](IniFile& f) { f.set("s", "k", "1"); },
         "[s]\r\nk=1\r\n"},
        {"remove keeps the rest", "; c\r\n[s]\r\nk=1\r\nj=2\r\n",
         [](IniFile& f) { f.remove("s", "K"); }, "; c\r\n[s]\r\nj=2\r\n"},
        {"remove of missing key changes nothing", "[s]\nj=2\n",
         [](IniFile& f) { f.remove("s", "k"); }, "[s]\nj=2\n"},
    };
    for (const EditCase& c : cases) {
        IniFile f(c.before);
        c.edit(f);
        EXPECT_EQ(f.text(), c.after) << c.name;
    }
}

TEST(IniFile, ValuesReadBackAfterEveryEdit) {
    IniFile f;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(f.set(i % 2 ? "odd" : "even", "key" + std::to_string(i), std::to_string(i)));
    }
    // Another spelling of both names must replace key4 in [even], not add a second line.
    ASSERT_TRUE(f.set("EVEN", "KEY4", "four"));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(f.get(i % 2 ? "Odd" : "Even", "key" + std::to_string(i)),
                  i == 4 ? "four" : std::to_string(i));
    }
}

} // namespace
} // namespace kav
