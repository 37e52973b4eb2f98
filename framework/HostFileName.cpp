#include "HostFileName.h"

#include "ComPtr.h"

#include <algorithm>
#include <array>

HostFileName resolveHostFileName(IGuiHost* host, const std::u16string& name) {
    const auto legacy = gmpi_sdk::queryInterfaceOf<ILegacyGuiHost>(host);
    if (!legacy)
        return {};
    constexpr int32_t bufferUnits = 500;
    std::array<char16_t, bufferUnits> buffer{};
    legacy->resolveFileName(name.c_str(), bufferUnits, buffer.data());
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    if (end == buffer.end())
        return {HostFileName::Answer::FillsBuffer, {}};
    return {HostFileName::Answer::Resolved, std::u16string(buffer.begin(), end)};
}
