// Windows: a file held open as a running host holds a plug-in it has loaded.
#pragma once

#include <windows.h>

#include <filesystem>

namespace testfiles {

// Opens the file with a share mode of 0, so that no other open may read,
// write or remove it while this lives.
class HeldOpen {
public:
    explicit HeldOpen(const std::filesystem::path& path)
        : handle(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() {
        if (isOpen())
            CloseHandle(handle);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle;
};

} // namespace testfiles
