// The host's description of every registration and its pins
// (host/ModulePins.h), which the stress run's profiles and the reference
// host's listing read, checked against the built library; and that listing,
// run against it.
#include "host/ModulePins.h"
#include "../blackbox/LibraryFixture.h"
#include "host/AudioHost.h"
#include "host/LegacyGuiModule.h"
#include "host/refhost/Program.h"
#include "tests/RegistrationTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

using namespace testhost;

// The audio and older GUI sub-types decide the kind by themselves. Any other sub-type is a widget
// only when the made module answers for IMpGraphics2, otherwise it is invisible. GuiPart stays
// Legacy even for a module that draws.
ModuleKind kindOf(int32_t subType, bool draws) {
    switch (subType) {
    case AudioPart:
        return ModuleKind::Audio;
    case GuiPart:
        return ModuleKind::Legacy;
    default:
        return draws ? ModuleKind::Widget : ModuleKind::Invisible;
    }
}

// A value of the pin's type.
Bytes valueOf(PinRole role) {
    // Any type word other than bool, int, float or blob falls through to the one-unit UTF-16 text
    // "x".
    const std::string_view type = pinTypeWord(role);
    if (type == "bool")
        return bytesOf(true);
    if (type == "int")
        return bytesOf(int32_t(1));
    if (type == "float")
        return bytesOf(1.0f);
    if (type == "blob")
        return Bytes{1, 2, 3};
    return bytesOf(u"x");
}

// The entries that tests/RegistrationTable.h has no row for, by label.
std::string entriesWithoutRow(const std::vector<ModuleDescription>& all) {
    // Collects the label of each description that has no row with the same sub-type and ID.
    std::string labels;
    for (const ModuleDescription& m : all)
        if (std::none_of(std::begin(expectedRegistrations), std::end(expectedRegistrations),
                         [&](const ExpectedRegistration& r) {
                             return m.subType == r.subType && m.id == r.moduleId;
                         }))
            labels.append(" ").append(m.label());
    // Empty when every description has a row. Otherwise the text starts with "; ", so it reads on
    // straight after whereModulePinsEntryGoes.
    return labels.empty() ? "" : "; entries without a row:" + labels;
}

// An equal count, plus exactly one description per row, catches both a missing entry and a
// duplicate one.
TEST(ModulePins, DescribeEveryRegistrationOnce) {
    const std::vector<ModuleDescription>& all = moduleDescriptions();
    // The label list is added so that a count mismatch names the descriptions that lack a row.
    EXPECT_EQ(all.size(), std::size(expectedRegistrations))
        << whereModulePinsEntryGoes << entriesWithoutRow(all);
    for (const ExpectedRegistration& r : expectedRegistrations) {
        SCOPED_TRACE(narrowToAscii(r.moduleId));
        // A count of 2 means one registration is described twice.
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [&](const ModuleDescription& m) {
                                    return m.subType == r.subType && m.id == r.moduleId;
                                }),
                  1)
            << whereModulePinsEntryGoes;
        const ModuleDescription* found = findModuleDescription(r.subType, r.moduleId);
        // The assertion ends the whole test at the first missing entry, since found is
        // dereferenced next.
        ASSERT_NE(found, nullptr) << "no entry for " << moduleLabel(r.subType, r.moduleId)
                                  << " (sub-type " << r.subType
                                  << "): " << whereModulePinsEntryGoes;
        EXPECT_EQ(found->id, r.moduleId);
    }
    // The listing shows KZ_V2dB as sub-type 2, so looking it up as an audio part must find
    // nothing: lookup goes by sub-type as well as ID.
    EXPECT_EQ(findModuleDescription(AudioPart, u"KZ_V2dB"), nullptr);
    for (const ModuleDescription& module : all) {
        SCOPED_TRACE(module.label());
        // Each pin's index must equal its position in the list, and each pin must have a non-empty
        // description.
        for (size_t p = 0; p < module.pins.size(); ++p) {
            EXPECT_EQ(module.pins[p].index, int32_t(p)) << "pins in index order";
            EXPECT_NE(std::string_view(module.pins[p].what), "");
        }
    }
}

using ModulePinsInTheLibrary = blackbox::LibraryTest;

// Each listed pin takes a value of its type, and where the host adds no pins
// the next index is refused; the kind is the one the module answers to.
TEST_F(ModulePinsInTheLibrary, EveryListedPinIsAcceptedAndTheNextRefused) {
    for (const ModuleDescription& module : moduleDescriptions()) {
        SCOPED_TRACE(module.label());
        // The first index past the registered pins.
        const int32_t next = int32_t(module.pins.size());
        // An audio part's pins are buffer attachments. Every listed pin must accept the same
        // 64-sample buffer, and the index after the last must be refused.
        if (module.kind == ModuleKind::Audio) {
            AudioHost audioHost;
            AudioModule part(factory(), module.id, audioHost);
            ASSERT_TRUE(part);
            std::vector<float> samples(64);
            for (const PinDescription& pin : module.pins)
                EXPECT_EQ(part->attachBuffer(pin.index, samples.data()), ResultSuccess)
                    << "pin " << pin.index;
            EXPECT_EQ(part->attachBuffer(next, samples.data()), ResultFailure);
            // The part is released before the host's references are checked, so that anything it
            // still holds on the host is counted.
            part.reset();
            std::string report;
            EXPECT_TRUE(audioHost.referencesBalanced(&report)) << report;
            continue;
        }
        if (module.kind == ModuleKind::Legacy) {
            TestHost legacyHost;
            // A pin count equal to the registered pins means the host gives the module no extra
            // outputs.
            legacyHost.pinCount = next;
            LegacyGuiModule made(factory(), module.id, legacyHost);
            ASSERT_TRUE(made);
            for (const PinDescription& pin : module.pins)
                EXPECT_EQ(made.receive(pin.index, valueOf(pin.role)), ResultSuccess)
                    << "pin " << pin.index;
            // Every older-kind module must describe added pins, because its host supplies the
            // outputs.
            EXPECT_TRUE(module.added) << "the host gives it its outputs";
            made.reset();
            std::string report;
            EXPECT_TRUE(legacyHost.referencesBalanced(&report)) << report;
            continue;
        }
        // Any other kind is made as a GUI module, and whether it answers for IMpGraphics2 decides
        // between widget and invisible.
        GuiModule made = make(module.id);
        ASSERT_TRUE(made);
        const bool draws =
            bool(gmpi_sdk::queryInterfaceOf<gmpi_gui_api::IMpGraphics2>(made.unknown()));
        EXPECT_EQ(module.kind, kindOf(module.subType, draws));
        for (const PinDescription& pin : module.pins)
            EXPECT_EQ(made.receive(pin.index, valueOf(pin.role)), ResultSuccess)
                << "pin " << pin.index;
        // Where the host adds pins, a higher index can be a real one, so refusal is checked only
        // where it adds none.
        if (!module.added) {
            EXPECT_EQ(made.receive(next, bytesOf(int32_t(1))), ResultFailure) << "pin " << next;
        }
    }
}

// The exit status and both streams of one reference-host run.
struct Listing {
    int status;
    std::string out;
    std::string err;
};

// Puts the library path and --list in front, so a test passes only the module IDs. The program
// runs in this process, writing to string streams.
Listing list(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--library", ModuleLibrary::defaultPath(), "--list"});
    std::ostringstream out, err;
    const int status = refhost::runProgram(arguments, out, err);
    return {status, out.str(), err.str()};
}

TEST(RefHostList, NamesEveryRegistrationTheLibraryMakes) {
    // Expects a header, then one line per description in description order, then a summary with
    // the count.
    const Listing all = list({});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err, "");
    std::istringstream lines(all.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "sub-type  made by  module ID");
    for (const ModuleDescription& module : moduleDescriptions()) {
        std::getline(lines, line);
        const std::string id = narrowToAscii(module.id);
        // The ID column starts at character 19: seven spaces and the sub-type take 8 characters,
        // then two spaces and "module" reach 16, and three more spaces reach 19. An ID that
        // contains a space is quoted. The min guards a short line against out_of_range.
        EXPECT_EQ(line.substr(std::min(line.size(), size_t(19))),
                  id.find(' ') == std::string::npos ? id : "\"" + id + "\"");
    }
    std::getline(lines, line);
    EXPECT_EQ(line, std::to_string(moduleDescriptions().size()) +
                        " registrations (sub-type 0: audio part, 1: older GUI kind, 2: GUI); "
                        "tavri_refhost --list MODULE-ID lists one's pins");
    EXPECT_NE(all.out.find("       2  module   \"Better Joystick Image\"\n"), std::string::npos);
    EXPECT_NE(all.out.find("       1  legacy   RadioButtons\n"), std::string::npos);
    EXPECT_NE(all.out.find("       0  audio    GUISet2Trig\n"), std::string::npos);
}

TEST(RefHostList, ListsTheModulesPinsInIndexOrder) {
    // An invisible module's listing is checked in full: the kind, the scenario line, and each
    // pin's type, direction and description.
    const Listing volts = list({"KZ_V2dB"});
    EXPECT_EQ(volts.status, 0) << volts.err;
    EXPECT_EQ(volts.out,
              "KZ_V2dB: sub-type 2, an invisible GUI module; in a scenario: module NAME KZ_V2dB\n"
              "    pin  type   direction  what it does\n"
              "      0  float  in/out     volts; a change sets pin 1\n"
              "      1  float  in/out     decibels; a change sets pin 0\n");
    const Listing pulse = list({"GUISet2Trig"});
    EXPECT_EQ(pulse.status, 0) << pulse.err;
    // GUISet2Trig has both an audio and a GUI registration, so its listing shows the audio block,
    // then a blank line, then the GUI block.
    EXPECT_NE(pulse.out.find("GUISet2Trig: sub-type 0, an audio part; in a scenario: audio NAME "
                             "GUISet2Trig\n"
                             "    pin  type   direction  what it does\n"
                             "      0  bool   in         trigger: each change starts a pulse\n"),
              std::string::npos)
        << pulse.out;
    EXPECT_NE(pulse.out.find("      4  audio  out        the pulse\n\nGUISet2Trig: sub-type 2, an "
                             "invisible GUI module"),
              std::string::npos)
        << pulse.out;
    const Listing split = list({"SplitterInt"});
    // The added pins appear as one "1..." row after the registered pin.
    EXPECT_NE(split.out.find("      0  int    in/out     a value on it goes on to every added "
                             "pin\n   1...  int    in/out     added by the host"),
              std::string::npos)
        << split.out;
    // An ID with no registration exits with status 1 and names the problem on the error stream.
    const Listing none = list({"KZ_Nothing"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "tavri_refhost: no registration of the module ID KZ_Nothing "
                        "(tavri_refhost --list names them)\n");
}

} // namespace
