// What the stress run knows of each registration: which of the host's
// interfaces drive it and what each of its pins means, so that it can send
// values of the right type and of the kind that reaches the interesting code
// (picture names, item lists, colours, file names), besides wrong ones. The
// pins' roles come from the host's description of the library
// (host/ModulePins.h), which the reference host lists too.
#pragma once

#include "host/ModulePins.h"

#include <cstdint>
#include <vector>

namespace stress {

using testhost::ModuleKind;
using testhost::PinDescription;
using testhost::PinRole;

// Roles whose values reach the file system (ReadFile, WriteFile, Folder,
// UpTrigger): they only ever carry names the run made, inside its own
// folder, whatever the operation.
bool touchesFiles(PinRole role);

// A registration's description with what the run makes of it.
struct ModuleProfile : testhost::ModuleDescription {
    // Pins the host adds beyond the registered ones, all of addedRole(): the
    // splitters' copies (at most addedPins of them) and the radio-button
    // group's outputs (as many as the host's pin count says).
    int32_t addedPins = 0;

    // The role of the added pins; Int where the description adds none.
    PinRole addedRole() const { return added ? added->role : PinRole::Int; }
};

// The profile of one registration's description.
ModuleProfile profileOf(const testhost::ModuleDescription& module);

// One profile for each registration of the library, in the order of its
// descriptions; a case depends on its registration, not on that order.
const std::vector<ModuleProfile>& moduleProfiles();

} // namespace stress
