/*
 * Converts and checks text for the installer. Input bytes become UTF-16: a byte order mark picks
 * UTF-16 or UTF-8, otherwise well-formed UTF-8 is tried before the system code page. Output
 * becomes UTF-8. The data file is split into lines, the file list is ordered case-insensitively,
 * and full paths are recognised for the build's platform.
 */
#include "Text.h"

#include "platform/Utf8.h"

#include <algorithm>

namespace installer {
namespace {

// Lowers ASCII A to Z and the Latin-1 capitals U+00C0 to U+00DE by adding 0x20, except U+00D7. For
// example U+00C9 becomes U+00E9.
char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 0x20);
    return c;
}

// UTF-16 in the byte order given; none for an odd number of bytes or a
// surrogate that is not half of a pair.
std::optional<std::u16string> decodeUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const unsigned first = static_cast<unsigned char>(bytes[i]);
        const unsigned second = static_cast<unsigned char>(bytes[i + 1]);
        // Each pair of bytes makes one code unit. Little-endian 0x41 0x00 gives 0x0041.
        text += char16_t(bigEndian ? first << 8 | second : second << 8 | first);
    }
    // Pairing is checked only once the whole text is built, because a surrogate's partner lies in
    // the next unit.
    if (!platform::isWellFormedUtf16(text))
        return std::nullopt;
    return text;
}

bool isSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

} // namespace

std::string toUtf8(std::u16string_view text) {
    return platform::wideToUtf8Portable(text);
}

std::optional<std::u16string> decodeText(std::string_view bytes) {
    if (platform::isWellFormedUtf8(bytes))
        return platform::utf8ToWide(bytes);
    return platform::systemCodePageToWide(bytes);
}

std::optional<std::u16string> decodeTextFile(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return decodeUtf16(bytes.substr(2), false);
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return decodeUtf16(bytes.substr(2), true);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        // After a UTF-8 mark there is no code-page fallback, so ill-formed bytes fail.
        if (!platform::isWellFormedUtf8(bytes))
            return std::nullopt;
        return platform::utf8ToWide(bytes);
    }
    return decodeText(bytes);
}

std::vector<std::u16string> splitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        // For example "a\r\nb\n" gives "a" and "b", and "a\n\nb" gives "a", "" and "b".
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is the last line. A text ending in a break adds nothing more.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

bool lessIgnoringCase(std::u16string_view a, std::u16string_view b) {
    const auto folded = [](char16_t x, char16_t y) { return foldCase(x) < foldCase(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded))
        return false;
    // Texts equal once folded are ordered by code unit. "ABC" comes before "abc" because 0x41 is
    // below 0x61.
    return a < b;
}

std::u16string_view trimmed(std::u16string_view text) {
    const size_t first = text.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos)
        return {};
    // For example "  x y\t" gives "x y".
    return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

bool hasControlCharacter(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return c < u' ' || (c >= 0x7F && c <= 0x9F); });
}

bool isFullWindowsPath(std::u16string_view text) {
    const auto isDriveLetter = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    // For example "C:\" or "c:/plugins".
    if (text.size() >= 3 && isDriveLetter(text[0]) && text[1] == u':' && isSeparator(text[2]))
        return true;
    // "\\server\share": two separators, a server name, one separator, a share name.
    if (text.size() < 2 || !isSeparator(text[0]) || !isSeparator(text[1]))
        return false;
    const auto nameEnd = [&](size_t from) {
        return size_t(std::find_if(text.begin() + std::ptrdiff_t(from), text.end(), isSeparator) -
                      text.begin());
    };
    const size_t serverEnd = nameEnd(2);
    const std::u16string_view server = text.substr(2, serverEnd - 2);
    // A missing server name, the "\\." and "\\?" namespaces, and a server with nothing after it
    // are all refused.
    if (server.empty() || server == u"." || server == u"?" || serverEnd == text.size())
        return false;
    // The share name must be non-empty. "\\srv\share" has its server ending at 5 and the share
    // name ending at 11, which is more than 6, so it is accepted. "\\srv\" ends at 6, so it is
    // refused.
    return nameEnd(serverEnd + 1) > serverEnd + 1;
}

bool isFullPosixPath(std::u16string_view text) {
    return !text.empty() && text[0] == u'/';
}

bool isFullPath(std::u16string_view text) {
#ifdef _WIN32
    return isFullWindowsPath(text);
#else
    return isFullPosixPath(text);
#endif
}

} // namespace installer
