/*
 * Reads scenario text into ScenarioLines and runs them against a module library, keeping each made
 * module in an Instance under its name. readScenario hands each line to readLine, which finds the
 * command and lets Words read its words with one ModuleNames shared across all lines, so a name is
 * checked against the lines before it. Scenario::run calls each line's action on the Scenario
 * itself, then reportSends prints whatever the modules sent or called. At the end, the modules
 * still alive are released and the kept drawing ledgers are checked. The expectation, refusal and
 * unbalance counters feed summary and failures, and the destructor removes the temporary folders.
 */
#include "Scenario.h"

#include "../../platform/Utf8.h"
#include "Values.h"

#include <algorithm>
#include <optional>
#include <random>
#include <stdexcept>

namespace refhost {

namespace fs = std::filesystem;
using namespace testhost;

std::string Instance::pinType(int32_t pin) const {
    // A negative or out-of-range pin gives "", and describe then prints the bytes without a known
    // type.
    return pin >= 0 && size_t(pin) < pinTypes.size() ? pinTypes[size_t(pin)] : "";
}

int32_t Instance::receive(int32_t pin, const Bytes& bytes) const {
    // A legacy module is asked before a Gui2Part one. An instance with neither, such as an audio
    // part, throws.
    if (legacy)
        return legacy->receive(pin, bytes);
    if (!module)
        throw std::runtime_error(name + " has no GUI pins");
    return module->receive(pin, bytes);
}

int32_t Instance::changed(int32_t pin) const {
    if (legacy)
        return legacy->changed(pin);
    if (!module)
        throw std::runtime_error(name + " has no GUI pins");
    return module->changed(pin);
}

GuiModule& Instance::gui2Part() const {
    // Only a Gui2Part module is returned. A legacy module throws here too.
    if (!module)
        throw std::runtime_error(name + " is no Gui2Part module");
    return *module;
}

AudioModule& Instance::audioPart() const {
    if (!audio)
        throw std::runtime_error(name + " is no audio part");
    return *audio;
}

Scenario::Scenario(gmpi::IMpFactory2* factory, std::string folder, std::ostream& out)
    : modules(factory), scenarioFolder(std::move(folder)), output(out) {}

Scenario::~Scenario() {
    // The error_code overload keeps the destructor from throwing. A folder that cannot be removed
    // is left in place without a word.
    std::error_code error;
    for (const fs::path& made : tempFolders)
        fs::remove_all(made, error);
}

void Scenario::run(const std::vector<ScenarioLine>& lines) {
    for (const ScenarioLine& line : lines) {
        // Each line is echoed before it acts, so what it prints follows it.
        output << line.written << "\n";
        try {
            line.action(*this);
        } catch (const std::exception& e) {
            // The first failing line ends the run. The later lines, the releases and the drawing
            // check are then skipped.
            throw std::runtime_error("line " + std::to_string(line.number) + ": " + e.what());
        }
        reportSends();
    }
    // The std::map releases the remaining modules in name order.
    for (auto& [name, instance] : instances) {
        output << "release " << name << "\n";
        releaseInstance(instance);
    }
    // Drawing ledgers are checked only here, once every module is gone, because images cached by a
    // released module can outlive it.
    for (const auto& [name, ledger] : releasedDrawing) {
        if (ledger->live() != 0) {
            output << "UNBALANCED: " << name << ": drawing objects alive: " << ledger->describe()
                   << "\n";
            ++unbalanced;
        }
    }
}

fs::path pathOf(const std::string& utf8) {
    // Built from std::u8string, the path takes the bytes as UTF-8 instead of the native narrow
    // encoding.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string hostPath(const std::string& folder, const std::string& file) {
    // A leading '/' or '\' counts as absolute even where is_absolute would not say so. With folder
    // "scen", "out/a.png" becomes "scen/out/a.png", while "/tmp/a.png" stays as written.
    const bool absolute = !file.empty() && (file.front() == '/' || file.front() == '\\' ||
                                            pathOf(file).is_absolute());
    return absolute || folder.empty() ? file : folder + "/" + file;
}

namespace {

// The number of the first byte of text that is not well-formed UTF-8, from 1;
// 0 when all are.
size_t firstIllFormedByte(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        // Each step reads one sequence from the rest of the text. For "ab" followed by an
        // ill-formed byte, the answer is 3.
        const platform::Utf8Sequence sequence = platform::readUtf8Sequence(text.substr(at));
        if (!sequence.wellFormed)
            return at + 1;
        at += sequence.length;
    }
    return 0;
}

// What one line does, or nothing for a comment or a blank line.
std::optional<ScenarioLine> readLine(std::string_view line, ModuleNames& names) {
    // The CR is stripped before the UTF-8 check and the blank test, so a CR LF file reads like an
    // LF one.
    if (!line.empty() && line.back() == '\r') // a line that ends in CR LF
        line.remove_suffix(1);
    if (const size_t bad = firstIllFormedByte(line))
        throw std::runtime_error("not UTF-8 at byte " + std::to_string(bad));
    const size_t first = line.find_first_not_of(" \t");
    // Only a '#' as the first character that is not a blank makes a comment here.
    if (first == std::string_view::npos || line[first] == '#')
        return std::nullopt;
    line.remove_prefix(first);
    // The command name runs up to the first blank or tab. Words gets the rest, together with the
    // names of the earlier lines.
    const std::string_view name = line.substr(0, line.find_first_of(" \t"));
    const Command* command = findCommand(name);
    if (!command)
        throw std::runtime_error("unknown command: " + std::string(name));
    Words words(line.substr(name.size()), *command, names);
    Action action = command->read(words);
    // The number 0 is filled in by readScenario. The written text keeps no leading blanks and no
    // CR.
    return ScenarioLine{0, std::string(line), std::move(action), words.needs()};
}

} // namespace

std::vector<ScenarioLine> readScenario(const std::string& text) {
    std::vector<ScenarioLine> lines;
    ModuleNames names;
    int number = 0;
    // Every line is numbered, blank and comment lines included, so the numbers match the file. A
    // final line without '\n' still reads, and a trailing '\n' adds no empty line. "a\n\nb" is
    // numbered 1, 2, 3.
    for (size_t start = 0; start < text.size();) {
        const size_t stop = std::min(text.find('\n', start), text.size());
        ++number;
        try {
            if (auto line = readLine(std::string_view(text).substr(start, stop - start), names)) {
                line->number = number;
                lines.push_back(std::move(*line));
            }
        } catch (const std::exception& e) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
        }
        start = stop + 1;
    }
    return lines;
}

std::string Scenario::expanded(const std::string& written) const {
    std::string text = written;
    for (const auto& [token, value] : tokens)
        for (size_t at = text.find(token); at != std::string::npos;
             at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    return text;
}

std::string Scenario::pathFor(const std::string& written) const {
    return hostPath(scenarioFolder, expanded(written));
}

Bytes Scenario::bytesOf(const WrittenValue& value) const {
    // Only a value of type "text" is expanded. Other types are parsed as written.
    return parseValue(value.type, value.type == "text" ? expanded(value.text) : value.text);
}

void Scenario::answer(int32_t result) {
    // An answer above ResultSuccess is printed but is not counted as refused.
    if (result != ResultSuccess)
        output << "  answer " << answerText(result) << "\n";
    refused += result < ResultSuccess ? 1 : 0;
}

void Scenario::check(bool ok) {
    ++expected;
    held += ok ? 1 : 0;
}

void Scenario::pictureWritten(const std::string& path) {
    std::error_code error;
    // The path is made absolute and normalized, so "a/../b.png" and "b.png" written from one
    // folder count as one picture.
    const fs::path file = fs::absolute(pathOf(path), error).lexically_normal();
    if (std::find(pictures.begin(), pictures.end(), file) == pictures.end())
        pictures.push_back(file);
}

std::string Scenario::summary() const {
    std::string text =
        std::to_string(held) + " of " + std::to_string(expected) + " expectation(s) held";
    text += refused ? "; " + std::to_string(refused) + " call(s) refused" : "; no call refused";
    if (unbalanced)
        text += "; " + std::to_string(unbalanced) + " module(s) unbalanced";
    if (pictures.empty()) {
        text += picturesSkipped ? "; no pictures: this build does not write them" : "; no pictures";
        return text;
    }
    // The folders are listed in the order of their first picture, each once.
    std::vector<std::string> folders;
    for (const fs::path& picture : pictures) {
        const std::string folder = utf8Of(picture.parent_path());
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    text += "; " + std::to_string(pictures.size()) + " picture(s) written in ";
    for (size_t i = 0; i < folders.size(); ++i)
        text += (i ? ", " : "") + folders[i];
    return text;
}

Instance Scenario::newInstance(const std::string& name) {
    Instance instance;
    instance.name = name;
    instance.host = std::make_unique<TestHost>();
    instance.drawing = std::make_unique<DrawingFactory>();
    // The module pointers stay empty, to be set by the command that makes the module.
    instance.drawing->serve(*instance.host);
    return instance;
}

Instance& Scenario::find(const std::string& name) {
    const auto it = instances.find(name);
    if (it == instances.end())
        throw std::runtime_error("no module named " + name);
    return it->second;
}

void Scenario::enter(Instance instance) {
    // The old module is released, and its UNBALANCED report printed, before the new one takes its
    // name.
    if (const auto old = instances.find(instance.name); old != instances.end()) {
        output << "  the earlier " << instance.name << " is released\n";
        releaseInstance(old->second);
        instances.erase(old);
    }
    // The name is copied first, since instance is moved from in the emplace.
    const std::string name = instance.name;
    instances.emplace(name, std::move(instance));
}

void Scenario::release(const std::string& name) {
    // find throws for an unknown name before anything is erased.
    releaseInstance(find(name));
    instances.erase(name);
}

void Scenario::addResource(Resource resource) {
    for (auto& [name, instance] : instances) {
        // Live modules get the resource at once, and the stored copy reaches later ones through
        // offerResources.
        instance.host->addResource(resource.name, resource.kind, resource.uri);
        instance.host->addUriData(resource.uri, resource.bytes);
    }
    resources.push_back(std::move(resource));
}

void Scenario::offerResources(TestHost& host) const {
    for (const Resource& resource : resources) {
        host.addResource(resource.name, resource.kind, resource.uri);
        host.addUriData(resource.uri, resource.bytes);
    }
}

fs::path Scenario::makeTempFolder(const std::string& token) {
    std::random_device seed;
    // Two random_device draws fill the 64-bit seed.
    std::mt19937_64 random(uint64_t(seed()) << 32 ^ seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path made =
            fs::temp_directory_path() / ("tavri-scenario-" + std::to_string(random()));
        std::error_code error;
        // create_directory fails for an existing name, so a clash tries a fresh random name, up to
        // 100 times.
        if (fs::create_directory(made, error)) {
            tempFolders.push_back(made);
            // The folder is registered both for removal and as "%TOKEN%" for expanded.
            tokens.emplace_back("%" + token + "%", utf8Of(made));
            return made;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

void Scenario::reportSends() {
    for (auto& [name, instance] : instances) {
        if (instance.audioHost) {
            const auto& calls = instance.audioHost->calls;
            // callsReported and reported remember what has been printed, so each call or send is
            // printed once, after the line that caused it.
            for (; instance.callsReported < calls.size(); ++instance.callsReported)
                output << "  " << name << " calls " << calls[instance.callsReported].describe()
                       << "\n";
        }
        const auto& sent = instance.host->sent;
        for (; instance.reported < sent.size(); ++instance.reported) {
            const SentValue& value = sent[instance.reported];
            output << "  " << name << " sends pin " << value.pinId << " "
                   << describe(instance.pinType(value.pinId), value.bytes) << " (voice "
                   << value.voice << ", " << interfaceName(value.via) << ")\n";
        }
    }
}

void Scenario::releaseInstance(Instance& instance) {
    // An instance holding no module of any kind reports nothing.
    if (!instance.module && !instance.legacy && !instance.audio)
        return;
    // The modules go first, so the references they held are returned before the host's counts are
    // read.
    instance.module.reset();
    instance.legacy.reset();
    instance.audio.reset();
    std::string report;
    instance.host->referencesBalanced(&report);
    if (const int32_t refs = instance.drawing->references())
        report += "the drawing factory holds " + std::to_string(refs) + " reference(s); ";
    // Skin pictures stay in the library's image cache while any image
    // widget lives, so drawing objects are counted once all are gone.
    releasedDrawing.emplace_back(instance.name, instance.drawing->ledger());
    if (const int32_t streams = instance.host->openStreams())
        report += std::to_string(streams) + " resource stream(s) open; ";
    if (instance.audioHost)
        instance.audioHost->referencesBalanced(&report);
    if (instance.picker && instance.picker->references() != 0)
        report += "its file dialog has " + std::to_string(instance.picker->references()) +
                  " reference(s) left; ";
    // Every check appends to one report. Any text in it makes one UNBALANCED line and counts one
    // module.
    if (!report.empty()) {
        output << "UNBALANCED: " << instance.name << ": " << report << "\n";
        ++unbalanced;
    }
}

} // namespace refhost
