#include "Needs.h"

#include "../../platform/Utf8.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>

namespace refhost {

namespace fs = std::filesystem;

namespace {

// The registrations that a scenario's lines make modules of, each asked of
// the library once.
class Registrations {
public:
    explicit Registrations(gmpi::IMpFactory2* factory) : factory(factory) {}

    // Throws why the library makes no module of that ID for the command that
    // makes one of that kind, naming the command that would.
    void check(const std::string& id, ModuleSubType part) {
        if (makes(id, part))
            return;
        for (const ModuleSubType other : {Gui2Part, GuiPart, AudioPart})
            if (other != part && makes(id, other))
                throw std::runtime_error("the library registers " + id + " for " +
                                         commandOf(other) + ", not for " + commandOf(part));
        throw std::runtime_error("the library does not register " + id +
                                 " (tavri_refhost --list names the registrations)");
    }

private:
    bool makes(const std::string& id, ModuleSubType part) {
        const auto [known, added] = asked.try_emplace({id, part}, false);
        if (added)
            known->second = libraryMakes(factory, platform::utf8ToWide(id), part);
        return known->second;
    }

    gmpi::IMpFactory2* factory;
    std::map<std::pair<std::string, ModuleSubType>, bool> asked;
};

// What separates the folders of a path: "/", and on Windows "\\" too.
constexpr const char* separators = fs::path::preferred_separator == '/' ? "/" : "/\\";

// A path without "." and "..", and without a separator at its end.
fs::path normal(const fs::path& path) {
    fs::path made = path.lexically_normal();
    if (!made.has_filename() && made.has_relative_path())
        made = made.parent_path();
    return made == "." ? fs::path() : made;
}

// Whether `folder` is `inner` or a folder above it.
bool holds(const fs::path& folder, const fs::path& inner) {
    return std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end()).first ==
           folder.end();
}

// The folders that the files of a scenario go in, as its lines leave them.
// A temporary folder's path is known only once its line has run, so a path
// that begins with its token is kept within it.
class Folders {
public:
    explicit Folders(std::string scenarioFolder) : scenarioFolder(std::move(scenarioFolder)) {}

    void temporary(const std::string& token) {
        tokens.push_back("%" + token + "%");
        made.push_back({tokens.back(), {}});
    }

    void make(const std::string& written) { made.push_back(placeOf(written)); }

    // Throws when the folder of the file is not there.
    void checkFolderOf(const std::string& written) const {
        Place folder = placeOf(written);
        folder.path = folder.path.parent_path();
        for (const Place& place : made)
            if (place.token == folder.token && holds(folder.path, place.path))
                return;
        // Shown as written, joined to the scenario's folder as the line will be.
        const std::string shown =
            utf8Of(pathOf(folder.token.empty() ? hostPath(scenarioFolder, written) : written)
                       .parent_path());
        const std::string file = " (for " + written + ")";
        if (!folder.token.empty()) {
            // Empty when made; a path that climbs out of it is left to its line.
            if (folder.path.empty() || *folder.path.begin() != "..")
                throw std::runtime_error("no such folder: " + shown + file);
            return;
        }
        std::error_code error;
        const fs::file_status status = fs::status(folder.path, error);
        if (status.type() == fs::file_type::not_found)
            throw std::runtime_error("no such folder: " + shown + file);
        if (error)
            throw std::runtime_error("cannot reach the folder " + shown + file + ": " +
                                     error.message());
        if (!fs::is_directory(status))
            throw std::runtime_error("not a folder: " + shown + file);
    }

private:
    // A path within a temporary folder (its token), or on the file system
    // (no token, an absolute path), as a file's line names it.
    struct Place {
        std::string token;
        fs::path path;
    };

    Place placeOf(const std::string& written) const {
        for (const std::string& token : tokens) {
            if (written.compare(0, token.size(), token) != 0)
                continue;
            const size_t inside = written.find_first_not_of(separators, token.size());
            return {token,
                    normal(pathOf(inside == std::string::npos ? "" : written.substr(inside)))};
        }
        return {{}, normal(fs::absolute(pathOf(hostPath(scenarioFolder, written))))};
    }

    std::string scenarioFolder;
    std::vector<std::string> tokens; // "%TOKEN%", of the lines so far
    std::vector<Place> made;         // by the lines so far, each with those above it
};

} // namespace

const char* commandOf(int32_t subType) {
    switch (subType) {
    case GuiPart:
        return "legacy";
    case AudioPart:
        return "audio";
    default:
        return "module";
    }
}

bool libraryMakes(gmpi::IMpFactory2* factory, const std::u16string& id, int32_t subType) {
    void* out = nullptr;
    const int32_t made = factory->makeModuleWithoutHost(id.c_str(), subType, &out);
    if (out)
        static_cast<gmpi::IMpUnknown*>(out)->release();
    return made == ResultSuccess && out;
}

void checkNeeds(const std::vector<ScenarioLine>& lines, gmpi::IMpFactory2* factory,
                const std::string& folder) {
    Registrations registrations(factory);
    Folders folders(folder);
    for (const ScenarioLine& line : lines) {
        const LineNeeds& needs = line.needs;
        try {
            if (needs.moduleId)
                registrations.check(*needs.moduleId, needs.part);
            if (needs.file)
                folders.checkFolderOf(*needs.file);
            if (needs.madeFolder)
                folders.make(*needs.madeFolder);
            if (needs.token)
                folders.temporary(*needs.token);
        } catch (const std::exception& e) {
            throw std::runtime_error("line " + std::to_string(line.number) + ": " + e.what());
        }
    }
}

} // namespace refhost
