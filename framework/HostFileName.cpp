/*
 * Asks the older host interface, reached from the newer host, to expand a name into a full path,
 * and copies the answer out of a fixed stack buffer.
 */
#include "HostFileName.h"

#include "ComPtr.h"

#include <algorithm>
#include <array>

std::optional<std::u16string> resolveHostFileName(IGuiHost* host, const std::u16string& name) {
    const auto legacy = gmpi_sdk::queryInterfaceOf<ILegacyGuiHost>(host);
    if (!legacy)
        return std::nullopt;
    constexpr int32_t bufferUnits = 500;
    // Zero-filling means a short answer from the host is always followed by a zero unit, which the
    // search below takes as the end.
    std::array<char16_t, bufferUnits> buffer{};
    legacy->resolveFileName(name.c_str(), bufferUnits, buffer.data());
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    if (end == buffer.end())
        return std::u16string();
    return std::u16string(buffer.begin(), end);
}
