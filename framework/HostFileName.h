// The older host's file-name resolution, as the file modules use it.
#pragma once

#include "HostApi.h"

#include <string>

// What the host made of a file name.
struct HostFileName {
    enum class Answer {
        NoHost,   // no host, or one that does not offer ILegacyGuiHost
        Resolved, // `name` holds the host's name
        // The host wrote into every unit of the buffer: its name may have
        // been cut there, and names no file the module may use.
        FillsBuffer,
    };
    Answer answer = Answer::NoHost;
    std::u16string name;
};

// Asks the host's ILegacyGuiHost to resolve name (the empty name gives the
// host's default folder) into a zero-filled buffer of 500 units; the result
// code is not looked at. The host's name runs to the buffer's first zero
// unit; a buffer with none, which a name of 500 units or more leaves, is
// refused, never cut. The name is passed as zero-terminated text: the host
// sees it up to its first zero unit.
HostFileName resolveHostFileName(IGuiHost* host, const std::u16string& name);
