// The words of one scenario line after its command's name, each read whole:
// a word that is not what the command expects there, a word missing or one
// too many refuses the line with std::runtime_error, e.g. "not a float:
// 1.5abc" or "missing PIN (set NAME PIN TYPE VALUE)". A module's name is
// checked against the modules that the lines before it make and release.
#pragma once

#include "../../framework/ModuleApi.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace refhost {

struct Command;

// The modules that the lines read so far make and release, by name: what a
// later line may name.
class ModuleNames {
public:
    // A name used again stands for the new module.
    void made(const std::string& name, ModuleSubType part) { parts[name] = part; }
    void released(const std::string& name) { parts.erase(name); }
    // The kind of the module of that name; throws "no module named NAME".
    ModuleSubType partOf(const std::string& name) const;

private:
    std::map<std::string, ModuleSubType> parts;
};

// What a line needs of the library and of the file system when it runs, and
// the folders it makes for the lines after it, as its words say; the whole
// scenario is checked against them before any line runs (checkNeeds).
struct LineNeeds {
    // A module ID that the library must register for the command that makes
    // it (module, legacy or audio: `part`).
    std::optional<std::string> moduleId;
    ModuleSubType part = Gui2Part;
    // A file the host reads or writes, as written: its folder must be there.
    std::optional<std::string> file;
    // A folder the line makes (and those above it), as written.
    std::optional<std::string> madeFolder;
    // The token of the empty temporary folder that the line makes.
    std::optional<std::string> token;
};

// A pin value as a line writes it, its type and text already checked. A text
// value takes its bytes when the line runs (Scenario::bytesOf), once the
// tokens of the temporary folders stand for their paths.
struct WrittenValue {
    std::string type;
    std::string text;
};

class Words {
public:
    // `line` is what follows the command's name; `names` are the modules the
    // lines before it leave, which a line that makes or releases one changes.
    Words(std::string_view line, const Command& command, ModuleNames& names);

    // The next word, separated by blanks (spaces and tabs). `what` names it
    // as the command's synopsis does, for the message when it is missing.
    std::string word(std::string_view what);
    // A word that may stand in double quotes to hold blanks (a module ID).
    std::string quotable(std::string_view what);
    int32_t integer(std::string_view what);
    // An int of 0 or more: "not a number of NOUN: WORD" otherwise.
    int32_t count(std::string_view what, std::string_view noun);
    float number(std::string_view what);
    // A float above 0 (a size).
    float size(std::string_view what);
    // A type word (bool, int, float, text or blob).
    std::string type(std::string_view what);
    // A pin value of that type: the rest of the line for text, else one word
    // (none for a blob of no bytes).
    WrittenValue value(const std::string& type, std::string_view what);

    // The name of a new module of that kind, which later lines may name.
    std::string newModule(std::string_view what, ModuleSubType part);
    // The name of a module that an earlier line made and none released.
    std::string module(std::string_view what);
    // The same, of one of those kinds; "NAME REFUSAL" otherwise, e.g.
    // "v is no audio part".
    std::string module(std::string_view what, std::initializer_list<ModuleSubType> parts,
                       std::string_view refusal);
    // The name of a module that an earlier line made; later lines may no
    // longer name it.
    std::string released(std::string_view what);

    // What a line needs, read as a word is read (a module ID as quotable):
    // the ID of the module that the line makes of that kind, a file the host
    // reads or writes, a folder the line makes, the token of a temporary
    // folder.
    std::string moduleId(std::string_view what, ModuleSubType part);
    std::string hostFile(std::string_view what);
    std::string madeFolder(std::string_view what);
    std::string token(std::string_view what);
    // What the words read so far need.
    const LineNeeds& needs() const { return lineNeeds; }

    // Whether another word follows.
    bool more();
    // The rest of the line from its next word on, exactly as written; empty
    // when nothing follows.
    std::string rest();
    // Refuses the line when any word is left.
    void end();

private:
    void skipBlanks();
    [[noreturn]] void missing(std::string_view what) const;

    std::string_view line;
    size_t at = 0;
    const Command& command;
    ModuleNames& names;
    LineNeeds lineNeeds;
};

} // namespace refhost
