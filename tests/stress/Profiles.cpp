#include "Profiles.h"

namespace stress {

bool touchesFiles(PinRole role) {
    return role == PinRole::ReadFile || role == PinRole::WriteFile || role == PinRole::Folder ||
           role == PinRole::UpTrigger;
}

// A splitter is given three copies of its pin: each one more makes every
// value one send more, at every depth of nesting.
constexpr int32_t splitterCopies = 3;

ModuleProfile profileOf(const testhost::ModuleDescription& module) {
    // The older kind's outputs are as many as the host's pin count says.
    const bool copies = module.added && module.kind != ModuleKind::Legacy;
    return {module, copies ? splitterCopies : 0};
}

const std::vector<ModuleProfile>& moduleProfiles() {
    static const std::vector<ModuleProfile> profiles = [] {
        std::vector<ModuleProfile> all;
        for (const testhost::ModuleDescription& module : testhost::moduleDescriptions())
            all.push_back(profileOf(module));
        return all;
    }();
    return profiles;
}

} // namespace stress
