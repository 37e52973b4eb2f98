// GUISet2Trig through the export: the audio part's pulses, levels, streaming
// announcements and sleep, block by block; the GUI part's toggling output.
#include "LibraryFixture.h"
#include "SentLog.h"
#include "host/AudioHost.h"

#include <climits>
#include <ostream>
#include <utility>
#include <vector>

using namespace testhost;

namespace {

// Pin indices of the audio part; attachBuffer accepts 0 to 4 and fails for -1 and 5, as the first
// test checks.
constexpr int32_t pinTrigger = 0, pinSkipFirst = 1, pinLength = 2, pinInverted = 3, pinOut = 4;
constexpr float sentinel = -7.0f; // what the host leaves in samples the module did not compute
// Handed to the host as framesBeforeSleep. In these tests, after the block whose stream ends, the
// module computes 64 + 36 = 100 frames at rest over the next two 64-frame blocks, then asks to
// sleep.
constexpr int32_t countdown = 100;

// A stretch of equal samples, inclusive.
struct Run {
    int32_t first;
    int32_t last;
    float level;

    // Levels are compared through floatBits, the same comparison runsOf uses, so run boundaries
    // and run equality agree.
    friend bool operator==(const Run& a, const Run& b) {
        return a.first == b.first && a.last == b.last && floatBits(a.level) == floatBits(b.level);
    }
};

// googletest calls this overload to print a Run in failure messages; without it, a mismatch would
// show raw bytes.
void PrintTo(const Run& run, std::ostream* os) {
    *os << run.first << "-" << run.last << ": " << run.level;
}

// Each sample either extends the last run, when its floatBits match, or starts a new run. For
// example {0,0,1,0} gives 0-1: 0, 2-2: 1 and 3-3: 0. An empty input gives no runs.
std::vector<Run> runsOf(const std::vector<float>& samples) {
    std::vector<Run> runs;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (!runs.empty() && floatBits(runs.back().level) == floatBits(samples[i]))
            runs.back().last = int32_t(i);
        else
            runs.push_back({int32_t(i), int32_t(i), samples[i]});
    }
    return runs;
}

using Calls = std::vector<AudioCall>;
using Runs = std::vector<Run>;

class AudioPartTest : public blackbox::LibraryTest {
protected:
    // framesBeforeSleep is set before the module is made with this host, so the module's countdown
    // fetches answer with 100 from the first block on.
    AudioPartTest() {
        audioHost.framesBeforeSleep = countdown;
        module = std::make_unique<AudioModule>(factory(), u"GUISet2Trig", audioHost);
    }
    void TearDown() override {
        // The module goes first so that the interfaces it holds are released before the reference
        // check; otherwise every test would report unbalanced references.
        module.reset();
        std::string report;
        EXPECT_TRUE(audioHost.referencesBalanced(&report)) << report;
        LibraryTest::TearDown();
    }

    // Runs one block of `frames` with the events, over a buffer refilled with
    // the sentinel; returns the host calls it made.
    Calls block(int32_t frames, EventList& events) {
        // The output buffer is refilled with the sentinel each block, so frames the module skips
        // show up as sentinel runs.
        std::vector<float>& samples = module->attach(pinOut, size_t(frames), sentinel);
        // Only the calls made by this block are returned.
        audioHost.calls.clear();
        module->run(frames, events);
        // The shared `events` list is emptied so a test can fill it again for the next block.
        events.clear();
        output = samples;
        return audioHost.calls;
    }
    Calls block(int32_t frames) {
        EventList none;
        return block(frames, none);
    }
    // The host starts running the module: the stream is announced and ends at once.
    void start(int32_t frames = 64) {
        // Without the run-start event the module is not running and makes no stream announcements.
        events.runStart(0);
        ASSERT_EQ(block(frames, events),
                  (Calls{AudioCall::announce(0, pinOut, true), AudioCall::fetch(countdown),
                         AudioCall::announce(0, pinOut, false)}));
        // The whole first block rests at 0.0, because polarity is not inverted yet.
        ASSERT_EQ(runsOf(output), (Runs{{0, frames - 1, 0.0f}}));
    }

    AudioHost audioHost;
    std::unique_ptr<AudioModule> module;
    EventList events;
    std::vector<float> output;
};

TEST_F(AudioPartTest, IsMadeAsItsPluginInterfaceAndAttached) {
    ASSERT_EQ(module->makeResult, ResultSuccess);
    ASSERT_TRUE(*module);
    EXPECT_EQ(audioHost.references(AudioInterface::Audio), 1);
    EXPECT_EQ(audioHost.references(AudioInterface::Extension), 1);
    void* out = nullptr;
    // The query hands back the module itself with an added reference, released just below so
    // TearDown finds the references balanced.
    EXPECT_EQ((*module)->queryInterface(iidOf<gmpi::IMpPlugin2>(), &out), ResultSuccess);
    EXPECT_EQ(out, module->get());
    module->get()->release();
    EXPECT_EQ((*module)->queryInterface(iidOf<gmpi::IMpUserInterface2>(), &out), ResultUnsupported);
    for (const int32_t pin : {pinTrigger, pinLength, pinOut})
        EXPECT_EQ((*module)->attachBuffer(pin, output.data()), ResultSuccess);
    for (const int32_t pin : {-1, 5})
        EXPECT_EQ((*module)->attachBuffer(pin, output.data()), ResultFailure);
}

TEST_F(AudioPartTest, QuietBlocksComputeTheCountdownAtRestThenAskToSleep) {
    start();
    // First block after the end: all 64 frames of the countdown are computed and no call is made.
    EXPECT_EQ(block(64), Calls{});
    EXPECT_EQ(runsOf(output), (Runs{{0, 63, 0.0f}}));
    EXPECT_EQ(block(64), Calls{AudioCall::sleep()});
    // The remaining 36 of the 100 frames are computed, then sleep is asked; frames 36 to 63 keep
    // the sentinel.
    EXPECT_EQ(runsOf(output), (Runs{{0, 35, 0.0f}, {36, 63, sentinel}}));
    EXPECT_EQ(block(64), Calls{AudioCall::sleep()});
    EXPECT_EQ(runsOf(output), (Runs{{0, 63, sentinel}}));
}

TEST_F(AudioPartTest, ATriggerStartsAPulseAtItsFrameAndTheStreamEndsWhereItEnds) {
    start();
    // A length of 20 set at frame 0 applies to the trigger at frame 10, so the pulse covers frames
    // 10 to 29 and the stream ends at 30.
    events.value(0, pinLength, int32_t(20)).value(10, pinTrigger, true);
    EXPECT_EQ(block(64, events),
              (Calls{AudioCall::announce(10, pinOut, true), AudioCall::fetch(countdown),
                     AudioCall::announce(30, pinOut, false)}));
    EXPECT_EQ(runsOf(output), (Runs{{0, 9, 0.0f}, {10, 29, 1.0f}, {30, 63, 0.0f}}));
    // Back to the gate with a fresh countdown.
    EXPECT_EQ(block(64), Calls{});
    EXPECT_EQ(block(64), Calls{AudioCall::sleep()});
    EXPECT_EQ(runsOf(output), (Runs{{0, 35, 0.0f}, {36, 63, sentinel}}));
}

TEST_F(AudioPartTest, APulseLongerThanTheBlockContinuesInTheNextBlocks) {
    start();
    // Frames 60 to 63 give 4 frames, the next block gives 64, and the third block gives 32 more; 4
    // + 64 + 32 = 100, so the stream ends at frame 32 of the third block.
    events.value(0, pinLength, int32_t(100)).value(60, pinTrigger, true);
    // The stream is still running at the block's end, so no countdown is fetched yet.
    EXPECT_EQ(block(64, events), Calls{AudioCall::announce(60, pinOut, true)});
    EXPECT_EQ(runsOf(output), (Runs{{0, 59, 0.0f}, {60, 63, 1.0f}}));
    EXPECT_EQ(block(64), Calls{});
    EXPECT_EQ(runsOf(output), (Runs{{0, 63, 1.0f}}));
    EXPECT_EQ(block(64),
              (Calls{AudioCall::fetch(countdown), AudioCall::announce(32, pinOut, false)}));
    EXPECT_EQ(runsOf(output), (Runs{{0, 31, 1.0f}, {32, 63, 0.0f}}));
}

TEST_F(AudioPartTest, APulseEndingOnTheLastFrameEndsItsStreamAtTheNextBlocksStart) {
    start();
    // Frames 10 to 63 are exactly 54 frames, so the pulse fills the block and its end falls on
    // frame 0 of the next block.
    events.value(0, pinLength, int32_t(54)).value(10, pinTrigger, true);
    EXPECT_EQ(block(64, events), Calls{AudioCall::announce(10, pinOut, true)});
    EXPECT_EQ(runsOf(output), (Runs{{0, 9, 0.0f}, {10, 63, 1.0f}}));
    EXPECT_EQ(block(64),
              (Calls{AudioCall::fetch(countdown), AudioCall::announce(0, pinOut, false)}));
    EXPECT_EQ(runsOf(output), (Runs{{0, 63, 0.0f}}));
}

TEST_F(AudioPartTest, LengthsBelowOneGiveOneFramePulsesAndNoLengthGives1000) {
    struct Case {
        const char* name;
        bool setLength;
        int32_t length;
        int32_t pulse;
    };
    const Case cases[] = {
        {"no length yet", false, 0, 1000}, {"0", true, 0, 1}, {"-5", true, -5, 1},
        {"INT_MIN", true, INT_MIN, 1},     {"1", true, 1, 1}, {"1500", true, 1500, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a new module destroys the previous one, so each case starts with no length set
        // and a fresh stream.
        module = std::make_unique<AudioModule>(factory(), u"GUISet2Trig", audioHost);
        // 2048 frames hold the 1500-frame pulse and its end inside one block.
        start(2048);
        if (c.setLength)
            events.value(0, pinLength, c.length);
        events.value(0, pinTrigger, true);
        EXPECT_EQ(block(2048, events),
                  (Calls{AudioCall::announce(0, pinOut, true), AudioCall::fetch(countdown),
                         AudioCall::announce(c.pulse, pinOut, false)}));
        // For a 1-frame pulse this gives 0-0 at 1.0 and 1-2047 at 0.0.
        EXPECT_EQ(runsOf(output), (Runs{{0, c.pulse - 1, 1.0f}, {c.pulse, 2047, 0.0f}}));
    }
}

TEST_F(AudioPartTest, SkippingTheFirstTriggerSwallowsOneTriggerOnce) {
    start();
    // Skip-first is set at frame 0, before the trigger at frame 8, so that trigger is swallowed:
    // no announcement, and the block stays at rest.
    events.value(0, pinLength, int32_t(4)).value(0, pinSkipFirst, true).value(8, pinTrigger, true);
    EXPECT_EQ(block(64, events), Calls{});
    EXPECT_EQ(runsOf(output), (Runs{{0, 63, 0.0f}}));
    events.value(8, pinTrigger, true);
    EXPECT_EQ(block(64, events).front(), AudioCall::announce(8, pinOut, true));
    // A length of 4 makes the pulse cover frames 8 to 11.
    EXPECT_EQ(runsOf(output), (Runs{{0, 7, 0.0f}, {8, 11, 1.0f}, {12, 63, 0.0f}}));
}

TEST_F(AudioPartTest, WithoutSkippingAtTheFirstTriggerTheNextTriggerAfterSettingIsSwallowed) {
    start();
    events.value(0, pinLength, int32_t(4)).value(8, pinTrigger, true);
    EXPECT_EQ(block(64, events).front(), AudioCall::announce(8, pinOut, true));
    // A trigger event carrying false still starts a pulse here, as the announcement shows.
    events.value(8, pinTrigger, false);
    EXPECT_EQ(block(64, events).front(), AudioCall::announce(8, pinOut, true));
    // Setting skip-first after triggers have already happened swallows the very next trigger.
    events.value(0, pinSkipFirst, true).value(8, pinTrigger, true);
    EXPECT_EQ(block(64, events), Calls{});
    // Both later triggers pulse, so only one trigger is swallowed.
    for (int round = 0; round < 2; ++round) {
        events.value(8, pinTrigger, true);
        EXPECT_EQ(block(64, events).front(), AudioCall::announce(8, pinOut, true));
    }
}

TEST_F(AudioPartTest, InvertedPolarityRestsAtOneAndPulsesAtZero) {
    start();
    events.value(0, pinInverted, true).value(0, pinLength, int32_t(20)).value(10, pinTrigger, true);
    block(64, events);
    // Inverted, the output rests at 1.0 and pulses at 0.0 for frames 10 to 29.
    EXPECT_EQ(runsOf(output), (Runs{{0, 9, 1.0f}, {10, 29, 0.0f}, {30, 63, 1.0f}}));
    events.value(5, pinInverted, false);
    block(64, events);
    // Clearing the inversion at frame 5 moves the rest level to 0.0 from that frame on.
    EXPECT_EQ(runsOf(output), (Runs{{0, 4, 1.0f}, {5, 63, 0.0f}}));
}

TEST_F(AudioPartTest, SettingsInTheTriggersGroupApplyToThatTrigger) {
    start();
    // The length and inversion share frame 10 with the trigger, so they take effect for this
    // pulse: 5 frames ending at 15.
    events.value(10, pinTrigger, true)
        .value(10, pinLength, int32_t(5))
        .value(10, pinInverted, true);
    EXPECT_EQ(block(64, events),
              (Calls{AudioCall::announce(10, pinOut, true), AudioCall::fetch(countdown),
                     AudioCall::announce(15, pinOut, false)}));
    // Rest before the group was 0.0, the pulse is 0.0 now: one run up to frame 14.
    EXPECT_EQ(runsOf(output), (Runs{{0, 14, 0.0f}, {15, 63, 1.0f}}));
}

TEST_F(AudioPartTest, ATriggerDuringAPulseRestartsItAtFullLength) {
    start();
    events.value(0, pinLength, int32_t(20)).value(10, pinTrigger, true).value(20, pinTrigger, true);
    // The second trigger announces again. The pulse restarts at frame 20 with its full 20 frames,
    // so it ends at 40 rather than 30.
    EXPECT_EQ(block(64, events),
              (Calls{AudioCall::announce(10, pinOut, true), AudioCall::announce(20, pinOut, true),
                     AudioCall::fetch(countdown), AudioCall::announce(40, pinOut, false)}));
    EXPECT_EQ(runsOf(output), (Runs{{0, 9, 0.0f}, {10, 39, 1.0f}, {40, 63, 0.0f}}));
}

TEST_F(AudioPartTest, AfterAskingToSleepAStretchBeforeATriggerIsStillComputed) {
    start();
    block(64);
    block(64);
    ASSERT_EQ(block(64), Calls{AudioCall::sleep()});
    events.value(0, pinLength, int32_t(8)).value(30, pinTrigger, true);
    EXPECT_EQ(block(64, events).front(), AudioCall::announce(30, pinOut, true));
    // Although the module asked to sleep, frames 0 to 29 before the trigger are computed at rest
    // rather than left as the sentinel.
    EXPECT_EQ(runsOf(output), (Runs{{0, 29, 0.0f}, {30, 37, 1.0f}, {38, 63, 0.0f}}));
}

TEST_F(AudioPartTest, WithoutAnAudioHostBlocksRunAndCallNothing) {
    AudioHost silent;
    // This host does not offer the audio interface, yet making the module still succeeds.
    silent.offer(AudioInterface::Audio, false);
    module = std::make_unique<AudioModule>(factory(), u"GUISet2Trig", silent);
    ASSERT_EQ(module->makeResult, ResultSuccess);
    std::vector<float>& samples = module->attach(pinOut, 64, sentinel);
    events.runStart(0).value(0, pinLength, int32_t(8)).value(4, pinTrigger, true);
    module->run(64, events);
    EXPECT_TRUE(silent.calls.empty());
    // The pulse is still produced, covering frames 4 to 11 with length 8, while no host calls are
    // made.
    EXPECT_EQ(runsOf(samples), (Runs{{0, 3, 0.0f}, {4, 11, 1.0f}, {12, 63, 0.0f}}));
    module.reset();
    EXPECT_TRUE(silent.referencesBalanced());
}

// A host without IAudioHost is refused with its query's answer, but its
// IAudioHostExtension is kept until the part is attached again or destroyed;
// the earlier host's interfaces go at the refusal.
TEST_F(AudioPartTest, ARefusedHostsExtensionIsKeptUntilTheNextAttach) {
    AudioHost refused;
    refused.offer(AudioInterface::Audio, false);
    // Refusal also releases everything held from audioHost, which the next line checks.
    EXPECT_EQ((*module)->attachHost(refused.object()), ResultUnsupported);
    EXPECT_TRUE(audioHost.referencesBalanced());
    EXPECT_EQ(refused.references(AudioInterface::Extension), 1);
    // Attaching a host that has the audio interface drops the extension kept from the refused
    // host.
    EXPECT_EQ((*module)->attachHost(audioHost.object()), ResultSuccess);
    EXPECT_TRUE(refused.referencesBalanced());
    EXPECT_EQ(audioHost.references(AudioInterface::Audio), 1);
    EXPECT_EQ((*module)->attachHost(refused.object()), ResultUnsupported);
    EXPECT_TRUE(audioHost.referencesBalanced());
    module.reset();
    EXPECT_TRUE(refused.referencesBalanced());
    // Made with that host, and without a host after.
    module = std::make_unique<AudioModule>(factory(), u"GUISet2Trig", refused);
    ASSERT_EQ(module->makeResult, ResultSuccess);
    EXPECT_EQ(refused.references(AudioInterface::Extension), 1);
    // A null host fails, and the extension kept from the refused host is let go.
    EXPECT_EQ((*module)->attachHost(nullptr), ResultFailure);
    EXPECT_TRUE(refused.referencesBalanced());
    module.reset();
}

// The GUI part.

class GuiPartTest : public blackbox::LibraryTest {
protected:
    void TearDown() override {
        gui.reset();
        LibraryTest::TearDown();
    }

    // Made as part of the fixture, so every test starts with no input updates counted.
    GuiModule gui = make(u"GUISet2Trig");

    // Sets pin `pin` to a value of its type and reports it.
    void update(int32_t pin) {
        // Indexed by pin % 5, so pin 9 gets the raw bytes {1,2,3} and pin 5 gets the float 1.5;
        // the output toggling does not depend on the value's type.
        static const Bytes values[] = {bytesOf(1.5f), bytesOf(int32_t(3)), bytesOf(u"ab"),
                                       bytesOf(true), Bytes{1, 2, 3}};
        // Only a receive followed by changed counts as an update, as OnlyReportedInputUpdatesCount
        // shows.
        ASSERT_EQ(gui.receive(pin, values[pin % 5]), ResultSuccess);
        ASSERT_EQ(gui.changed(pin), ResultSuccess);
    }
    std::vector<blackbox::Send> sends() { return blackbox::sendsOf(host); }
};

TEST_F(GuiPartTest, IsAnotherClassThanTheAudioPart) {
    ASSERT_EQ(gui.makeResult, ResultSuccess);
    // `out` starts non-null so that the check below proves the failed query cleared it.
    void* out = &out;
    EXPECT_EQ(gui.unknown()->queryInterface(iidOf<gmpi::IMpPlugin2>(), &out), ResultUnsupported);
    EXPECT_EQ(out, nullptr);
}

TEST_F(GuiPartTest, AfterFiveUpdatesOfAnyInputEachUpdateTogglesTheOutput) {
    for (const int32_t pin : {0, 3, 9, 4, 7})
        update(pin);
    EXPECT_TRUE(sends().empty());
    update(5);
    // The sixth update sends true on output pin 10.
    EXPECT_EQ(sends(), (std::vector<blackbox::Send>{{10, bytesOf(true)}}));
    update(1);
    update(2);
    update(8);
    // Updates seven to nine each flip the output: false, true, false.
    EXPECT_EQ(
        sends(),
        (std::vector<blackbox::Send>{
            {10, bytesOf(true)}, {10, bytesOf(false)}, {10, bytesOf(true)}, {10, bytesOf(false)}}));
}

TEST_F(GuiPartTest, OnlyReportedInputUpdatesCount) {
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(gui.receive(0, bytesOf(float(i))), ResultSuccess);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(gui.changed(10), ResultSuccess); // the output has no handler
    // Pin 11 is refused.
    EXPECT_EQ(gui.changed(11), ResultFailure);
    for (int i = 0; i < 5; ++i)
        update(0);
    EXPECT_TRUE(sends().empty());
    update(0);
    // The five earlier updates plus this one make six, so exactly one send appears.
    EXPECT_EQ(sends().size(), 1u);
}

TEST_F(GuiPartTest, AnOutputValueTheHostStoredIsNotSentAgain) {
    for (int i = 0; i < 5; ++i)
        update(6);
    // The host stores true on the output pin itself.
    ASSERT_EQ(gui.receive(10, bytesOf(true)), ResultSuccess);
    update(6); // would send true: the pin holds it already
    EXPECT_TRUE(sends().empty());
    update(6);
    // The seventh update toggles to false, which differs from the stored value, so it is sent.
    EXPECT_EQ(sends(), (std::vector<blackbox::Send>{{10, bytesOf(false)}}));
}

TEST_F(GuiPartTest, AnUpdateFromInsideTheOutputsSendTogglesItAgain) {
    for (int i = 0; i < 5; ++i)
        update(0);
    // The host reports an input from inside the sixth update's send: that
    // update toggles the output back, and the next one toggles it again.
    bool nested = false;
    host.onAccept = [&](const SentValue&) {
        // The exchange lets only the first accepted send start a nested update; without it, each
        // nested send would start another one without end.
        if (!std::exchange(nested, true))
            update(1);
    };
    update(0);
    host.onAccept = nullptr;
    ASSERT_TRUE(nested);
    update(0);
    // The sixth update sends true; the nested update sends false; the last update sends true
    // again.
    EXPECT_EQ(sends(), (std::vector<blackbox::Send>{
                           {10, bytesOf(true)}, {10, bytesOf(false)}, {10, bytesOf(true)}}));
}

} // namespace
