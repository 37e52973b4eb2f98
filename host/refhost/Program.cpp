/*
 * Runs the reference host's command line: the arguments become a CommandLine, which leads to the
 * usage text, a --list listing, or a scenario run. A scenario goes through three stages in order:
 * readScenario (through checked, before any library is loaded), then checkNeeds against the loaded
 * library's factory, then Scenario::run and its summary. A refusal at either of the first two
 * stages prints its reason and "none of its lines ran" on err, and answers 1. The exit status is 0
 * for success, 1 for a failure or refusal, and 2 for a command line that does not fit the usage.
 */
#include "Program.h"

#include "../../platform/Utf8.h"
#include "../ModuleLibrary.h"
#include "../ModulePins.h"
#include "CommandFunctions.h"
#include "Commands.h"
#include "Needs.h"
#include "Scenario.h"
#include "Values.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace refhost {

using namespace testhost;

namespace {

// The library defaults to ModuleLibrary::defaultPath() unless --library names another.
struct CommandLine {
    std::string library = ModuleLibrary::defaultPath();
    std::string scenario;
    bool help = false;
    bool list = false;
    std::string listed; // the module ID after --list, if any
};

// A command line that does not fit the usage.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A following argument counts as an option's value unless it starts with "--". So in
        // "--list --library L" the --list option takes no ID, while in "--list -x" it takes "-x".
        const bool valueFollows = i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0;
        if (argument == "--library") {
            if (!valueFollows)
                throw UsageError("--library needs a PATH");
            line.library = arguments[++i];
        } else if (argument == "--help") {
            line.help = true;
        } else if (argument == "--list") {
            line.list = true;
            if (valueFollows)
                line.listed = arguments[++i];
        } else if (argument.rfind("-", 0) == 0 && argument.size() > 1) {
            throw UsageError("unknown option " + argument);
        } else if (!line.scenario.empty()) {
            throw UsageError("more than one SCENARIO: " + line.scenario + " and " + argument);
        } else {
            line.scenario = argument;
        }
    }
    // --help answers before the other checks, so "--help --list S" prints the usage instead of
    // refusing the SCENARIO.
    if (line.help)
        return line;
    if (line.list && !line.scenario.empty())
        throw UsageError("--list takes no SCENARIO");
    if (!line.list && line.scenario.empty())
        throw UsageError("missing SCENARIO");
    return line;
}

// The folder of the scenario file, which the files it names are relative to.
std::string folderOf(const std::string& path) {
    // "a/b/s.txt" gives "a/b", and "s.txt" gives "". hostPath then leaves the scenario's relative
    // paths as written.
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// The line that names the library a scenario runs against.
std::string libraryLine(const ModuleLibrary& modules, const std::string& path) {
    int32_t version = 0;
    char16_t build[64] = {};
    // describeBuild writes at most 64 UTF-16 units. The text is cut at the first NUL, or kept
    // whole at 64 when none is found.
    modules.factory()->describeBuild(&version, 64, build);
    const std::u16string_view buildText(build, size_t(std::find(build, build + 64, u'\0') - build));
    return "library " + path + ": " + platform::wideToUtf8Portable(buildText) + ", version " +
           std::to_string(version) + "\n";
}

std::string idText(const std::u16string& id) {
    const std::string text = platform::wideToUtf8Portable(id);
    // An ID holding a blank or tab is quoted, which is the form listModules unquotes when it is
    // given an ID.
    return text.find_first_of(" \t") == std::string::npos ? text : "\"" + text + "\"";
}

const char* kindText(ModuleKind kind) {
    switch (kind) {
    case ModuleKind::Invisible:
        return "an invisible GUI module";
    case ModuleKind::Widget:
        return "a widget, a GUI module that draws";
    case ModuleKind::Legacy:
        return "a GUI module of the older kind";
    case ModuleKind::Audio:
        return "an audio part";
    }
    // This is reached only for a ModuleKind outside the four cases.
    return "";
}

void listPins(const ModuleDescription& module, std::ostream& out) {
    out << idText(module.id) << ": sub-type " << module.subType << ", " << kindText(module.kind)
        << "; in a scenario: " << commandOf(module.subType) << " NAME " << idText(module.id)
        << (module.kind == ModuleKind::Legacy ? " PINS" : "") << "\n";
    out << "    pin  type   direction  what it does\n";
    char row[64];
    auto print = [&](const std::string& index, PinRole role, PinDirection direction,
                     const char* what) {
        std::snprintf(row, sizeof row, "  %5s  %-5s  %-9s  ", index.c_str(),
                      std::string(pinTypeWord(role)).c_str(),
                      std::string(pinDirectionWord(direction)).c_str());
        out << row << what << "\n";
    };
    for (const PinDescription& pin : module.pins)
        print(std::to_string(pin.index), pin.role, pin.direction, pin.what);
    // The added pins get one row indexed from the first index past the fixed pins. With pins 0 to
    // 2, that row reads "3...".
    if (module.added)
        print(std::to_string(module.pins.size()) + "...", module.added->role,
              module.added->direction, module.added->what);
}

// Prints a message on `err`, what cannot be seen shown escaped.
void complain(std::ostream& err, const std::string& message) {
    err << "tavri_refhost: " << shown(message) << "\n";
}

void refuse(std::ostream& err, const std::exception& why) {
    complain(err, why.what());
    // Both lines go on err, and nothing goes on out.
    complain(err, "the scenario is refused; none of its lines ran");
}

// The lines of the scenario, or none when it is refused (then said on `err`).
std::optional<std::vector<ScenarioLine>> checked(const std::string& text, std::ostream& err) {
    try {
        return readScenario(text);
    } catch (const std::exception& e) {
        refuse(err, e);
        return std::nullopt;
    }
}

// Checks what the lines need of the library and of the file system, then
// prints `preface`, runs the lines and prints the summary, as runScenario says.
int run(gmpi::IMpFactory2* factory, const std::vector<ScenarioLine>& lines,
        const std::string& folder, const std::string& preface, std::ostream& out,
        std::ostream& err) {
    try {
        // The needs are checked before the preface, so a refused scenario prints nothing on out.
        checkNeeds(lines, factory, folder);
    } catch (const std::exception& e) {
        refuse(err, e);
        return 1;
    }
    out << preface;
    Scenario scenario(factory, folder, out);
    try {
        scenario.run(lines);
    } catch (const std::exception& e) {
        // out is flushed before the error goes on err, so what the run printed comes first when
        // both streams share one place.
        out.flush();
        complain(err, e.what());
        // When a line's command throws, no summary is printed.
        return 1;
    }
    out << "summary: " << scenario.summary() << "\n";
    // Failed expectations and unbalanced modules make the status 1. Refused calls do not.
    return scenario.failures() == 0 ? 0 : 1;
}

} // namespace

int runScenario(gmpi::IMpFactory2* factory, const std::string& text, const std::string& folder,
                std::ostream& out, std::ostream& err) {
    const std::optional<std::vector<ScenarioLine>> lines = checked(text, err);
    // The preface is empty, so no library line is printed.
    return lines ? run(factory, *lines, folder, "", out, err) : 1;
}

int listModules(gmpi::IMpFactory2* factory, const std::string& id, std::ostream& out,
                std::ostream& err) {
    // These descriptions are the host's own. With an ID the factory is not asked at all.
    const std::vector<ModuleDescription>& all = moduleDescriptions();
    if (!id.empty()) {
        // As the listing prints it, in quotes when it holds blanks, or without.
        const bool quoted = id.size() >= 2 && id.front() == '"' && id.back() == '"';
        const std::u16string wanted =
            platform::utf8ToWide(quoted ? std::string_view(id).substr(1, id.size() - 2) : id);
        bool found = false;
        for (const ModuleDescription& module : all) {
            if (module.id != wanted)
                continue;
            // One ID can have several registrations, for example under different sub-types. Each
            // is printed, separated by a blank line.
            out << (found ? "\n" : "");
            listPins(module, out);
            found = true;
        }
        if (!found)
            complain(err, "no registration of the module ID " + id +
                              " (tavri_refhost --list names them)");
        return found ? 0 : 1;
    }
    out << "sub-type  made by  module ID\n";
    int missing = 0;
    for (const ModuleDescription& module : all) {
        // Each registration is asked of the library as a separate call to libraryMakes. Every one
        // the library cannot make adds to the failure count.
        const bool made = libraryMakes(factory, module.id, module.subType);
        missing += made ? 0 : 1;
        char row[32];
        std::snprintf(row, sizeof row, "%8d  %-7s  ", int(module.subType),
                      commandOf(module.subType));
        out << row << idText(module.id) << (made ? "" : "  (the library does not make it)") << "\n";
    }
    out << all.size()
        << " registrations (sub-type 0: audio part, 1: older GUI kind, 2: GUI); "
           "tavri_refhost --list MODULE-ID lists one's pins\n";
    if (missing)
        complain(err, "the library does not make " + std::to_string(missing) + " of them");
    return missing ? 1 : 0;
}

int runProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    CommandLine line;
    try {
        // Only a UsageError answers 2. Any other exception would leave this function.
        line = readCommandLine(arguments);
    } catch (const UsageError& e) {
        complain(err, e.what());
        printUsageSummary(err);
        return 2;
    }
    if (line.help) {
        printUsage(out);
        return 0;
    }
    try {
        if (line.list) {
            // The library stays loaded until listModules returns, since it is destroyed at the end
            // of this block.
            const ModuleLibrary modules(line.library);
            return listModules(modules.factory(), line.listed, out, err);
        }
        // The scenario is read and checked first: a wrong one needs no library.
        const Bytes text = commands::readRegularFile(line.scenario);
        const auto lines = checked(std::string(text.begin(), text.end()), err);
        if (!lines)
            return 1;
        // The library is loaded only after the scenario reads. It outlives run, which uses its
        // factory.
        const ModuleLibrary modules(line.library);
        return run(modules.factory(), *lines, folderOf(line.scenario),
                   libraryLine(modules, line.library), out, err);
    } catch (const std::exception& e) {
        out.flush();
        complain(err, e.what());
        return 1;
    }
}

} // namespace refhost
