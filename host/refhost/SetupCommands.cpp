/*
 * Setup commands of a scenario: each function reads its line's words at once, so a bad line is
 * refused there, and returns an Action that does the work only when the scenario runs. The lambdas
 * capture copies of the words by value, because the Words object no longer exists when the Action
 * runs. Paths pass through Scenario::pathFor, and written text through Scenario::expanded, only at
 * run time. readRegularFile serves resource and throws for a missing, unreadable or non-regular
 * file.
 */
#include "../MessageLoop.h"
#include "CommandFunctions.h"
#include "Scenario.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>

namespace refhost::commands {

namespace fs = std::filesystem;

Action wait(Words& words) {
    // count refuses a negative number, so the cast to uint32_t keeps the value unchanged.
    const int32_t ms = words.count("MS", "milliseconds");
    words.end();
    return [=](Scenario&) { testhost::pumpMessagesFor(uint32_t(ms)); };
}

Action resource(Words& words) {
    const std::string name = words.word("NAME");
    const std::string kind = words.word("KIND");
    const std::string file = words.hostFile("FILE");
    words.end();
    return [=](Scenario& scenario) {
        // The resource keeps the resolved path as its uri, and both the read and the printed
        // report use that path.
        Resource resource{name, kind, scenario.pathFor(file), {}};
        resource.bytes = readRegularFile(resource.uri);
        scenario.out() << "  " << resource.bytes.size() << " bytes from " << resource.uri << "\n";
        scenario.addResource(std::move(resource));
    };
}

Action tempFolder(Words& words) {
    const std::string token = words.token("TOKEN");
    words.end();
    return [=](Scenario& scenario) {
        const fs::path made = scenario.makeTempFolder(token);
        scenario.out() << "  %" << token << "% is " << utf8Of(made) << "\n";
    };
}

Action makeFolder(Words& words) {
    const std::string file = words.madeFolder("PATH");
    words.end();
    return [=](Scenario& scenario) {
        const std::string path = scenario.pathFor(file);
        std::error_code error;
        // create_directories also makes each missing folder above the path. It reports no error
        // when the folder is already there, but a file of that name sets the error.
        fs::create_directories(pathOf(path), error);
        if (error)
            throw std::runtime_error("cannot make the folder " + path + ": " + error.message());
    };
}

Action makeFile(Words& words) {
    const std::string file = words.hostFile("PATH");
    // No words.end() here: rest takes everything to the end of the line, blanks inside included.
    const std::string written = words.rest();
    return [=](Scenario& scenario) {
        const std::string path = scenario.pathFor(file);
        const std::string text = scenario.expanded(written);
        // Binary mode writes the expanded text byte for byte, with no line-end translation, and
        // trunc replaces any earlier content.
        std::ofstream out(pathOf(path), std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        out.close();
        // Checked after close, so a failure to open, write or flush is reported in the same way.
        if (!out)
            throw std::runtime_error("cannot write " + path);
    };
}

Bytes readRegularFile(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(pathOf(path), error);
    // Tested before error, so a missing file gets its own message whether or not status also set
    // the error code.
    if (status.type() == fs::file_type::not_found)
        throw std::runtime_error("cannot read " + path + ": no such file");
    if (error)
        throw std::runtime_error("cannot read " + path + ": " + error.message());
    if (!fs::is_regular_file(status))
        throw std::runtime_error("cannot read " + path + ": not a regular file");
    std::ifstream in(pathOf(path), std::ios::binary);
    // Reads every byte up to the end of the file.
    Bytes bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad() || !in.is_open())
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

} // namespace refhost::commands
