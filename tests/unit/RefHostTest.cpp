// The reference host: its pin values as a scenario writes them and as they
// are printed, its reading of scenario lines and of its command line, what it
// checks before a scenario runs, the answers it prints and counts, where its
// pictures go, and its table of commands.
#include "framework/MpFactory.h"
#include "host/Rasteriser.h"
#include "host/refhost/Commands.h"
#include "host/refhost/Program.h"
#include "host/refhost/Values.h"
#include "tests/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>

namespace {

using refhost::describe;
using refhost::parseValue;
using testhost::bytesOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

TEST(RefHostValues, TextIsReadAsUtf8AndReachesTheModuleAsUtf16) {
    struct Case {
        std::string utf8;
        std::u16string wide;
    };
    const Case cases[] = {
        {"", u""},
        {"h\xC3\xA9llo", u"h\u00E9llo"},
        {"\xE2\x82\xAC 5", u"\u20AC 5"},
        {"a\xF0\x9F\x98\x80z", u"a\U0001F600z"}, // a pair, then what follows
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", u"\U0001F600\U0001F600"},
        {"C# minor, take #2 ", u"C# minor, take #2 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseValue("text", c.utf8), bytesOf(c.wide)) << c.utf8;
        EXPECT_EQ(describe("text", parseValue("text", c.utf8)), "text \"" + c.utf8 + "\"");
    }
    EXPECT_EQ(describe("text", bytesOf(u"a\xD83D")), "text \"a\xEF\xBF\xBD\"");
    // Ill-formed UTF-8 is refused, not read as U+FFFD.
    for (const char* text : {"a\xFFz", "x\xF0\x9F\x98", "\xC0\xAF", "\xED\xA0\x80"})
        EXPECT_THROW(parseValue("text", text), std::runtime_error) << text;
}

TEST(RefHostValues, OtherTypesReadWholeAndPrint) {
    struct Case {
        const char* type;
        const char* text;
        const char* printed;
    };
    const Case cases[] = {
        {"float", "1.5", "float 1.5"},
        {"float", "-inf", "float -inf"},
        {"float", "nan", "float nan"},
        {"float", "-2e3", "float -2000"},
        {"int", "-7", "int -7"},
        {"bool", "true", "bool true"},
        {"bool", "0", "bool false"},
        {"bool", "1", "bool true"},
        {"bool", "false", "bool false"},
        {"blob", "0102ff", "bytes 01 02 ff"},
        {"blob", "A0bC", "bytes a0 bc"},
        {"blob", "", "bytes (none)"},
        {"int", "-2147483648", "int -2147483648"},
        {"float", "1e-45", "float 1e-45"},
        {"float", "3.4e38", "float 3.4e+38"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(c.type, parseValue(c.type, c.text)), c.printed) << c.type << c.text;
    EXPECT_EQ(describe("int", bytesOf(true)), "bytes 01") << "a size that does not fit the type";
    struct Refused {
        const char* type;
        const char* text;
        const char* message;
    };
    const Refused refused[] = {
        {"float", "x", "not a float: x"},
        {"float", "1.5abc", "not a float: 1.5abc"},
        {"float", "1e99", "out of range for a float: 1e99"},
        {"float", "1e999", "out of range for a float: 1e999"},
        {"float", "-1e999", "out of range for a float: -1e999"},
        {"float", "1e-50", "out of range for a float: 1e-50"},
        {"float", "1e999x", "not a float: 1e999x"},
        {"float", "", "not a float: "},
        {"int", "seven", "not an int: seven"},
        {"int", "3000000000", "out of range for an int: 3000000000"},
        {"int", "4294967296", "out of range for an int: 4294967296"},
        {"int", "-2147483649", "out of range for an int: -2147483649"},
        {"int", "7.5", "not an int: 7.5"},
        {"bool", "maybe", "not a bool (true, false, 1 or 0): maybe"},
        {"bool", "True", "not a bool (true, false, 1 or 0): True"},
        {"blob", "123", "not a blob (pairs of hexadecimal digits): 123"},
        {"blob", "zz", "not a blob (pairs of hexadecimal digits): zz"},
        {"blob", "0x12", "not a blob (pairs of hexadecimal digits): 0x12"},
        {"colour", "1", "not a type (bool, int, float, text or blob): colour"},
        {"", "1", "not a type (bool, int, float, text or blob): "},
    };
    for (const Refused& r : refused) {
        try {
            parseValue(r.type, r.text);
            ADD_FAILURE() << "read: " << r.type << " " << r.text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
}

TEST(RefHostValues, AnswersCarryTheNameOfTheirResultCode) {
    EXPECT_EQ(refhost::answerText(ResultSuccess), "0 (ResultSuccess)");
    EXPECT_EQ(refhost::answerText(ResultFailure), "-1 (ResultFailure)");
    EXPECT_EQ(refhost::answerText(ResultUnsupported), "-2 (ResultUnsupported)");
    EXPECT_EQ(refhost::answerText(1), "1");
}

// A message shows every character of what it repeats: what a terminal would
// not show, or would act on, is escaped.
TEST(RefHostValues, MessagesShowWhatCannotBeSeen) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"a\rb", "a\\rb"},
        {"\t\n", "\\t\\n"},
        {std::string("\0\x1B\x7F", 3), "\\u0000\\u001B\\u007F"},
        {"v\xC2\xA0"
         "0",
         "v\\u00A00"},                                  // no-break space
        {"\xC2\x85\xC2\xAD", "\\u0085\\u00AD"},         // next line, soft hyphen
        {"\xE2\x80\x8B\xE2\x80\xAF", "\\u200B\\u202F"}, // zero width, narrow spaces
        {"\xE2\x80\xA8\xE2\x81\xA6", "\\u2028\\u2066"}, // line separator, isolate
        {"\xE3\x80\x80\xEF\xBB\xBF"
         "x",
         "\\u3000\\uFEFFx"},
        {"\xF3\xA0\x80\x81", "\\U000E0001"}, // language tag
        {"a\xFFz\xC3", "a\\xFFz\\xC3"},
        {"h\xC3\xA9llo \xE2\x82\xAC\xF0\x9F\x98\x80", "h\xC3\xA9llo \xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"C:\\scenes\\a b.png", "C:\\scenes\\a b.png"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refhost::shown(c.text), c.shown) << c.shown;
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// The scenario text run against the library linked into this program.
Outcome runLines(const std::string& text, const std::string& folder = "") {
    std::ostringstream out, err;
    const int status = refhost::runScenario(&factoryInstance(), text, folder, out, err);
    return {status, out.str(), err.str()};
}

Outcome runProgram(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = refhost::runProgram(arguments, out, err);
    return {status, out.str(), err.str()};
}

// Every line is read whole: a word that is not what the command expects
// there, a missing word or a word too many refuses it, naming the line, the
// word and what was expected; so does a line that names a module no line
// before it made. The scenario is read and checked before any line runs: a
// refused one prints nothing, says that none of its lines ran and ends with
// status 1.
TEST(RefHostScenario, RefusesALineThatDoesNotReadWhole) {
    struct Case {
        std::string line; // line 2, after "module v KZ_V2dB float float"
        const char* message;
    };
    const Case cases[] = {
        {"set v 0 float 1.5abc", "line 2: not a float: 1.5abc"},
        {"set v 0 bool maybe", "line 2: not a bool (true, false, 1 or 0): maybe"},
        {"set v 0 blob 123", "line 2: not a blob (pairs of hexadecimal digits): 123"},
        {"set v 0 blob zz", "line 2: not a blob (pairs of hexadecimal digits): zz"},
        {"set v 0 int 3000000000", "line 2: out of range for an int: 3000000000"},
        {"set v 0 int 4294967296", "line 2: out of range for an int: 4294967296"},
        {"set v 4294967296 float 1", "line 2: out of range for an int: 4294967296"},
        {"set v 0 float 1e999", "line 2: out of range for a float: 1e999"},
        {"set v 0 float 1e-50", "line 2: out of range for a float: 1e-50"},
        {"pointer v press 16 1e999 1", "line 2: out of range for a float: 1e999"},
        {"paint v 1e999 10 v.png", "line 2: out of range for a size (a float above 0): 1e999"},
        {"wait 99999999999", "line 2: out of range for a number of milliseconds: 99999999999"},
        {"wait abc", "line 2: not a number of milliseconds: abc"},
        {"wait -5", "line 2: not a number of milliseconds: -5"},
        {"wait", "line 2: missing MS (wait MS)"},
        {"pointer v press", "line 2: missing FLAGS (pointer NAME EVENT FLAGS X Y)"},
        {"pointer v press 16", "line 2: missing X (pointer NAME EVENT FLAGS X Y)"},
        {"pointer v press 16 10", "line 2: missing Y (pointer NAME EVENT FLAGS X Y)"},
        {"pointer v drag 16 1 1", "line 2: not a pointer event (press, motion or release): drag"},
        {"module w KZ_V2dB float flaot",
         "line 2: not a type (bool, int, float, text or blob): flaot"},
        {"set v", "line 2: missing PIN (set NAME PIN TYPE VALUE)"},
        {"set v zero float 1", "line 2: not an int: zero"},
        {"set v 0 flaot 1", "line 2: not a type (bool, int, float, text or blob): flaot"},
        {"set v 0 float", "line 2: missing VALUE (set NAME PIN TYPE VALUE)"},
        {"set v 0 float 1 2", "line 2: unexpected word: 2 (set NAME PIN TYPE VALUE)"},
        {"wait 50 # a comment after a command", "line 2: unexpected word: # (wait MS)"},
        {"expect v 1", "line 2: missing TYPE (expect NAME PIN TYPE VALUE)"},
        {"paint v 0 10 v.png", "line 2: not a size (a float above 0): 0"},
        {"buffer v 4 -5", "line 2: v is no audio part"},
        {"audio a GUISet2Trig\nbuffer a 4 -5", "line 3: not a number of frames: -5"},
        {"audio a GUISet2Trig\nevent a 0 bounce",
         "line 3: not an event kind (value, streamon, streamoff, message or runstart): bounce"},
        {"module w \"KZ_V2dB", "line 2: no closing quote: \"KZ_V2dB"},
        {"sett v 0 float 1", "line 2: unknown command: sett"},
        {"set v 0 text a\xFFz", "line 2: not UTF-8 at byte 15"},
        {"# caf\xC3", "line 2: not UTF-8 at byte 6"},
        // What cannot be seen is shown escaped.
        {"set v 0 float 1\r5", "line 2: not a float: 1\\r5"},
        {"set v 0 int \xE2\x80\x8B"
         "7",
         "line 2: not an int: \\u200B7"},
        {"set v\xC2\xA0"
         "0 float 1",
         "line 2: no module named v\\u00A00"},
        // A name must stand for a module of the kind the command takes.
        {"set w 0 float 1", "line 2: no module named w"},
        {"release v\nset v 0 float 1", "line 3: no module named v"},
        {"audio a GUISet2Trig\nset a 0 float 1", "line 3: a has no GUI pins"},
        {"legacy r RadioButtons 5\npaint r 8 6 r.png", "line 3: r is no Gui2Part module"},
        {"legacy r RadioButtons 5\npointer r press 16 1 1", "line 3: r is no widget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Outcome run =
            runLines("module v KZ_V2dB float float\n" + c.line + "\nset v 0 float 1\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tavri_refhost: " + std::string(c.message) +
                               "\ntavri_refhost: the scenario is refused; none of its lines ran\n");
        EXPECT_EQ(run.out, "");
    }
}

// A factory that counts the modules it is asked for and makes them with the
// library's: `made` counts those of the run (makeModule), `asked` those that
// the check before the run asks for (makeModuleWithoutHost). An `answer`
// other than ResultSuccess is makeModule's, with the module or, unless
// `makes`, without.
class CountingFactory final : public gmpi::IMpFactory2 {
public:
    int32_t queryInterface(const InterfaceId& id, void** out) override {
        return factoryInstance().queryInterface(id, out);
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    int32_t makeModule(const char16_t* id, int32_t subType, gmpi::IMpUnknown* host,
                       void** out) override {
        ++made;
        *out = nullptr;
        const int32_t made = makes ? factoryInstance().makeModule(id, subType, host, out) : 0;
        return answer == ResultSuccess ? made : answer;
    }
    int32_t describeBuild(int32_t* version, int32_t size, char16_t* text) override {
        return factoryInstance().describeBuild(version, size, text);
    }
    int32_t makeModuleWithoutHost(const char16_t* id, int32_t subType, void** out) override {
        ++asked;
        return factoryInstance().makeModuleWithoutHost(id, subType, out);
    }
    int made = 0;
    int asked = 0;
    int32_t answer = ResultSuccess;
    bool makes = true;
};

// A line whose command fails when it runs ends the run there, after the lines
// before it ran, naming the line and the reason: a file that is not there in
// a folder that is, a paint of a module that does not draw, a module that the
// library registers but does not make for the host.
TEST(RefHostScenario, ALineThatFailsWhenRunEndsTheRun) {
    struct Case {
        std::string line; // line 2, after "module v KZ_V2dB float float"
        const char* message;
    };
    const Case cases[] = {
        {"resource r Image no-such-file.png", "line 2: cannot read no-such-file.png: no such file"},
        {"paint v 8 6 v.png", "line 2: v: not a drawing module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Outcome run =
            runLines("module v KZ_V2dB float float\n" + c.line + "\nset v 0 float 1\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tavri_refhost: " + std::string(c.message) + "\n");
        EXPECT_EQ(run.out, "module v KZ_V2dB float float\n" + c.line + "\n");
    }
    CountingFactory refusing;
    refusing.answer = ResultFailure;
    refusing.makes = false;
    std::ostringstream out, err;
    EXPECT_EQ(refhost::runScenario(&refusing, "wait 0\nmodule v KZ_V2dB\nwait 0\n", "", out, err),
              1);
    EXPECT_EQ(err.str(), "tavri_refhost: line 2: cannot make KZ_V2dB: the factory answers -1 "
                         "(ResultFailure); tavri_refhost --list names the registrations\n");
    EXPECT_EQ(out.str(), "wait 0\nmodule v KZ_V2dB\n");
}

// A line that makes a module of an ID that the library does not register for
// its command, or whose file (of resource, paint or makefile) is in a folder
// that will not be there when it runs, refuses the scenario before its first
// line runs, as a line that does not read does: here that line would have
// written first.txt. The library's registrations are asked for as --list
// asks, without a host; no module is made.
TEST(RefHostScenario, RefusesAModuleOrAFolderThatIsNotThereBeforeAnyLineRuns) {
    testfiles::TempFolder folder;
    const std::string base = folder.path().string();
    folder.file("a-file", "x");
    struct Case {
        std::string lines; // from line 2
        std::string message;
    };
    const Case cases[] = {
        {"module a NoSuchModule", "line 2: the library does not register NoSuchModule "
                                  "(tavri_refhost --list names the registrations)"},
        {"module w \"KZ\tV2dB\"", "line 2: the library does not register KZ\\tV2dB "
                                  "(tavri_refhost --list names the registrations)"},
        {"module v KZ_V2dB\nlegacy r NoSuchModule 3",
         "line 3: the library does not register NoSuchModule "
         "(tavri_refhost --list names the registrations)"},
        {"audio a KZ_V2dB", "line 2: the library registers KZ_V2dB for module, not for audio"},
        {"legacy r KZ_V2dB 2", "line 2: the library registers KZ_V2dB for module, not for legacy"},
        {"module r RadioButtons", "line 2: the library registers RadioButtons for legacy, not "
                                  "for module"},
        {"resource r Image no-such-folder/x.png",
         "line 2: no such folder: " + base + "/no-such-folder (for no-such-folder/x.png)"},
        {"module ln KZLine\npaint ln 8 6 no-such-folder/line.png",
         "line 3: no such folder: " + base + "/no-such-folder (for no-such-folder/line.png)"},
        {"makefile no-such-folder/notes.txt hello",
         "line 2: no such folder: " + base + "/no-such-folder (for no-such-folder/notes.txt)"},
        {"resource r Image " + base + "/gone/x.png",
         "line 2: no such folder: " + base + "/gone (for " + base + "/gone/x.png)"},
        {"module ln KZLine\npaint ln 8 6 a-file/line.png",
         "line 3: not a folder: " + base + "/a-file (for a-file/line.png)"},
        // A folder that a later line makes is not there yet.
        {"resource r Image later/x.png\nmakefolder later",
         "line 2: no such folder: " + base + "/later (for later/x.png)"},
        // A temporary folder is empty when made: only makefolder makes more.
        {"tempfolder t\nmakefolder %t%/kit\nresource r Image %t%/kits/x.png",
         "line 4: no such folder: %t%/kits (for %t%/kits/x.png)"},
        {"resource r Image %t%/x.png\ntempfolder t",
         "line 2: no such folder: " + base + "/%t% (for %t%/x.png)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        CountingFactory factory;
        std::ostringstream out, err;
        EXPECT_EQ(refhost::runScenario(&factory, "makefile first.txt made\n" + c.lines + "\n", base,
                                       out, err),
                  1);
        EXPECT_EQ(err.str(), "tavri_refhost: " + c.message +
                                 "\ntavri_refhost: the scenario is refused; none of its lines "
                                 "ran\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(factory.made, 0);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "first.txt"));
    }
}

// The folders that earlier lines make, and those above them, are there for
// the lines after them, however the path is written.
TEST(RefHostScenario, AFolderThatAnEarlierLineMakesIsThere) {
    const std::string cases[] = {
        "makefolder sub/deeper\nmakefile sub/deeper/x.txt hi\nresource r Text sub/deeper/x.txt",
        "makefolder sub/deeper/\nmakefile sub/x.txt hi",
        "makefolder ./sub\nmakefile sub/../sub/./x.txt hi",
        "makefolder %BASE%/abs\nmakefile abs/x.txt hi",
        "makefolder abs\nmakefile %BASE%/abs/x.txt hi",
        "tempfolder t\nmakefile %t%/x.txt hi\nresource r Text %t%/x.txt",
        "tempfolder t\nmakefolder %t%/a/b\nmakefile %t%/a/./b/x.txt hi\nmakefile %t%/a/y.txt hi",
    };
    for (const std::string& lines : cases) {
        testfiles::TempFolder folder;
        const std::string base = folder.path().string();
        std::string text = lines;
        for (size_t at = text.find("%BASE%"); at != std::string::npos; at = text.find("%BASE%"))
            text.replace(at, 6, base);
        SCOPED_TRACE(text);
        const Outcome run = runLines(text + "\n", base);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
    }
}

// A typo on the last line is found before the first line runs: no module is
// made, no folder, file or picture written, nothing printed; the scenario
// file's library is not even loaded.
TEST(RefHostScenario, RefusedAtItsLastLineRunsNone) {
    testfiles::TempFolder folder;
    const std::string base = folder.path().string();
    const std::string good = "makefolder made\n"
                             "makefile made/notes.txt hello\n"
                             "module v KZ_V2dB float float\n"
                             "set v 0 float 1\n"
                             "expect v 1 float -20\n"
                             "module ln KZLine bool float int text text bool\n"
                             "set ln 1 float 0.5\n"
                             "paint ln 8 6 line.png\n"
                             "wait 10\n";
    const std::string refused = good + "set v 0 int seven\n";
    const std::string why = "tavri_refhost: line 10: not an int: seven\n"
                            "tavri_refhost: the scenario is refused; none of its lines ran\n";
    CountingFactory factory;
    std::ostringstream out, err;
    EXPECT_EQ(refhost::runScenario(&factory, refused, base, out, err), 1);
    EXPECT_EQ(err.str(), why);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(factory.made, 0);
    EXPECT_EQ(factory.asked, 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    const std::string scenario = folder.file("refused.txt", refused).string();
    const Outcome unloaded = runProgram({"--library", base + "/none.sem", scenario});
    EXPECT_EQ(unloaded.status, 1);
    EXPECT_EQ(unloaded.err, why);
    EXPECT_EQ(unloaded.out, "");

    // Without its last line, the same scenario runs and leaves its files.
    std::ostringstream ran, none;
    EXPECT_EQ(refhost::runScenario(&factory, good, base, ran, none), 0) << none.str();
    EXPECT_EQ(factory.made, 2);
    EXPECT_EQ(factory.asked, 2);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "made" / "notes.txt"));
    EXPECT_THAT(ran.str(), HasSubstr("summary: 1 of 1 expectation(s) held; "));
}

// One good line of each kind of value, each printed as it was written and
// then as the module received it: a splitter sends the value on to pin 0.
TEST(RefHostScenario, ReadsEveryKindOfValue) {
    struct Case {
        const char* module;
        std::string line;
        const char* sent; // what pin 0 sends, as the output prints it
    };
    const Case cases[] = {
        {"SplitterFloat float float", "store s 1 float -1.5e3", "float -1500"},
        {"SplitterFloat float float", "store s 1 float -inf", "float -inf"},
        {"SplitterInt int int", "store s 1 int -7", "int -7"},
        {"SplitterBool bool bool", "store s 1 bool true", "bool true"},
        {"SplitterBool bool bool", "store s 1 bool 0", "bool false"},
        {"SplitterText text text", "store s 1 text C# minor, take #2 ",
         "text \"C# minor, take #2 \""},
        {"SplitterText text text", "store s 1 text", "text \"\""},
        {"SplitterBlob blob blob", "store s 1 blob 0102fF", "bytes 01 02 ff"},
        {"SplitterBlob blob blob", "store s 1 blob", "bytes (none)"},
        {"SplitterInt int int", "store\ts 1  int\t-7", "int -7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string module = "module s " + std::string(c.module);
        const Outcome run = runLines(module + "\n  # a comment\n\n" + c.line + "\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, module + "\n" + c.line + "\n  answer -1 (ResultFailure)\n" +
                               "  s sends pin 0 " + c.sent + " (voice 0, IGuiHost)\n" +
                               "release s\nsummary: 0 of 0 expectation(s) held; 1 call(s) refused; "
                               "no pictures\n");
    }
}

TEST(RefHostScenario, CountsTheExpectationsThatHeld) {
    const Outcome held = runLines("module v \"KZ_V2dB\" float float\r\n"
                                  "set v 0 float 1\r\n"
                                  "expect v 1 float -20\r\n");
    EXPECT_EQ(held.status, 0);
    EXPECT_EQ(held.out, "module v \"KZ_V2dB\" float float\n"
                        "set v 0 float 1\n"
                        "  v sends pin 1 float -20 (voice 0, IGuiHost)\n"
                        "expect v 1 float -20\n"
                        "  ok: v pin 1 is float -20\n"
                        "release v\n"
                        "summary: 1 of 1 expectation(s) held; no call refused; no pictures\n");
    const Outcome failed = runLines("module v KZ_V2dB float float\n"
                                    "set v 0 float 1\n"
                                    "expect v 1 float -19\n"
                                    "expect v 0 float 1\n"
                                    "expect v 1 float -20\n");
    EXPECT_EQ(failed.status, 1);
    EXPECT_THAT(failed.out, HasSubstr("expect v 1 float -19\n"
                                      "  MISMATCH: v pin 1 is float -20, expected float -19\n"
                                      "expect v 0 float 1\n"
                                      "  MISMATCH: v pin 0 is never sent, expected float 1\n"));
    EXPECT_THAT(failed.out,
                HasSubstr("summary: 1 of 3 expectation(s) held; no call refused; no pictures\n"));
}

// Pictures are written relative to the scenario's folder, whatever the
// current folder, and the summary counts each file once; a widget that draws
// nothing writes none, and a picture that cannot be written in a folder that
// is there ends the run with the system's reason.
TEST(RefHostScenario, WritesPicturesBesideTheScenario) {
    testfiles::TempFolder folder;
    const std::string base = folder.path().string();
    const std::string line = "module ln KZLine bool float int text text bool\n"
                             "set ln 1 float 0.5\n"
                             "paint ln 8 6 line.png\n"
                             "module mb MouseBox int\n"
                             "paint mb 8 6 mousebox.png\n";
    const Outcome run = runLines(line, base);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("paint mb 8 6 mousebox.png\n"
                                   "  0 drawing call(s)\n"
                                   "  it draws nothing: no picture written\n"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "mousebox.png"));
    if (!testhost::canRasterise()) {
        EXPECT_THAT(run.out, HasSubstr("  no picture: this build does not write pictures\n"));
        EXPECT_THAT(run.out, HasSubstr("; no pictures: this build does not write them\n"));
        return;
    }
    const std::string picture = base + "/line.png";
    EXPECT_THAT(run.out, HasSubstr("  wrote " + picture + "\n"));
    EXPECT_TRUE(std::filesystem::is_regular_file(picture));
    EXPECT_THAT(
        run.out,
        HasSubstr("summary: 0 of 0 expectation(s) held; no call refused; 1 picture(s) written in " +
                  base + "\n"));

    const Outcome again = runLines(line + "paint ln 8 6 line.png\n"
                                          "paint ln 8 6 ./line.png\n"
                                          "paint ln 8 6 other.png\n",
                                   base);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_THAT(
        again.out,
        HasSubstr("summary: 0 of 0 expectation(s) held; no call refused; 2 picture(s) written in " +
                  base + "\n"));

    std::filesystem::create_directory(folder.path() / "a-folder");
    const Outcome unwritable = runLines(line + "paint ln 8 6 a-folder\n", base);
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err,
              "tavri_refhost: line 6: cannot write " + base + "/a-folder: Is a directory\n");
    EXPECT_THAT(unwritable.out, HasSubstr("paint ln 8 6 a-folder\n"));
    EXPECT_THAT(unwritable.out, Not(HasSubstr("summary")));
}

// Every answer below ResultSuccess to a call that the scenario makes is
// printed where the call is and counted in the summary as refused, whatever
// the call; the exit status stays 0. An answer above it is printed and not
// counted.
TEST(RefHostScenario, PrintsAndCountsTheCallsThatModulesRefuse) {
    struct Case {
        std::string lines;
        std::string out;
    };
    const Case cases[] = {
        {"audio t GUISet2Trig\nbuffer t 9 16", "audio t GUISet2Trig\n"
                                               "buffer t 9 16\n"
                                               "  answer -1 (ResultFailure)\n"
                                               "release t\n"
                                               "summary: 0 of 0 expectation(s) held; 1 call(s) "
                                               "refused; no pictures\n"},
        {"audio t GUISet2Trig\nbuffer t 4 16", "audio t GUISet2Trig\n"
                                               "buffer t 4 16\n"
                                               "release t\n"
                                               "summary: 0 of 0 expectation(s) held; no call "
                                               "refused; no pictures\n"},
        {"module ln KZLine\nset ln 99 float 1\nset ln 1 float 0.5",
         "module ln KZLine\n"
         "set ln 99 float 1\n"
         "  answer -1 (ResultFailure)\n"
         "set ln 1 float 0.5\n"
         "release ln\n"
         "summary: 0 of 0 expectation(s) held; 1 call(s) refused; no pictures\n"},
        {"module s SplitterInt int int int\nstore s 2 int 7\nchanged s 9",
         "module s SplitterInt int int int\n"
         "store s 2 int 7\n"
         "  answer -1 (ResultFailure)\n"
         "  s sends pin 0 int 7 (voice 0, IGuiHost)\n"
         "  s sends pin 1 int 7 (voice 0, IGuiHost)\n"
         "changed s 9\n"
         "  answer -1 (ResultFailure)\n"
         "release s\n"
         "summary: 0 of 0 expectation(s) held; 2 call(s) refused; no pictures\n"},
        {"module hb KZ_HoverBox float float bool\npointer hb motion 0 12.5 7\n"
         "audio t GUISet2Trig\nbuffer t 9 16\nexpect hb 0 float 12.5",
         "module hb KZ_HoverBox float float bool\n"
         "pointer hb motion 0 12.5 7\n"
         "  answer -1 (ResultFailure)\n"
         "  hb sends pin 0 float 12.5 (voice 0, IGuiHost)\n"
         "  hb sends pin 1 float 7 (voice 0, IGuiHost)\n"
         "  hb sends pin 2 bool true (voice 0, IGuiHost)\n"
         "  hb sends pin 2 bool false (voice 0, IGuiHost)\n"
         "audio t GUISet2Trig\n"
         "buffer t 9 16\n"
         "  answer -1 (ResultFailure)\n"
         "expect hb 0 float 12.5\n"
         "  ok: hb pin 0 is float 12.5\n"
         "release hb\n"
         "release t\n"
         "summary: 1 of 1 expectation(s) held; 2 call(s) refused; no pictures\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const Outcome run = runLines(c.lines + "\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
    }

    // A module made with an answer that refuses, of each kind.
    const Case made[] = {
        {"module v KZ_V2dB",
         "module v KZ_V2dB\n"
         "  answer -2 (ResultUnsupported)\n"
         "release v\n"
         "summary: 0 of 0 expectation(s) held; 1 call(s) refused; no pictures\n"},
        {"legacy r RadioButtons 3",
         "legacy r RadioButtons 3\n"
         "  answer -2 (ResultUnsupported)\n"
         "  r sends pin 2 bytes 00 00 80 3f (voice 0, ILegacyGuiHost)\n"
         "release r\n"
         "summary: 0 of 0 expectation(s) held; 1 call(s) refused; no pictures\n"},
        {"audio t GUISet2Trig", "audio t GUISet2Trig\n"
                                "  answer -2 (ResultUnsupported)\n"
                                "release t\n"
                                "summary: 0 of 0 expectation(s) held; 1 call(s) refused; no "
                                "pictures\n"},
    };
    for (const Case& c : made) {
        SCOPED_TRACE(c.lines);
        CountingFactory factory;
        factory.answer = ResultUnsupported;
        std::ostringstream out, err;
        EXPECT_EQ(refhost::runScenario(&factory, c.lines + "\n", "", out, err), 0);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(out.str(), c.out);
    }

    // A press that takes the pointer answers 1: printed, and no refusal.
    testfiles::TempFolder folder;
    const Outcome press = runLines("module ln KZLine bool float int text text bool\n"
                                   "set ln 0 bool 1\n"
                                   "set ln 1 float 0.5\n"
                                   "set ln 2 int 4\n"
                                   "paint ln 64 32 line.png\n"
                                   "pointer ln press 16 33.5 10\n"
                                   "pointer ln release 0 0 0\n",
                                   folder.path().string());
    EXPECT_EQ(press.status, 0);
    EXPECT_THAT(press.out, HasSubstr("pointer ln press 16 33.5 10\n"
                                     "  answer 1\n"));
    EXPECT_THAT(press.out, HasSubstr("summary: 0 of 0 expectation(s) held; no call refused; "));
}

// The command line: a missing or unknown option is refused with the usage
// (status 2); a scenario that is no regular file, or a library that does not
// load, ends the run with the reason (status 1).
TEST(RefHostProgram, RefusesAWrongCommandLine) {
    std::ostringstream usage;
    refhost::printUsageSummary(usage);
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--libary", "x", "s.txt"}, "unknown option --libary"},
        {{"--library"}, "--library needs a PATH"},
        {{"s.txt", "--library"}, "--library needs a PATH"},
        {{"--library", "--list"}, "--library needs a PATH"},
        {{}, "missing SCENARIO"},
        {{"a.txt", "b.txt"}, "more than one SCENARIO: a.txt and b.txt"},
        {{"--list", "KZ_V2dB", "s.txt"}, "--list takes no SCENARIO"},
        {{"-h"}, "unknown option -h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome run = runProgram(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tavri_refhost: " + std::string(c.message) + "\n" + usage.str());
    }
    const Outcome help = runProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith(usage.str()));
}

TEST(RefHostProgram, SaysWhyItCannotReadOrLoad) {
    testfiles::TempFolder folder;
    const std::string base = folder.path().string();
    const std::string scenario = folder.file("s.txt", "wait 0\n").string();
    const Outcome aFolder = runProgram({"--library", base + "/none.sem", base});
    EXPECT_EQ(aFolder.status, 1);
    EXPECT_EQ(aFolder.err, "tavri_refhost: cannot read " + base + ": not a regular file\n");
    const Outcome missing = runProgram({"--library", base + "/none.sem", base + "/none.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "tavri_refhost: cannot read " + base + "/none.txt: no such file\n");

    const Outcome unloaded = runProgram({"--library", base + "/none.sem", scenario});
    EXPECT_EQ(unloaded.status, 1);
    EXPECT_THAT(unloaded.err, StartsWith("tavri_refhost: cannot load " + base + "/none.sem: "));
#ifdef _WIN32
    EXPECT_THAT(unloaded.err, HasSubstr("(error 126)\n"));
#else
    EXPECT_THAT(unloaded.err, HasSubstr("No such file or directory\n"));
#endif
    const Outcome notALibrary = runProgram({"--library", scenario, scenario});
    EXPECT_EQ(notALibrary.status, 1);
    EXPECT_THAT(notALibrary.err, StartsWith("tavri_refhost: cannot load " + scenario + ": "));
    EXPECT_GT(notALibrary.err.size(), ("tavri_refhost: cannot load " + scenario + ": \n").size());

    const Outcome resource = runLines("resource r Image .\n", base);
    EXPECT_EQ(resource.err,
              "tavri_refhost: line 1: cannot read " + base + "/.: not a regular file\n");
}

// A factory that makes nothing, for the listing's marks.
class EmptyFactory final : public gmpi::IMpFactory2 {
public:
    int32_t queryInterface(const InterfaceId&, void** out) override {
        *out = nullptr;
        return ResultUnsupported;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    int32_t makeModule(const char16_t*, int32_t, gmpi::IMpUnknown*, void** out) override {
        *out = nullptr;
        return ResultUnsupported;
    }
    int32_t describeBuild(int32_t*, int32_t, char16_t*) override { return ResultFailure; }
    int32_t makeModuleWithoutHost(const char16_t*, int32_t, void** out) override {
        *out = nullptr;
        return ResultUnsupported;
    }
};

TEST(RefHostList, MarksWhatTheLibraryDoesNotMake) {
    EmptyFactory empty;
    std::ostringstream out, err;
    EXPECT_EQ(refhost::listModules(&empty, "", out, err), 1);
    EXPECT_THAT(out.str(),
                HasSubstr("       2  module   KZ_V2dB  (the library does not make it)\n"));
    EXPECT_THAT(out.str(), HasSubstr("       0  audio    GUISet2Trig  (the library does not make "
                                     "it)\n"));
    EXPECT_THAT(err.str(), HasSubstr("the library does not make "));

    std::ostringstream none, why;
    EXPECT_EQ(refhost::listModules(&empty, "KZ_Nothing", none, why), 1);
    EXPECT_EQ(none.str(), "");
    EXPECT_EQ(why.str(), "tavri_refhost: no registration of the module ID KZ_Nothing "
                         "(tavri_refhost --list names them)\n");
}

// --list MODULE-ID takes the ID as the listing prints it, in double quotes
// when it holds blanks, or without them.
TEST(RefHostList, TakesTheIdAsItIsPrinted) {
    const auto list = [](const std::string& id) {
        std::ostringstream out, err;
        const int status = refhost::listModules(&factoryInstance(), id, out, err);
        return Outcome{status, out.str(), err.str()};
    };
    const Outcome bare = list("Better Joystick Image");
    EXPECT_EQ(bare.status, 0) << bare.err;
    EXPECT_THAT(bare.out, StartsWith("\"Better Joystick Image\": sub-type 2, a widget"));
    for (const char* id : {"\"Better Joystick Image\"", "Better Joystick Image"}) {
        SCOPED_TRACE(id);
        const Outcome quoted = list(id);
        EXPECT_EQ(quoted.status, 0);
        EXPECT_EQ(quoted.err, "");
        EXPECT_EQ(quoted.out, bare.out);
    }
    EXPECT_EQ(list("\"KZ_V2dB\"").out, list("KZ_V2dB").out);
    struct Refused {
        const char* id;
        const char* shown;
    };
    const Refused refused[] = {
        {"\"KZ_V2dB", "\"KZ_V2dB"},
        {"KZ_V2dB\"", "KZ_V2dB\""},
        {"\"", "\""},
        {"KZ\tV2dB", "KZ\\tV2dB"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.id);
        const Outcome none = list(r.id);
        EXPECT_EQ(none.status, 1);
        EXPECT_EQ(none.out, "");
        EXPECT_EQ(none.err, "tavri_refhost: no registration of the module ID " +
                                std::string(r.shown) + " (tavri_refhost --list names them)\n");
    }
}

TEST(RefHostCommands, EveryCommandIsFoundByNameAndListedInTheUsage) {
    std::ostringstream usage;
    refhost::printUsage(usage);
    std::set<std::string_view> names;
    for (const refhost::Command& command : refhost::commandTable()) {
        EXPECT_TRUE(names.insert(command.name).second) << "twice: " << command.name;
        EXPECT_EQ(refhost::findCommand(command.name), &command);
        ASSERT_NE(command.read, nullptr) << command.name;
        const std::string line =
            "  " + std::string(command.name) + " " + std::string(command.synopsis) + " ";
        EXPECT_NE(usage.str().find(line), std::string::npos) << line;
        EXPECT_NE(usage.str().find(command.help), std::string::npos) << command.help;
    }
    EXPECT_EQ(names.size(), 21u);
    EXPECT_EQ(refhost::findCommand("sett"), nullptr);
    EXPECT_EQ(refhost::findCommand(""), nullptr);
}

} // namespace
