/*
 * The UTF-8 reading and writing behind every conversion here. readUtf8Sequence judges one sequence
 * at a time, and each decoder steps through its input by the length it reports. The strict
 * converters throw at the first bad sequence. The lenient ones put U+FFFD in its place, or carry
 * its bytes as lone surrogates. appendUtf8 is the one encoder for both conversions from UTF-16,
 * and no state is shared between calls.
 */
#include "../Utf8.h"

#include <stdexcept>

namespace platform {
namespace {

[[noreturn]] void failFromBytes() {
    throw std::range_error("wstring_convert::from_bytes");
}

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Takes c up to U+10FFFF and encodes a surrogate like any other value, so callers filter
// surrogates first; U+20AC gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

Utf8Sequence readUtf8Sequence(std::string_view bytes) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    size_t length;
    char32_t c;
    // The second byte's range excludes overlong forms, surrogates and
    // characters above U+10FFFF, so that a sequence is known bad at its first
    // byte that no well-formed one could have.
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80) {
        return {lead, 1, true};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        // E0 needs A0 or more (below that the form is overlong, under U+0800), and ED allows at
        // most 9F (above that it encodes U+D800 to U+DFFF).
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        // F0 needs 90 or more (otherwise the character is under U+10000), and F4 allows at most 8F
        // (to stay within U+10FFFF).
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Covers a lone continuation byte (80 to BF), C0, C1 and F5 to FF.
        return {0, 1, false};
    }
    for (size_t k = 1; k < length; ++k) {
        // Cut short: the k bytes read could still have become a well-formed sequence, so "E2 82"
        // at the end gives length 2.
        if (k >= bytes.size())
            return {0, k, false};
        const unsigned char next = byte(k);
        const bool fits = k == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
        // The byte that does not fit is not counted, so it starts the next sequence; E0 80 gives
        // length 1 and 80 is read next.
        if (!fits)
            return {0, k, false};
        c = c << 6 | (next & 0x3F);
    }
    return {c, length, true};
}

bool isWellFormedUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const Utf8Sequence sequence = readUtf8Sequence(bytes);
        if (!sequence.wellFormed)
            return false;
        bytes.remove_prefix(sequence.length);
    }
    return true;
}

std::u16string utf8ToUcs2(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Sequence sequence = readUtf8Sequence(utf8);
        // UCS-2 has no surrogate pairs, so any character above U+FFFF fails like a bad sequence.
        if (!sequence.wellFormed || sequence.character > 0xFFFF)
            failFromBytes();
        out += char16_t(sequence.character);
        utf8.remove_prefix(sequence.length);
    }
    return out;
}

void appendUtf8ToWide(std::u16string& wide, std::string_view utf8) {
    while (!utf8.empty()) {
        const Utf8Sequence sequence = readUtf8Sequence(utf8);
        if (!sequence.wellFormed) {
            wide += u'\uFFFD';
        } else if (sequence.character >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            const char32_t c = sequence.character - 0x10000;
            wide += char16_t(0xD800 + (c >> 10));
            wide += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            wide += char16_t(sequence.character);
        }
        utf8.remove_prefix(sequence.length);
    }
}

std::u16string utf8ToWide(std::string_view utf8) {
    std::u16string wide;
    wide.reserve(utf8.size());
    appendUtf8ToWide(wide, utf8);
    return wide;
}

std::u16string utf8ToWideCarryingBytes(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Utf8Sequence sequence = readUtf8Sequence(bytes);
        const std::string_view read = bytes.substr(0, sequence.length);
        if (sequence.wellFormed) {
            appendUtf8ToWide(text, read);
        } else {
            // Every byte in an ill-formed read is 80 or more, since the lead byte is and the
            // failing byte is excluded, so it lands in U+DC80 to U+DCFF.
            for (const char byte : read)
                text += char16_t(0xDC00 + static_cast<unsigned char>(byte));
        }
        bytes.remove_prefix(read.size());
    }
    return text;
}

std::string ucs2ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char16_t unit : text) {
        // Any surrogate unit throws, including one that is half of a pair.
        if (isSurrogate(unit))
            throw std::range_error("wstring_convert::to_bytes");
        appendUtf8(out, unit);
    }
    return out;
}

bool isWellFormedUtf16(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            ++i;
        else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i]))
            return false;
    }
    return true;
}

std::string wideToUtf8Portable(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isSurrogate(c)) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

} // namespace platform
