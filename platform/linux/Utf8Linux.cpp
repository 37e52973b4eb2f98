// Stand-ins of WideCharToMultiByte(CP_UTF8) and of the system code page's
// decoding for the Linux build.
#include "../Utf8.h"

namespace platform {

std::string wideToUtf8(std::u16string_view text) {
    return wideToUtf8Portable(text);
}

// Linux names files in bytes, most often UTF-8: bytes that are not UTF-8 are
// carried as they are, so that a name made of them names the same bytes again.
std::optional<std::u16string> systemCodePageToWide(std::string_view bytes) {
    return utf8ToWideCarryingBytes(bytes);
}

} // namespace platform
