/*
 * Reads pin values and numbers from scenario text and prints them back for the output. readWhole
 * underlies readInt and readFloat, which parseValue uses to turn a typed text into the bytes a pin
 * sends. describe and describeRuns go the other way. shown escapes text that a terminal could not
 * show, finding such characters through isUnseen and the unseen table. Every refusal is a
 * std::runtime_error that names what was expected and the text.
 */
#include "Values.h"

#include "../../platform/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace refhost {

using testhost::bytesOf;
using testhost::floatBits;
using testhost::textOf;
using testhost::valueOf;

namespace {

// The value of one hexadecimal digit in either case, or -1 for any other character, which
// parseValue treats as a refusal.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The whole of text read by std::from_chars, as readInt and readFloat say.
template <class T> T readWhole(const std::string& text, std::string_view noun) {
    const char* end = text.data() + text.size();
    T value{};
    // std::from_chars skips no blanks and takes no leading plus, so " 5" and "+5" are refused as
    // not numbers.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // An out-of-range result still consumes the whole number, so trailing text is caught first.
    // "12x" is "not", while "4294967296" read as an int reaches the range check. Empty text fails
    // with invalid_argument.
    if (stop != end || (error != std::errc() && error != std::errc::result_out_of_range))
        throw std::runtime_error("not " + std::string(noun) + ": " + text);
    if (error == std::errc::result_out_of_range)
        throw std::runtime_error("out of range for " + std::string(noun) + ": " + text);
    return value;
}

// The characters of the Unicode categories Cc, Cf, Zs (but the space), Zl and
// Zp, as ranges in order.
constexpr char32_t unseen[][2] = {
    {0x0000, 0x001F},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
    {0x08E2, 0x08E2},   {0x1680, 0x1680},   {0x180E, 0x180E},   {0x2000, 0x200F},
    {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},   {0x3000, 0x3000},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// A linear scan over every range in the table.
bool isUnseen(char32_t c) {
    for (const auto& range : unseen)
        if (c >= range[0] && c <= range[1])
            return true;
    return false;
}

} // namespace

int32_t readInt(const std::string& text, std::string_view noun) {
    return readWhole<int32_t>(text, noun);
}

float readFloat(const std::string& text, std::string_view noun) {
    return readWhole<float>(text, noun);
}

std::string shown(std::string_view text) {
    std::string out;
    char escape[16];
    // Walks the text one UTF-8 sequence at a time, advancing by each sequence's length.
    for (size_t at = 0; at < text.size();) {
        const platform::Utf8Sequence sequence = platform::readUtf8Sequence(text.substr(at));
        const char32_t c = sequence.character;
        if (!sequence.wellFormed) {
            // Every byte of an ill-formed sequence gets its own \x escape; for example, a lone
            // byte 0xFF becomes \xFF.
            for (size_t i = 0; i < sequence.length; ++i) {
                std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(uint8_t(text[at + i])));
                out += escape;
            }
        } else if (c == '\t' || c == '\r' || c == '\n') {
            out += c == '\t' ? "\\t" : c == '\r' ? "\\r" : "\\n";
        } else if (isUnseen(c)) {
            // The sixteen-byte buffer holds the longest escape, \U with eight digits, plus the
            // terminating zero.
            std::snprintf(escape, sizeof escape, c > 0xFFFF ? "\\U%08X" : "\\u%04X", unsigned(c));
            out += escape;
        } else {
            out += text.substr(at, sequence.length);
        }
        at += sequence.length;
    }
    return out;
}

std::string floatText(float value) {
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back to the same float, and 64
    // bytes hold any float.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void checkType(std::string_view type) {
    if (type != "bool" && type != "int" && type != "float" && type != "text" && type != "blob")
        throw std::runtime_error("not a type (bool, int, float, text or blob): " +
                                 std::string(type));
}

Bytes parseValue(const std::string& type, const std::string& text) {
    checkType(type);
    if (type == "float") {
        float value = 0;
        // These three words map straight to the infinities and NaN; every other text goes through
        // readFloat.
        if (text == "inf" || text == "-inf" || text == "nan")
            value = text == "nan" ? NAN : (text[0] == '-' ? -INFINITY : INFINITY);
        else
            value = readFloat(text, "a float");
        return bytesOf(value);
    }
    if (type == "int")
        return bytesOf(readInt(text, "an int"));
    if (type == "bool") {
        if (text != "true" && text != "1" && text != "false" && text != "0")
            throw std::runtime_error("not a bool (true, false, 1 or 0): " + text);
        // Stored through bytesOf of a bool, so "1" and "true" give the same bytes.
        return bytesOf(text == "true" || text == "1");
    }
    if (type == "text") {
        // Checked before conversion, so ill-formed input is refused rather than converted.
        if (!platform::isWellFormedUtf8(text))
            throw std::runtime_error("not UTF-8 text: " + text);
        return bytesOf(platform::utf8ToWide(text));
    }
    Bytes bytes;
    // Reads pairs of characters. With an odd length the last digit has no partner, so low is -1
    // and the text is refused: "0aF" fails at index 2, while "" gives no bytes.
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        if (high < 0 || low < 0)
            throw std::runtime_error("not a blob (pairs of hexadecimal digits): " + text);
        bytes.push_back(uint8_t(high << 4 | low));
    }
    return bytes;
}

std::string describe(const std::string& type, const Bytes& bytes) {
    // The size must fit the type, so a float that is not 4 bytes falls through to hexadecimal.
    if (type == "float" && bytes.size() == 4)
        return "float " + floatText(valueOf<float>(bytes));
    if (type == "int" && bytes.size() == 4)
        return "int " + std::to_string(valueOf<int32_t>(bytes));
    if (type == "bool" && bytes.size() == 1)
        return bytes[0] ? "bool true" : "bool false";
    if (type == "text")
        return "text \"" + platform::wideToUtf8Portable(textOf(bytes)) + "\"";
    // A blob, and any type or size not matched above, comes out as lowercase hex pairs: {0x0A,
    // 0xFF} gives "bytes 0a ff".
    std::string hex = "bytes";
    char pair[4];
    for (const uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, " %02x", b);
        hex += pair;
    }
    return bytes.empty() ? "bytes (none)" : hex;
}

std::string describeRuns(const std::vector<float>& samples) {
    std::string text;
    for (size_t first = 0; first < samples.size();) {
        size_t last = first;
        // Compared by bit pattern, so 0 and -0 form separate runs, while NaNs with the same bits
        // join one run.
        while (last + 1 < samples.size() &&
               floatBits(samples[last + 1]) == floatBits(samples[first]))
            ++last;
        // Example: {0, 0, 1} gives "0-1 0, 2-2 1".
        text += (text.empty() ? "" : ", ") + std::to_string(first) + "-" + std::to_string(last) +
                " " + floatText(samples[first]);
        first = last + 1;
    }
    return text.empty() ? "(no samples)" : text;
}

std::string answerText(int32_t answer) {
    const std::string number = std::to_string(answer);
    // Only the three named result codes get a name; any other answer is shown as the bare number.
    switch (answer) {
    case ResultSuccess:
        return number + " (ResultSuccess)";
    case ResultFailure:
        return number + " (ResultFailure)";
    case ResultUnsupported:
        return number + " (ResultUnsupported)";
    default:
        return number;
    }
}

} // namespace refhost
