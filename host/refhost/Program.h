// The reference host's program: its command line, the run of a scenario file
// and the listing of the registrations it knows.
#pragma once

#include "../../framework/ModuleApi.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace refhost {

// What main does with its arguments (those after the program's name): prints
// the run on `out` and what went wrong on `err`, and answers the exit status.
int runProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Reads and checks every line of `text`, and what the lines need of `factory`
// and of the file system (checkNeeds), then runs them against `factory`,
// `folder` being the scenario's, and prints the summary. 0 when every
// expectation held, whatever calls the modules refused; 1 when one failed, a
// module left a reference, a line's command failed (named on `err`), or a
// line was refused (named on `err`, and then none ran).
int runScenario(gmpi::IMpFactory2* factory, const std::string& text, const std::string& folder,
                std::ostream& out, std::ostream& err);

// --list: with no ID, every registration the host knows with its sub-type and
// the scenario command that makes it, marking those that `factory` does not
// make (then answering 1); with an ID, the pins of its registrations. The ID
// may stand in double quotes, as the listing prints one that holds blanks.
int listModules(gmpi::IMpFactory2* factory, const std::string& id, std::ostream& out,
                std::ostream& err);

} // namespace refhost
