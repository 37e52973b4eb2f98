/*
 * Reads one scenario line word by word with a cursor, at, over a string_view that must outlive the
 * Words object. Each reader skips blanks, takes its word and checks it, then either returns it or
 * throws; missing and end put the command's name and synopsis in the message. Readers of module
 * names consult and update the shared ModuleNames as they go, so a line sees the modules that
 * earlier lines left. moduleId, hostFile, madeFolder and token also record their word into
 * lineNeeds for needs().
 */
#include "Words.h"

#include "Commands.h"
#include "Values.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace refhost {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

ModuleSubType ModuleNames::partOf(const std::string& name) const {
    // After released erases a name, it is unknown here again until made records it anew.
    const auto it = parts.find(name);
    if (it == parts.end())
        throw std::runtime_error("no module named " + name);
    return it->second;
}

Words::Words(std::string_view line, const Command& command, ModuleNames& names)
    : line(line), command(command), names(names) {}

void Words::skipBlanks() {
    while (at < line.size() && isBlank(line[at]))
        ++at;
}

void Words::missing(std::string_view what) const {
    throw std::runtime_error("missing " + std::string(what) + " (" + std::string(command.name) +
                             " " + std::string(command.synopsis) + ")");
}

bool Words::more() {
    skipBlanks();
    return at < line.size();
}

std::string Words::word(std::string_view what) {
    if (!more())
        missing(what);
    const size_t start = at;
    while (at < line.size() && !isBlank(line[at]))
        ++at;
    return std::string(line.substr(start, at - start));
}

std::string Words::quotable(std::string_view what) {
    if (!more())
        missing(what);
    if (line[at] != '"')
        return word(what);
    // There are no escapes: the quoted text runs to the very next double quote, so it cannot hold
    // one itself.
    const size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos)
        throw std::runtime_error("no closing quote: " + std::string(line.substr(at)));
    const std::string quoted(line.substr(at + 1, close - at - 1));
    at = close + 1;
    // A quoted word must be followed by a blank or the end of the line, so "a"b is refused. A word
    // that does not start with a quote is read plainly, quotes inside included.
    if (at < line.size() && !isBlank(line[at]))
        throw std::runtime_error("no blank after the closing quote: " +
                                 std::string(line.substr(close + 1)));
    return quoted;
}

int32_t Words::integer(std::string_view what) {
    return readInt(word(what), "an int");
}

int32_t Words::count(std::string_view what, std::string_view noun) {
    const std::string text = word(what);
    const std::string counted = "a number of " + std::string(noun);
    const int32_t value = readInt(text, counted);
    // readInt has already refused non-numbers and out-of-range text. Here a wait given "-1" gives
    // "not a number of milliseconds: -1".
    if (value < 0)
        throw std::runtime_error("not " + counted + ": " + text);
    return value;
}

float Words::number(std::string_view what) {
    // Goes through parseValue, so "inf", "-inf" and "nan" are accepted as well as whatever
    // readFloat takes.
    return testhost::valueOf<float>(parseValue("float", word(what)));
}

float Words::size(std::string_view what) {
    const std::string text = word(what);
    const char* const noun = "a size (a float above 0)";
    const float value = readFloat(text, noun);
    // !(value > 0) also refuses NaN, and isfinite refuses an infinity.
    if (!(value > 0) || !std::isfinite(value))
        throw std::runtime_error("not " + std::string(noun) + ": " + text);
    return value;
}

std::string Words::type(std::string_view what) {
    std::string text = word(what);
    checkType(text);
    return text;
}

WrittenValue Words::value(const std::string& type, std::string_view what) {
    WrittenValue value{type, {}};
    // Text takes the rest of the line. A blob with nothing left keeps empty text, which means no
    // bytes. Any other type must have a word, or word throws as missing.
    if (type == "text")
        value.text = rest();
    else if (type != "blob" || more())
        value.text = word(what);
    // Parsed only so a bad value is refused now; the bytes are discarded.
    parseValue(value.type, value.text);
    return value;
}

std::string Words::newModule(std::string_view what, ModuleSubType part) {
    std::string name = word(what);
    // Recorded at once, so a later word of the same line can already name this module.
    names.made(name, part);
    return name;
}

std::string Words::module(std::string_view what) {
    std::string name = word(what);
    names.partOf(name); // throws when no module has that name
    return name;
}

std::string Words::module(std::string_view what, std::initializer_list<ModuleSubType> parts,
                          std::string_view refusal) {
    std::string name = word(what);
    if (std::find(parts.begin(), parts.end(), names.partOf(name)) == parts.end())
        throw std::runtime_error(name + " " + std::string(refusal));
    return name;
}

std::string Words::released(std::string_view what) {
    std::string name = module(what);
    names.released(name);
    return name;
}

std::string Words::moduleId(std::string_view what, ModuleSubType part) {
    std::string id = quotable(what);
    // A second such call on one line replaces what the first recorded; the same holds for file,
    // madeFolder and token.
    lineNeeds.moduleId = id;
    lineNeeds.part = part;
    return id;
}

std::string Words::hostFile(std::string_view what) {
    std::string file = word(what);
    lineNeeds.file = file;
    return file;
}

std::string Words::madeFolder(std::string_view what) {
    std::string folder = word(what);
    lineNeeds.madeFolder = folder;
    return folder;
}

std::string Words::token(std::string_view what) {
    std::string token = word(what);
    lineNeeds.token = token;
    return token;
}

std::string Words::rest() {
    skipBlanks();
    // Trailing blanks are kept. at moves to the end, so more then returns false.
    const std::string text(line.substr(at));
    at = line.size();
    return text;
}

void Words::end() {
    if (more())
        throw std::runtime_error("unexpected word: " + word("") + " (" + std::string(command.name) +
                                 " " + std::string(command.synopsis) + ")");
}

} // namespace refhost
