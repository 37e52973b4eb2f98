// The installer's text helpers: decoding, line splitting, the file list's
// order and the checks of a folder.
#include "installer/core/Text.h"
#include "InstallerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using installer::decodeText;
using Lines = std::vector<std::u16string>;

// Text that is not UTF-8 is in the system's code page: on Windows 1252 here
// (the Windows test command sets a locale of that code page), on Linux its
// bytes are carried as U+DC00 plus each byte.
TEST(DecodeText, Utf8WhenWellFormedOtherwiseTheSystemCodePage) {
    // Every Windows expectation below assumes that bytes which are not UTF-8 are read in code page
    // 1252. So the test stops at once in another locale instead of failing case by case.
    ASSERT_TRUE(installertest::systemCodePageIs1252())
        << "the test command sets a locale of code page 1252";
    // Each case holds the expected text for both platforms, and the _WIN32 branch below compares
    // only one of them.
    struct Case {
        std::string bytes;
        std::u16string windows; // code page 1252
        std::u16string linux;
    };
    // In the Linux column each byte that cannot be read as UTF-8 becomes 0xDC00 plus that byte, so
    // "M\xFAsica" gives 0xDCFA in the place of 0xFA.
    const Case cases[] = {
        {"plain", u"plain", u"plain"},
        {"\xC3\xBA \xCE\xA9 \xE4\xB8\xAD", u"\u00FA \u03A9 \u4E2D", u"\u00FA \u03A9 \u4E2D"},
        {"\xF0\x9D\x84\x9E", u"\U0001D11E", u"\U0001D11E"}, // a surrogate pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::u16string(u"a\0b", 3)},
        {"M\xFAsica", u"M\u00FAsica", u"M\xDCFAsica"}, // a single 8-bit byte
        {"\x80 \x96 \x92 \x93 \x94", u"\u20AC \u2013 \u2019 \u201C \u201D",
         u"\xDC80 \xDC96 \xDC92 \xDC93 \xDC94"},
        {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D", // unused in 1252
         u"\xDC81\xDC8D\xDC8F\xDC90\xDC9D"},
        // Once one byte is not UTF-8, the whole text is in the code page.
        {"\xC3\xA9t\xE9", u"\u00C3\u00A9t\u00E9", u"\u00E9t\xDCE9"},
        {"ok\xF0\x9F\x98", u"ok\u00F0\u0178\u02DC", u"ok\xDCF0\xDC9F\xDC98"}, // cut short
        {"\xC0\xAF", u"\u00C0\u00AF", u"\xDCC0\xDCAF"},                       // overlong
        {"\xED\xA0\x80", u"\u00ED\u00A0\u20AC", u"\xDCED\xDCA0\xDC80"}, // an encoded surrogate
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        // On Windows each byte maps to one code unit: 0x80 becomes U+20AC, and the five bytes that
        // 1252 leaves unused come through as the same value, e.g. 0x81 as U+0081.
        EXPECT_EQ(decodeText(c.bytes), c.windows) << c.bytes;
#else
        // On Linux a text mixing good and bad UTF-8 keeps its good sequences: "\xC3\xA9t\xE9"
        // becomes U+00E9, 't', 0xDCE9, where Windows reads all four bytes in code page 1252.
        EXPECT_EQ(decodeText(c.bytes), c.linux) << c.bytes;
#endif
    }
}

// A whole file: a byte order mark says UTF-16 or UTF-8; without one, as decodeText.
TEST(DecodeTextFile, ByteOrderMarksSayUtf16OrUtf8) {
    // Each case carries a name because its bytes hold NULs and marks that a failure message would
    // show poorly.
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::u16string> text; // none: not text of its encoding
    };
    // The mark sets the byte order, so "\xA9\x03" after FF FE and "\x03\xA9" after FE FF both give
    // U+03A9. An odd byte count or a surrogate without its partner gives nullopt, and a mark alone
    // gives an empty text.
    const Case cases[] = {
        {"Utf16LittleEndian",
         std::string("\xFF\xFE"
                     "7\0\r\0\n\0\xA9\x03",
                     10),
         u"7\r\n\u03A9"},
        {"Utf16BigEndian",
         std::string("\xFE\xFF\0"
                     "7\0\r\0\n\x03\xA9",
                     10),
         u"7\r\n\u03A9"},
        {"Utf16Pair", std::string("\xFF\xFE\x34\xD8\x1E\xDD", 6), u"\U0001D11E"},
        {"Utf16Zero",
         std::string("\xFF\xFE"
                     "a\0\0\0",
                     6),
         std::u16string(u"a\0", 2)},
        {"Utf16MarkOnly", "\xFF\xFE", u""},
        {"Utf16OddLength",
         std::string("\xFF\xFE"
                     "7\0\r",
                     5),
         std::nullopt},
        {"Utf16LoneHighSurrogate",
         std::string("\xFF\xFE\x34\xD8"
                     "a\0",
                     6),
         std::nullopt},
        {"Utf16HighSurrogateAtTheEnd", "\xFF\xFE\x34\xD8", std::nullopt},
        {"Utf16LoneLowSurrogate", "\xFE\xFF\xDD\x1E", std::nullopt},
        {"Utf8",
         "\xEF\xBB\xBF"
         "7\xC3\xA9",
         u"7\u00E9"},
        {"Utf8MarkThenIllFormed",
         "\xEF\xBB\xBF"
         "7\xE9",
         std::nullopt},
        {"Utf8WithoutMark", "7\xC3\xA9", u"7\u00E9"},
        {"Utf16WithoutMarkIsNot", std::string("7\0", 2), std::u16string(u"7\0", 2)},
    };
    // Without a mark the bytes go the way of decodeText, so "7\0" stays two code units rather than
    // one UTF-16 character. After a UTF-8 mark, ill-formed bytes give nullopt instead of the code
    // page.
    for (const Case& c : cases)
        EXPECT_EQ(installer::decodeTextFile(c.bytes), c.text) << c.name;
}

TEST(ToUtf8, PairsBecomeOneCharacterAndLoneSurrogatesTheReplacement) {
    // U+1D11E arrives as a surrogate pair and must come out as the four bytes F0 9D 84 9E, not two
    // three-byte halves.
    EXPECT_EQ(installer::toUtf8(u"a\u00FA\u4E2D\U0001D11E"),
              "a\xC3\xBA\xE4\xB8\xAD\xF0\x9D\x84\x9E");
    // A lone high or low surrogate becomes EF BF BD, the UTF-8 of U+FFFD, and the character after
    // it is kept.
    EXPECT_EQ(installer::toUtf8(std::u16string(1, char16_t(0xD834)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(installer::toUtf8(std::u16string(1, char16_t(0xDD1E))), "\xEF\xBF\xBD");
}

TEST(SplitLines, EndsLinesAtCrLfLfOrCr) {
    struct Case {
        std::u16string text;
        Lines lines;
    };
    // CR LF is one break only in that order, and a final break adds no empty line. So "a\r\n" is
    // one line, "\r\n\r\n" is two empty ones, and "a\r\r\nb" is a lone CR, then CR LF, leaving an
    // empty middle line.
    const Case cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\n", {u"a"}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\nb\rc\r\nd", {u"a", u"b", u"c", u"d"}},
        {u"a\n\rb", {u"a", u"", u"b"}}, // LF CR is two breaks
        {u"\r\n\r\n", {u"", u""}},
        {u"a\r\r\nb", {u"a", u"", u"b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(installer::splitLines(c.text), c.lines) << installer::toUtf8(c.text);
}

TEST(LessIgnoringCase, OrdersWithoutRegardToCaseThenByCodeUnit) {
    Lines names{u"b.sem",         u"B.ini", u"a",  u"A", u"\u00E9t\u00E9",
                u"\u00C9T\u00C9", u"Z",     u"_x", u"ab"};
    std::sort(names.begin(), names.end(), installer::lessIgnoringCase);
    // "_x" sorts before "A", so letters compare as lowercase: 0x5F lies below 'a' (0x61) but above
    // 'A' (0x41). "B.ini" precedes "b.sem" because after folding '.i' < '.s', and names equal once
    // folded, such as "A" and "a", fall back to code units with uppercase first.
    EXPECT_EQ(names, (Lines{u"_x", u"A", u"a", u"ab", u"B.ini", u"b.sem", u"Z", u"\u00C9T\u00C9",
                            u"\u00E9t\u00E9"}));
    // std::sort needs a strict weak order, so equal names must compare false.
    EXPECT_FALSE(installer::lessIgnoringCase(u"a", u"a"));
}

TEST(Trimmed, DropsSpacesAndTabsAtEitherEnd) {
    struct Case {
        std::u16string text, trimmed;
    };
    // Spaces inside a path stay, as in "/a b/c".
    const Case cases[] = {
        {u"", u""},
        {u" \t ", u""},
        {u" x", u"x"},
        {u"C:\\inst\\F3 ", u"C:\\inst\\F3"},
        {u"  C:\\inst\\F3", u"C:\\inst\\F3"},
        {u"\t/a b/c \t ", u"/a b/c"},
        {u"a\u00A0", u"a\u00A0"}, // only spaces and tabs
        {u"a\r", u"a\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(installer::trimmed(c.text), c.trimmed) << installer::toUtf8(c.text);
}

TEST(HasControlCharacter, C0DeleteAndC1) {
    // The character under test sits between 'a' and 'b', so it is checked inside a text and not
    // only at an end.
    const auto around = [](char16_t c) {
        std::u16string text = u"a.b";
        text[1] = c;
        return text;
    };
    // The refused set touches both edges of each range: 0x00 to 0x1F, 0x7F, and 0x80 to 0x9F, with
    // tab, LF and 0x85 among them.
    const char16_t refused[] = {0x00, 0x01, 0x09, 0x0A, 0x1F, 0x7F, 0x80, 0x85, 0x9F};
    for (const char16_t c : refused)
        EXPECT_TRUE(installer::hasControlCharacter(around(c))) << int(c);
    // Not control characters: the first printable ones around them, and (on
    // Linux) the bytes carried from names that are not UTF-8.
    const char16_t taken[] = {0x20, 0x7E, 0xA0, 0x20AC, 0xDC80, 0xDC85, 0xDC9F, 0xDCFF};
    for (const char16_t c : taken)
        EXPECT_FALSE(installer::hasControlCharacter(around(c))) << int(c);
}

TEST(IsFullPath, WindowsDrivesAndShares) {
    struct Case {
        std::u16string text;
        bool full;
    };
    const Case cases[] = {
        {u"C:\\Program Files\\VSTPlugins", true},
        {u"z:\\", true},
        {u"D:/plugins", true},
        {u"\\\\server\\share", true},
        {u"\\\\server\\share\\plugins", true},
        {u"//server/share/plugins", true},
        {u"relplug", false},
        {u"\\plugins", false},
        {u"/plugins", false},
        {u"C:plugins", false},
        {u"C:", false},
        {u"1:\\plugins", false},
        {u"\u00C9:\\plugins", false},
        {u"\\\\server", false},
        {u"\\\\server\\", false},
        {u"\\\\\\share", false},
        {u"\\\\.\\C:\\plugins", false},
        {u"\\\\?\\C:\\plugins", false},
        {u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(installer::isFullWindowsPath(c.text), c.full) << installer::toUtf8(c.text);
}

TEST(IsFullPath, PosixFromTheRoot) {
    struct Case {
        std::u16string text;
        bool full;
    };
    // Any text that starts with "/" is full, "//server/share" included. "~" is not expanded, and a
    // drive path does not count here.
    const Case cases[] = {
        {u"/", true},
        {u"/usr/lib/vst", true},
        {u"//server/share", true},
        {u"relplug", false},
        {u"./plugins", false},
        {u"~/plugins", false},
        {u"C:\\Program Files\\VSTPlugins", false},
        {u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(installer::isFullPosixPath(c.text), c.full) << installer::toUtf8(c.text);
#ifdef _WIN32
    EXPECT_TRUE(installer::isFullPath(u"C:\\plugins"));
    EXPECT_FALSE(installer::isFullPath(u"/plugins"));
#else
    EXPECT_TRUE(installer::isFullPath(u"/plugins"));
    EXPECT_FALSE(installer::isFullPath(u"C:\\plugins"));
#endif
}

} // namespace
