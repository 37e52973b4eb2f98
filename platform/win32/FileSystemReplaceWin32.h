// Windows: what the file replacement reads of a file's security, apart so
// that a test can give it security descriptors built in memory.
#pragma once

#include <windows.h>

namespace platform {

// Whether the access list (DACL) of descriptor holds only entries inherited
// from a folder: it has one, not protected from inheritance, with at least
// one entry and every entry marked INHERITED_ACE. A file made in that folder
// inherits the same list. A null list (full access for everyone) and an
// empty one (no access for anyone) are a file's own: no folder gives them.
bool accessListIsAllInherited(PSECURITY_DESCRIPTOR descriptor);

} // namespace platform
