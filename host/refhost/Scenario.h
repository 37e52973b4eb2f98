// A scenario of the reference host: its lines, each read and checked before
// any runs; the modules it has made, the resources and temporary folders it
// set up, and the run of its lines one command at a time, each followed by a
// print of whatever the modules sent.
#pragma once

#include "../AudioHost.h"
#include "../DrawingFactory.h"
#include "../FilePicker.h"
#include "../GuiModule.h"
#include "../LegacyGuiModule.h"
#include "../TestHost.h"
#include "Commands.h"
#include "Words.h"

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace refhost {

using testhost::Bytes;

// A path written in UTF-8 as the file system takes it, and back.
std::filesystem::path pathOf(const std::string& utf8);
std::string utf8Of(const std::filesystem::path& path);
// A file named in a scenario whose folder is `folder`, as the host reads or
// writes it: an absolute path as it is, any other relative to that folder.
std::string hostPath(const std::string& folder, const std::string& file);

// A line of a scenario that does something: its number in the file, the line
// as written (from its first character that is not a blank, without its line
// end), what it does and what it needs when it does it.
struct ScenarioLine {
    int number = 0;
    std::string written;
    Action action;
    LineNeeds needs;
};

// The lines of a scenario, every one read whole and checked, comments and
// blank lines left out. Throws std::runtime_error "line N: ..." for the first
// line it refuses: one that is not UTF-8 ("not UTF-8 at byte B", from 1), an
// unknown command, words that do not read as its command says, or the name of
// a module that no line before it made (or one that a line released).
std::vector<ScenarioLine> readScenario(const std::string& text);

// One module that the scenario made, of one of three kinds, with its host.
struct Instance {
    std::string name;
    std::vector<std::string> pinTypes; // how to print what each pin sends
    std::unique_ptr<testhost::TestHost> host;
    std::unique_ptr<testhost::DrawingFactory> drawing;
    std::unique_ptr<testhost::GuiModule> module;
    size_t reported = 0; // sends already printed
    std::unique_ptr<testhost::LegacyGuiModule> legacy;
    std::unique_ptr<testhost::AudioHost> audioHost;
    std::unique_ptr<testhost::AudioModule> audio;
    testhost::EventList pending; // events of the next block
    size_t callsReported = 0;
    std::unique_ptr<testhost::FilePicker> picker;

    std::string pinType(int32_t pin) const;
    // The host side of a GUI pin, of either GUI kind.
    int32_t receive(int32_t pin, const Bytes& bytes) const;
    int32_t changed(int32_t pin) const;
    testhost::GuiModule& gui2Part() const;
    testhost::AudioModule& audioPart() const;
};

// A file that lookUpResource, openUriStream and loadImageUri give every module.
struct Resource {
    std::string name;
    std::string kind;
    std::string uri;
    Bytes bytes;
};

class Scenario {
public:
    // `factory` is lent (the library's, loaded until the scenario is gone);
    // `folder` is the scenario file's, which the files the host reads and
    // writes are relative to; the run is printed on `out`.
    Scenario(gmpi::IMpFactory2* factory, std::string folder, std::ostream& out);
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;
    // Removes the temporary folders it made.
    ~Scenario();

    // Runs the lines, each printed as written and followed by what it did,
    // then releases the modules still alive. Throws std::runtime_error
    // "line N: ..." for a line whose command fails.
    void run(const std::vector<ScenarioLine>& lines);
    // The expectations that failed and the modules that left references or
    // drawing objects behind (the UNBALANCED lines). A refused call is none.
    int failures() const { return int(expected - held) + unbalanced; }
    // "57 of 57 expectation(s) held; 2 call(s) refused; 10 picture(s)
    // written in FOLDER".
    std::string summary() const;

    // What the commands work on.
    gmpi::IMpFactory2* factory() const { return modules; }
    std::ostream& out() const { return output; }
    // Text of a line with "%TOKEN%" standing for the path of the temporary
    // folder that a tempfolder line made under that TOKEN.
    std::string expanded(const std::string& written) const;
    // A file the host reads or writes, named in the scenario: expanded, then
    // an absolute path as it is, any other relative to the scenario's folder.
    std::string pathFor(const std::string& file) const;
    // The bytes of a value that a line wrote, a text expanded.
    Bytes bytesOf(const WrittenValue& value) const;
    // Prints a module's answer to a call, when it is not ResultSuccess, and
    // counts the call as refused when the answer is below ResultSuccess.
    void answer(int32_t result);
    // A new instance with its host and drawing factory, not yet entered.
    static Instance newInstance(const std::string& name);
    Instance& find(const std::string& name);
    // A name used again stands for the new module; the old one goes first.
    void enter(Instance instance);
    void release(const std::string& name);
    // Offered to every module alive and to every one made later by "module".
    void addResource(Resource resource);
    void offerResources(testhost::TestHost& host) const;
    // An empty temporary folder; "%TOKEN%" stands for its path in the paths
    // and text values of later lines.
    std::filesystem::path makeTempFolder(const std::string& token);
    // Counts an expect or expectsample line.
    void check(bool ok);
    // A picture file written; one written again counts once.
    void pictureWritten(const std::string& path);
    // This build cannot write pictures, and a paint line asked for one.
    void pictureNotPainted() { picturesSkipped = true; }

private:
    void reportSends();
    void releaseInstance(Instance& instance);

    gmpi::IMpFactory2* modules;
    std::string scenarioFolder;
    std::ostream& output;
    std::map<std::string, Instance> instances;
    std::vector<Resource> resources;
    std::vector<std::pair<std::string, std::string>> tokens; // ("%NAME%", path)
    std::vector<std::filesystem::path> tempFolders;
    std::vector<std::pair<std::string, testhost::LedgerPtr>> releasedDrawing;
    size_t expected = 0;
    size_t held = 0;
    size_t refused = 0; // calls answered below ResultSuccess
    int unbalanced = 0;
    std::vector<std::filesystem::path> pictures; // written, in order, each once
    bool picturesSkipped = false;
};

} // namespace refhost
