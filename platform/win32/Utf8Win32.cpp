#include "../Utf8.h"

#include <windows.h>

#include <climits>

namespace platform {

std::string wideToUtf8(std::u16string_view text) {
    if (text.empty() || text.size() > size_t(INT_MAX))
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int units = int(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string out(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, units, out.data(), bytes, nullptr, nullptr);
    return out;
}

// A byte or a pair of bytes that the code page cannot read (a lead byte
// without its trail byte, say) fails the whole text. Code page 1252 reads its
// five unused bytes as the control characters of their values.
std::optional<std::u16string> systemCodePageToWide(std::string_view bytes) {
    if (bytes.empty())
        return std::u16string();
    if (bytes.size() > size_t(INT_MAX))
        return std::nullopt;
    const int size = int(bytes.size());
    const int units =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (units <= 0)
        return std::nullopt;
    std::u16string text(size_t(units), u'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size,
                            reinterpret_cast<wchar_t*>(text.data()), units) != units)
        return std::nullopt;
    return text;
}

} // namespace platform
