// What a scenario needs of the module library and of the file system,
// checked for the whole scenario before any of its lines runs, so that a
// module ID or a folder that is not there refuses it as a line that does not
// read does.
#pragma once

#include "../../framework/ModuleApi.h"
#include "Scenario.h"

#include <string>
#include <vector>

namespace refhost {

// The scenario command that makes a module of that sub-type: module, legacy
// or audio.
const char* commandOf(int32_t subType);

// Whether the library registers a module of that ID and sub-type, asked as
// --list asks it: makeModuleWithoutHost, the module released at once.
bool libraryMakes(gmpi::IMpFactory2* factory, const std::u16string& id, int32_t subType);

// Throws std::runtime_error "line N: ..." for the first line whose needs are
// not met: a module ID that `factory` does not register for the line's
// command, or a file (of resource, paint or makefile) whose folder will not
// be there when the line runs. A folder will be there when it is on the file
// system now, when an earlier makefolder line makes it or a folder inside it,
// or when it is the temporary folder of an earlier tempfolder line's token (a
// path that climbs out of that folder is left to its line). `folder` is the
// scenario's, which relative paths start from.
void checkNeeds(const std::vector<ScenarioLine>& lines, gmpi::IMpFactory2* factory,
                const std::string& folder);

} // namespace refhost
