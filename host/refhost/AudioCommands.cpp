/*
 * Reads the scenario lines that drive audio parts: making one with its own AudioHost, attaching
 * sample buffers, queueing events, running a block and printing or checking samples. Each function
 * reads and checks every word when the line is read and returns a lambda that holds them by value;
 * the scenario runs it later against the instance of that name. Events from event lines wait in
 * the instance's pending list until the next run of that module, which hands them over and then
 * empties the list.
 */
#include "../../platform/Utf8.h"
#include "CommandFunctions.h"
#include "Scenario.h"
#include "Values.h"

#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace refhost::commands {

using namespace testhost;

namespace {

// The lookup is case-sensitive, so "Value" is refused with the list of accepted words; the map is
// built once, on the first call.
int32_t eventKind(const std::string& word) {
    static const std::map<std::string, int32_t> kinds = {{"value", EventValueChanged},
                                                         {"streamon", EventStreamOn},
                                                         {"streamoff", EventStreamOff},
                                                         {"message", EventPinMessage},
                                                         {"runstart", EventRunStart}};
    const auto it = kinds.find(word);
    if (it == kinds.end())
        throw std::runtime_error(
            "not an event kind (value, streamon, streamoff, message or runstart): " + word);
    return it->second;
}

// The samples of the buffer attached to that pin.
const std::vector<float>& samplesOf(Scenario& scenario, const std::string& name, int32_t pin) {
    AudioModule& part = scenario.find(name).audioPart();
    // A pin with no attached buffer comes back from buffer as std::out_of_range, which becomes a
    // message naming the module and the pin.
    try {
        return part.buffer(pin);
    } catch (const std::out_of_range&) {
        throw std::runtime_error(name + " has no buffer on pin " + std::to_string(pin));
    }
}

// The name of an audio part that an earlier line made.
std::string audioPart(Words& words) {
    // Only a NAME that an earlier line made as an audio part is accepted; any other refuses the
    // line with "is no audio part".
    return words.module("NAME", {AudioPart}, "is no audio part");
}

} // namespace

Action audio(Words& words) {
    const std::string name = words.newModule("NAME", AudioPart);
    const std::string id = words.moduleId("MODULE-ID", AudioPart);
    // COUNTDOWN is optional and defaults to 0; it is set on the host before the module is made, so
    // the module sees it from its first call.
    const int32_t countdown = words.more() ? words.integer("COUNTDOWN") : 0;
    words.end();
    return [=](Scenario& scenario) {
        Instance instance = Scenario::newInstance(name);
        instance.audioHost = std::make_unique<AudioHost>();
        instance.audioHost->framesBeforeSleep = countdown;
        instance.audio = std::make_unique<AudioModule>(scenario.factory(), platform::utf8ToWide(id),
                                                       *instance.audioHost);
        // A module the factory did not make throws here, so it is never entered in the scenario;
        // for a made one, scenario.answer still prints a make answer other than success.
        if (!*instance.audio)
            cannotMake(id, instance.audio->makeResult);
        scenario.answer(instance.audio->makeResult);
        scenario.enter(std::move(instance));
    };
}

Action buffer(Words& words) {
    const std::string name = audioPart(words);
    const int32_t pin = words.integer("PIN");
    const int32_t frames = words.count("FRAMES", "frames");
    words.end();
    return [=](Scenario& scenario) {
        scenario.answer(scenario.find(name).audioPart().attachBuffer(pin, size_t(frames)));
    };
}

Action event(Words& words) {
    const std::string name = audioPart(words);
    const int32_t frame = words.integer("FRAME");
    const int32_t code = eventKind(words.word("KIND"));
    int32_t pin = -1;
    std::optional<WrittenValue> value;
    // runstart takes no pin and no value: pin stays -1 and the event carries empty bytes, so
    // "event a 0 runstart" queues (0, runstart, -1, no bytes).
    if (code != EventRunStart) {
        pin = words.integer("PIN");
        value = words.value(words.type("TYPE"), "VALUE");
    }
    words.end();
    return [=](Scenario& scenario) {
        scenario.find(name).pending.add(frame, code, pin,
                                        value ? scenario.bytesOf(*value) : Bytes());
    };
}

Action run(Words& words) {
    const std::string name = audioPart(words);
    const int32_t frames = words.integer("FRAMES");
    words.end();
    return [=](Scenario& scenario) {
        Instance& instance = scenario.find(name);
        instance.audioPart().run(frames, instance.pending);
        // Emptied after the block, so events reach only the run that follows them; a second run
        // with no new event lines gets none.
        instance.pending.clear();
    };
}

Action samples(Words& words) {
    const std::string name = audioPart(words);
    const int32_t pin = words.integer("PIN");
    words.end();
    return [=](Scenario& scenario) {
        scenario.out() << "  " << describeRuns(samplesOf(scenario, name, pin)) << "\n";
    };
}

Action expectSample(Words& words) {
    const std::string name = audioPart(words);
    const int32_t pin = words.integer("PIN");
    const int32_t frame = words.integer("FRAME");
    const float wanted = words.number("VALUE");
    words.end();
    return [=](Scenario& scenario) {
        const std::vector<float>& samples = samplesOf(scenario, name, pin);
        // Negative frames are refused along with those past the end, before the buffer is indexed.
        if (frame < 0 || size_t(frame) >= samples.size())
            throw std::runtime_error("no sample " + std::to_string(frame));
        const float got = samples[size_t(frame)];
        // Bit patterns are compared rather than values, so a nan matches a nan with the same bits,
        // and 0 does not match -0.
        const bool ok = floatBits(got) == floatBits(wanted);
        scenario.out() << (ok ? "  ok: " : "  MISMATCH: ") << name << " pin " << pin << " sample "
                       << frame << " is " << floatText(got);
        if (!ok)
            scenario.out() << ", expected " << floatText(wanted);
        scenario.out() << "\n";
        scenario.check(ok);
    };
}

} // namespace refhost::commands
