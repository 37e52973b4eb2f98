// Linux: the words for a failure are strerror's, taken through strerror_r,
// which another thread's failure cannot change under us.
#include "../FileSystem.h"
#include "../Utf8.h"

#include <cstring>
#include <string>

namespace platform {
namespace {

// The GNU strerror_r answers the text, which need not be in the buffer; the
// POSIX one answers 0 once it has written the text into the buffer. Only one
// of the two is called, depending on the C library.
[[maybe_unused]] const char* textOf(const char* answer, const char*) {
    return answer;
}
[[maybe_unused]] const char* textOf(int answer, const char* buffer) {
    return answer == 0 ? buffer : nullptr;
}

} // namespace

std::u16string systemErrorText(SystemError error) {
    char buffer[256] = {};
    const char* text = textOf(strerror_r(error, buffer, sizeof buffer), buffer);
    if (text == nullptr || *text == '\0')
        return utf8ToWide("Unknown error " + std::to_string(error));
    return utf8ToWide(text);
}

} // namespace platform
