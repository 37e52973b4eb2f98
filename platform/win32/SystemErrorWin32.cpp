// Windows: the words for a failure are the system's own message for its code.
#include "../FileSystem.h"
#include "../Utf8.h"

#include <windows.h>

#include <memory>
#include <string>

namespace platform {
namespace {

struct LocalFreer {
    void operator()(wchar_t* text) const { LocalFree(text); }
};

} // namespace

std::u16string systemErrorText(SystemError error) {
    wchar_t* allocated = nullptr;
    const DWORD size = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, DWORD(error), 0, reinterpret_cast<wchar_t*>(&allocated), 0, nullptr);
    const std::unique_ptr<wchar_t, LocalFreer> owned(allocated);
    std::u16string text;
    if (size != 0 && allocated != nullptr)
        text.assign(reinterpret_cast<const char16_t*>(allocated), size);
    // The message ends with a line break, sometimes after a space.
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
        text.pop_back();
    if (text.empty())
        return utf8ToWide("Unknown error " + std::to_string(error));
    return text;
}

} // namespace platform
