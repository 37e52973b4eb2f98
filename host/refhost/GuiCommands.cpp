/*
 * Reads the scenario lines for modules with a GUI side. These lines make Gui2Part and GuiPart
 * modules, set pins and report changes, check the last value sent, release modules, paint them to
 * a picture, pass pointer events and answer a file dialog. As with the audio lines, each function
 * checks its words when the line is read and returns a lambda, holding them by value, that the
 * scenario runs later on the instance of that name. The answers of calls into the module go to
 * scenario.answer. Values are turned into bytes only when their line runs.
 */
#include "../../platform/Utf8.h"
#include "../Painting.h"
#include "../Rasteriser.h"
#include "CommandFunctions.h"
#include "Scenario.h"
#include "Values.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

namespace refhost::commands {

using namespace testhost;

namespace {

// Sets a pin; `report` also tells the module that it changed.
Action setPin(Words& words, bool report) {
    // Only modules made by module or legacy lines have GUI pins; an audio part is refused here,
    // when the line is read.
    const std::string name = words.module("NAME", {Gui2Part, GuiPart}, "has no GUI pins");
    const int32_t pin = words.integer("PIN");
    const WrittenValue value = words.value(words.type("TYPE"), "VALUE");
    words.end();
    return [=](Scenario& scenario) {
        Instance& instance = scenario.find(name);
        int32_t result = instance.receive(pin, scenario.bytesOf(value));
        // The change is reported only when the value was accepted, so a refused receive keeps its
        // own answer and the module gets no change notice; store never reports.
        if (report && result == ResultSuccess)
            result = instance.changed(pin);
        scenario.answer(result);
    };
}

// The types after a module's ID, each checked.
std::vector<std::string> pinTypes(Words& words) {
    std::vector<std::string> types;
    // Reads TYPE words to the end of the line, so no end check is needed; any word that is not a
    // type refuses the line. For "module k ID float text", pin 0's sends print as floats and pin
    // 1's as text.
    while (words.more())
        types.push_back(words.type("TYPE"));
    return types;
}

} // namespace

void cannotMake(const std::string& id, int32_t answer) {
    // The message carries the factory's answer as text and points to --list for the IDs that can
    // be made.
    throw std::runtime_error("cannot make " + id + ": the factory answers " + answerText(answer) +
                             "; tavri_refhost --list names the registrations");
}

Action module(Words& words) {
    const std::string name = words.newModule("NAME", Gui2Part);
    const std::string id = words.moduleId("MODULE-ID", Gui2Part);
    const std::vector<std::string> types = pinTypes(words);
    return [=](Scenario& scenario) {
        Instance instance = Scenario::newInstance(name);
        instance.pinTypes = types;
        // Resources are offered to the host before the module is made, so the module can look them
        // up while it is made and attached.
        scenario.offerResources(*instance.host);
        instance.module = std::make_unique<GuiModule>(scenario.factory(), platform::utf8ToWide(id),
                                                      *instance.host);
        if (!*instance.module)
            cannotMake(id, instance.module->makeResult);
        scenario.answer(instance.module->makeResult);
        // Both answers are printed, the make answer before the attach answer.
        scenario.answer(instance.module->attachResult);
        scenario.enter(std::move(instance));
    };
}

Action set(Words& words) {
    return setPin(words, true);
}

Action store(Words& words) {
    return setPin(words, false);
}

Action changed(Words& words) {
    const std::string name = words.module("NAME", {Gui2Part, GuiPart}, "has no GUI pins");
    const int32_t pin = words.integer("PIN");
    words.end();
    return [=](Scenario& scenario) { scenario.answer(scenario.find(name).changed(pin)); };
}

Action expect(Words& words) {
    // Any module kind is accepted here, because every instance has a host that logs what it is
    // sent.
    const std::string name = words.module("NAME");
    const int32_t pin = words.integer("PIN");
    const std::string type = words.type("TYPE");
    const WrittenValue value = words.value(type, "VALUE");
    words.end();
    return [=](Scenario& scenario) {
        const Bytes wanted = scenario.bytesOf(value);
        const Instance& instance = scenario.find(name);
        const SentValue* last = nullptr;
        // The whole log is scanned and the last send on that pin wins, whichever interface carried
        // it.
        for (const SentValue& sent : instance.host->sent)
            if (sent.pinId == pin)
                last = &sent;
        // Raw bytes are compared, so TYPE must match how the module sends: an int 1 does not equal
        // a float 1.
        const bool ok = last && last->bytes == wanted;
        scenario.out() << (ok ? "  ok: " : "  MISMATCH: ") << name << " pin " << pin << " is "
                       << (last ? describe(type, last->bytes) : "never sent");
        if (!ok)
            scenario.out() << ", expected " << describe(type, wanted);
        scenario.out() << "\n";
        scenario.check(ok);
    };
}

Action release(Words& words) {
    const std::string name = words.released("NAME");
    words.end();
    return [=](Scenario& scenario) { scenario.release(name); };
}

Action legacy(Words& words) {
    const std::string name = words.newModule("NAME", GuiPart);
    const std::string id = words.moduleId("MODULE-ID", GuiPart);
    const int32_t pins = words.integer("PINS");
    const std::vector<std::string> types = pinTypes(words);
    return [=](Scenario& scenario) {
        Instance instance = Scenario::newInstance(name);
        instance.pinTypes = types;
        // Set before the module is made, so countPins answers PINS from the start; onStartup then
        // runs and its answer is printed too.
        instance.host->pinCount = pins;
        instance.legacy = std::make_unique<LegacyGuiModule>(
            scenario.factory(), platform::utf8ToWide(id), *instance.host);
        if (!*instance.legacy)
            cannotMake(id, instance.legacy->makeResult);
        scenario.answer(instance.legacy->makeResult);
        scenario.answer((*instance.legacy)->onStartup());
        scenario.enter(std::move(instance));
    };
}

Action paint(Words& words) {
    const std::string name = words.module("NAME", {Gui2Part}, "is no Gui2Part module");
    const float width = words.size("WIDTH");
    const float height = words.size("HEIGHT");
    const std::string file = words.hostFile("PNG");
    words.end();
    return [=](Scenario& scenario) {
        const std::string picture = scenario.pathFor(file);
        Instance& instance = scenario.find(name);
        const PaintResult painted =
            paintModule(instance.gui2Part().unknown(), *instance.drawing, width, height);
        // A failed paint ends the line with its error. Otherwise a non-empty error is printed
        // after the call count and the line goes on.
        if (!painted.painted)
            throw std::runtime_error(name + ": " + painted.error);
        std::ostream& out = scenario.out();
        out << "  " << painted.recording->calls.size() << " drawing call(s)\n";
        scenario.answer(painted.answer);
        if (!painted.error.empty())
            out << "  " << painted.error << "\n";
        // Drawing calls that include no paints write no picture and are not counted as a picture.
        if (painted.recording->paints().empty()) {
            out << "  it draws nothing: no picture written\n";
            return;
        }
        if (!canRasterise()) {
            out << "  no picture: this build does not write pictures\n";
            scenario.pictureNotPainted();
            return;
        }
        std::string why;
        // The size is rounded up, so a paint at 100.5 by 20 writes a picture 101 by 20 pixels.
        if (!rasteriseToPng(*painted.recording, int32_t(std::ceil(width)),
                            int32_t(std::ceil(height)), picture, &why))
            throw std::runtime_error(why);
        out << "  wrote " << picture << "\n";
        scenario.pictureWritten(picture);
    };
}

Action pointer(Words& words) {
    const std::string name = words.module("NAME", {Gui2Part}, "is no widget");
    const std::string event = words.word("EVENT");
    // The event word is checked when the line is read, so a wrong word refuses the scenario before
    // any line runs.
    if (event != "press" && event != "motion" && event != "release")
        throw std::runtime_error("not a pointer event (press, motion or release): " + event);
    const int32_t flags = words.integer("FLAGS");
    GuiPoint point{};
    point.x = words.number("X");
    point.y = words.number("Y");
    words.end();
    return [=](Scenario& scenario) {
        // Queried each time the line runs, so a Gui2Part module without IMpGraphics2 fails only at
        // its pointer line.
        const auto graphics = gmpi_sdk::queryInterfaceOf<gmpi_gui_api::IMpGraphics2>(
            scenario.find(name).gui2Part().unknown());
        if (!graphics)
            throw std::runtime_error(name + " is no widget");
        if (event == "press")
            scenario.answer(graphics->onPress(flags, point));
        else if (event == "motion")
            scenario.answer(graphics->onMotion(flags, point));
        else
            scenario.answer(graphics->onRelease(flags, point));
    };
}

Action pick(Words& words) {
    const std::string name = words.module("NAME");
    // The path is the rest of the line as written, blanks included, so no end check follows.
    const std::string path = words.rest();
    return [=](Scenario& scenario) {
        Instance& instance = scenario.find(name);
        // The picker is made and served to the host on the first pick only; later picks change
        // just the path it will choose.
        if (!instance.picker) {
            instance.picker = std::make_unique<FilePicker>();
            instance.picker->serve(*instance.host);
        }
        // Expanded when the line runs, because a tempfolder's path is known only once its own line
        // has run.
        instance.picker->path = scenario.expanded(path);
    };
}

} // namespace refhost::commands
