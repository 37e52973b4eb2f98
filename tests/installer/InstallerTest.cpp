// The installer's core on real temporary folders: start-up, the file list,
// installing, cancelling and the folder picker.
#include "InstallerFixture.h"

using installer::Form1;
using installer::MessageIcon;
using installer::Outcome;

namespace installertest {
namespace {

using Lines = std::vector<std::u16string>;

// ---- Start-up ------------------------------------------------------------

TEST_F(InstallerTest, StartUpLoadsTheFormThenFillsAndShowsIt) {
    // Filled inside the user callback, so it holds the fields as they were when the form was
    // shown.
    Lines seen;
    ui.user = [&](Form1& form) {
        seen = {form.productId(), form.folderText(), form.title(), form.filesPath()};
    };
    // Running because the scripted user presses nothing, so no ending is reached before showForm
    // returns.
    EXPECT_EQ(run(), Outcome::Running);
    EXPECT_EQ(seen, (Lines{u"12", nameOf(plugins), u"TAVRI GUI MODULES", nameOf(vstfiles())}));
    // The form is loaded before anything is filled, and kept on top before its fields are
    // reported; Files is reported before Title, and show comes last.
    EXPECT_EQ(ui.calls,
              (std::vector<std::string>{"load", "topmost on", "changed ProductId", "changed Folder",
                                        "changed Files", "changed Title", "show"}));
    EXPECT_TRUE(ui.messages.empty());
}

// A data file that a search ignoring hidden and system files does not find.
struct MissingDataFile {
    const char* name;
    // Returns false when the platform cannot apply the change, which skips the case.
    std::function<bool(const fs::path&)> prepare; // false: the platform cannot do it
};
// Prints only the case's name, since the callback member has no printable form.
void PrintTo(const MissingDataFile& c, std::ostream* out) {
    *out << c.name;
}

class MissingDataFileTest : public InstallerTest,
                            public ::testing::WithParamInterface<MissingDataFile> {};

TEST_P(MissingDataFileTest, StopsBeforeTheDialogWithTheErrorMessage) {
    // Changes the data file the fixture already wrote, so only the way it is hidden differs
    // between cases.
    if (!GetParam().prepare(dataFile()))
        GTEST_SKIP() << "this file system keeps no such attribute";
    EXPECT_EQ(run(), Outcome::Failed);
    EXPECT_EQ(installer::exitCode(Outcome::Failed), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(ui.messages[0].title, u"INSTALLER SYSTEM ERROR");
    EXPECT_EQ(ui.messages[0].text, u"Can't access QUORVSTINSTALLER.DAT");
    // Nothing but the error message: the form is never loaded or shown.
    EXPECT_EQ(ui.calls, std::vector<std::string>{"message INSTALLER SYSTEM ERROR"});
}

// The generator names each case after its name field, which gtest needs to be letters, digits or
// underscores; "Folder" replaces the file with a folder of the same name, so something does exist
// under that name, but not a normal file.
INSTANTIATE_TEST_SUITE_P(
    Installer, MissingDataFileTest,
    ::testing::Values(
        MissingDataFile{"Absent", [](const fs::path& path) { return fs::remove(path); }},
        MissingDataFile{"Hidden", [](const fs::path& path) { return markHidden(path); }},
        MissingDataFile{"System", [](const fs::path& path) { return markSystem(path); }},
        MissingDataFile{
            "Folder",
            [](const fs::path& path) { return fs::remove(path) && fs::create_directory(path); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct DataFileCase {
    const char* name;
    std::string bytes;
    // Empty fields mark a case that start-up must refuse; refusal is the text that follows the
    // data file's path in the message.
    Lines fields; // product id, folder, title; empty: refused at start-up
    std::u16string refusal = u" has fewer than three lines"; // after the file's path
};
void PrintTo(const DataFileCase& c, std::ostream* out) {
    *out << c.name;
}

class DataFileTest : public InstallerTest, public ::testing::WithParamInterface<DataFileCase> {};

TEST_P(DataFileTest, ReadsThreeLinesOrRefusesToStart) {
    // Asserted rather than skipped, so a Windows run outside code page 1252 fails visibly.
    ASSERT_TRUE(systemCodePageIs1252());
    writeBytes(dataFile(), GetParam().bytes);
    Lines seen;
    ui.user = [&](Form1& form) { seen = {form.productId(), form.folderText(), form.title()}; };
    const Outcome outcome = run();
    // A case with fields expects the form shown with them and no message at all.
    if (!GetParam().fields.empty()) {
        EXPECT_EQ(outcome, Outcome::Running);
        EXPECT_EQ(seen, GetParam().fields);
        EXPECT_TRUE(ui.messages.empty());
        return;
    }
    EXPECT_EQ(outcome, Outcome::Failed);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"message INSTALLER SYSTEM ERROR"});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
    // For example, the "Empty" case expects the data file's full path followed by " has fewer than
    // three lines".
    EXPECT_EQ(ui.messages[0].text, nameOf(dataFile()) + GetParam().refusal);
}

// Text that is not UTF-8 is read in the system's code page: 1252 on Windows
// here; on Linux its bytes are carried as they are, to name the same bytes.
#ifdef _WIN32
const std::u16string latin1Folder = u"C:\\M\u00FAsica";
// Each character here is what code page 1252 gives for the byte at the same place in the
// CodePagePunctuation case, so those bytes read as punctuation on Windows.
const std::u16string punctuationFolder = u"C:\\\u20AC \u2013 \u2019 \u201C \u201D";
#else
// On Linux a byte that is not UTF-8 is carried as U+DC00 plus the byte, so 0xFA becomes U+DCFA and
// names the same byte again when written back.
const std::u16string latin1Folder = u"C:\\M\xDCFAsica";
const std::u16string punctuationFolder = u"C:\\\xDC80 \xDC96 \xDC92 \xDC93 \xDC94";
#endif
// Refusal for a file whose marked encoding does not hold, taking the place of the default
// line-count refusal.
const std::u16string notText = u" is not text in UTF-8, UTF-16 or the system's code page";

// Line breaks may be CR, LF or CRLF, even mixed, and a missing final break is accepted. The UTF-16
// cases give their length because they hold zero bytes: a two-byte mark plus twelve two-byte units
// is 26. Literals are split where an escape would swallow the next character, as "\0" followed by
// "7" would read as an octal escape. The mark-then-ill-formed case shows a UTF-8 mark stops the
// fallback to the code page that the CodePage case uses.
INSTANTIATE_TEST_SUITE_P(
    Installer, DataFileTest,
    ::testing::Values(
        DataFileCase{"CrLf", "7\r\nC:\\VST\r\nTitle\r\n", {u"7", u"C:\\VST", u"Title"}},
        DataFileCase{"Lf", "7\nC:\\VST\nTitle\n", {u"7", u"C:\\VST", u"Title"}},
        DataFileCase{"Cr", "7\rC:\\VST\rTitle\r", {u"7", u"C:\\VST", u"Title"}},
        DataFileCase{"Mixed", "7\rC:\\VST\nTitle\r\n", {u"7", u"C:\\VST", u"Title"}},
        DataFileCase{"NoFinalBreak", "7\r\nC:\\VST\r\nTitle", {u"7", u"C:\\VST", u"Title"}},
        DataFileCase{"FurtherLinesIgnored", "7\r\nD\r\nT\r\nmore\r\n", {u"7", u"D", u"T"}},
        DataFileCase{"EmptyTitleLine", "7\r\nD\r\n\r\n", {u"7", u"D", u""}},
        DataFileCase{"ByteOrderMark",
                     "\xEF\xBB\xBF"
                     "7\r\nD\r\nT\r\n",
                     {u"7", u"D", u"T"}},
        DataFileCase{"Utf8",
                     "7\r\nC:\\M\xC3\xBAsica \xCE\xA9\r\nT\r\n",
                     {u"7", u"C:\\M\u00FAsica \u03A9", u"T"}},
        DataFileCase{"CodePage", "7\r\nC:\\M\xFAsica\r\nT\r\n", {u"7", latin1Folder, u"T"}},
        DataFileCase{"CodePagePunctuation",
                     "7\r\nC:\\\x80 \x96 \x92 \x93 \x94\r\nT\r\n",
                     {u"7", punctuationFolder, u"T"}},
        DataFileCase{"Utf16LittleEndian",
                     std::string("\xFF\xFE"
                                 "7\0\r\0\n\0C\0:\0\\\0\xA9\x03\r\0\n\0T\0\r\0\n\0",
                                 26),
                     {u"7", u"C:\\\u03A9", u"T"}},
        DataFileCase{"Utf16BigEndian",
                     std::string("\xFE\xFF\0"
                                 "7\0\r\0\n\0C\0:\0\\\x03\xA9\0\r\0\n\0T\0\r\0\n",
                                 26),
                     {u"7", u"C:\\\u03A9", u"T"}},
        DataFileCase{"Utf16OddLength",
                     "\xFF\xFE"
                     "7",
                     {},
                     notText},
        DataFileCase{"Utf16LoneSurrogate",
                     std::string("\xFF\xFE"
                                 "7\0\r\0\n\0\x34\xD8",
                                 10),
                     {},
                     notText},
        DataFileCase{"Utf8MarkThenIllFormed",
                     "\xEF\xBB\xBF"
                     "7\r\nC:\\M\xFAsica\r\nT\r\n",
                     {},
                     notText},
        DataFileCase{"Empty", "", {}}, DataFileCase{"OneLine", "7\r\n", {}},
        DataFileCase{"TwoLines", "7\r\nC:\\VST\r\n", {}},
        DataFileCase{"TwoLinesUnended", "7\r\nC:\\VST", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The product id names a folder inside the chosen plug-in folder; an id that
// could lead out of it stops the program at start-up, before anything is made.
struct ProductIdCase {
    const char* name;
    std::string id;
    // True when start-up accepts the id and the install goes on into the product folder.
    bool accepted;
};
void PrintTo(const ProductIdCase& c, std::ostream* out) {
    *out << c.name;
}

class ProductIdTest : public InstallerTest, public ::testing::WithParamInterface<ProductIdCase> {};

TEST_P(ProductIdTest, IsAFolderNameInsideThePluginFolderOrRefused) {
    writeBytes(vstfiles() / "a.sem", "a");
    // Only the product id differs from the fixture's data file.
    writeDataFile(GetParam().id, plugins, "Title");
    // Made beforehand so a refused case can check that nothing appears inside it.
    fs::create_directory(plugins);
    ui.user = [](Form1& form) { form.Command1_Click(); };
    const Outcome outcome = run();
    if (GetParam().accepted) {
        EXPECT_EQ(outcome, Outcome::Installed);
        // The product folder is "QUORVST" followed straight by the id, so the empty id gives
        // "QUORVST".
        const std::string product = "QUORVST" + GetParam().id;
        EXPECT_EQ(folderNames(plugins), std::vector<std::string>{product});
        // The name is decoded from UTF-8 before being turned into a path, so the accented id names
        // the same folder on each platform; value() throws if decoding fails.
        EXPECT_EQ(readBytes(plugins / fs::path(installer::decodeText(product).value()) / "a.sem"),
                  "a");
        return;
    }
    EXPECT_EQ(outcome, Outcome::Failed);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"message INSTALLER SYSTEM ERROR"});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(
        ui.messages[0].text,
        nameOf(dataFile()) +
            u" has a product id with \"..\", \"/\", \"\\\", \":\" or a control character in it");
    // Nothing was made, here or anywhere above.
    EXPECT_TRUE(folderNames(plugins).empty());
    // Plugins appears only because the test made it above; no other folder was made in the
    // temporary folder.
    EXPECT_EQ(folderNames(temp.path()), (std::vector<std::string>{"Plugins", "program"}));
    EXPECT_EQ(folderNames(program()),
              (std::vector<std::string>{"QUORVSTINSTALLER.001", "vstfiles"}));
}

// Accepted ids include the empty one, spaces, brackets and dots that do not form "..". Refused are
// any "..", either platform's separator, a colon, a tab, U+0085 written as C2 85 in UTF-8, and a
// zero, whose case gives its length of 3 so the zero and the "2" after it are kept.
INSTANTIATE_TEST_SUITE_P(
    Installer, ProductIdTest,
    ::testing::Values(
        ProductIdCase{"Digits", "12", true}, ProductIdCase{"Empty", "", true},
        ProductIdCase{"Words", "Pro 2 (x64)", true}, ProductIdCase{"SingleDots", ".v1.2", true},
        ProductIdCase{"Accented", "caf\xC3\xA9", true}, ProductIdCase{"Parent", "..", false},
        ProductIdCase{"UpAndOut", "/../..", false},
        ProductIdCase{"UpAndOutBackslash", "\\..\\..", false},
        ProductIdCase{"DotsInside", "1..2", false}, ProductIdCase{"Slash", "a/b", false},
        ProductIdCase{"Backslash", "a\\b", false}, ProductIdCase{"Root", "/", false},
        ProductIdCase{"Drive", "C:", false}, ProductIdCase{"Stream", "12:data", false},
        ProductIdCase{"Tab", "1\t2", false},
        ProductIdCase{"NextLine",
                      "1\xC2\x85"
                      "2",
                      false},
        ProductIdCase{"Zero",
                      std::string("1\0"
                                  "2",
                                  3),
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

// A zero or another control character in any line read from the data file
// stops the program at start-up, before anything is made or copied. With a
// zero, the system would read the folder line only up to it: here that names
// the user's own file, which every copy would then overwrite.
struct ControlCase {
    const char* name;
    // Only the numbered line takes the case's text; the other lines keep ordinary values.
    int line; // 2 folder, 3 title
    std::string text;
};
void PrintTo(const ControlCase& c, std::ostream* out) {
    *out << c.name;
}

class ControlCharacterTest : public InstallerTest,
                             public ::testing::WithParamInterface<ControlCase> {
protected:
    // "{file}" stands for the user's file, "{temp}" for the folder it is in,
    // "/" for the separator.
    std::string lineText() const {
        // Every placeholder is replaced, each a six-character token, and then "/" becomes the
        // platform's separator.
        std::string text = GetParam().text;
        for (size_t at; (at = text.find("{file}")) != std::string::npos;)
            text.replace(at, 6, installer::toUtf8(nameOf(userFile())));
        for (size_t at; (at = text.find("{temp}")) != std::string::npos;)
            text.replace(at, 6, installer::toUtf8(nameOf(temp.path())));
        std::replace(text.begin(), text.end(), '/', char(installer::pathSeparator));
        return text;
    }
    fs::path userFile() const { return temp.path() / "user.txt"; }
};

TEST_P(ControlCharacterTest, InADataFileLineStopsTheProgramBeforeAnythingIsMade) {
    ASSERT_TRUE(systemCodePageIs1252());
    writeBytes(userFile(), "the user's file");
    writeBytes(vstfiles() / "a.sem", "a");
    writeBytes(vstfiles() / "b.sem", "b");
    // The fixture's own Plugins folder stands in whenever the title line is the one being tested.
    const std::string folder =
        GetParam().line == 2 ? lineText() : installer::toUtf8(nameOf(plugins));
    const std::string title = GetParam().line == 3 ? lineText() : "Title";
    writeBytes(dataFile(), "12\r\n" + folder + "\r\n" + title + "\r\n");
    ui.user = [](Form1& form) { form.Command1_Click(); };

    EXPECT_EQ(run(), Outcome::Failed);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"message INSTALLER SYSTEM ERROR"});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
    // The line number is added as one digit: u'0' plus 2 gives '2'.
    EXPECT_EQ(ui.messages[0].text, nameOf(dataFile()) + u" has a control character in line " +
                                       char16_t(u'0' + GetParam().line));
    // With a zero after the user's file, a copy into the cut-short folder would have overwritten
    // this file, so it is read back unchanged.
    EXPECT_EQ(readBytes(userFile()), "the user's file");
    // No Plugins folder exists here, which shows nothing was made before the refusal.
    EXPECT_EQ(folderNames(temp.path()), (std::vector<std::string>{"program", "user.txt"}));
    EXPECT_EQ(folderNames(program()),
              (std::vector<std::string>{"QUORVSTINSTALLER.001", "vstfiles"}));
}

// Lengths are given for the cases holding a zero: "{file}", the zero and "/Plugins" make 6 plus 1
// plus 8, so 15. The other cases cover tab, escape, delete, a C1 next line and bell, in either
// line.
INSTANTIATE_TEST_SUITE_P(
    Installer, ControlCharacterTest,
    ::testing::Values(ControlCase{"ZeroAfterAFileInTheFolder", 2,
                                  std::string("{file}\0/Plugins", 15)},
                      ControlCase{"ZeroAtTheEndOfTheFolder", 2, std::string("{file}\0", 7)},
                      ControlCase{"TabInTheFolder", 2, "{file}\t/Plugins"},
                      ControlCase{"EscapeInTheFolder", 2, "{temp}/Plug\x1Bins"},
                      ControlCase{"DeleteInTheFolder", 2, "{temp}/Plug\x7Fins"},
                      ControlCase{"NextLineInTheFolder", 2, "{temp}/Plug\xC2\x85ins"},
                      ControlCase{"ZeroInTheTitle", 3, std::string("Ti\0tle", 6)},
                      ControlCase{"BellInTheTitle", 3, "Title\a"},
                      ControlCase{"C1InTheTitle", 3, "Title\xC2\x9F"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef _WIN32
// Code page 1252 reads its unused bytes as control characters of U+0080 to U+009F.
INSTANTIATE_TEST_SUITE_P(CodePage1252, ControlCharacterTest,
                         ::testing::Values(ControlCase{"UnusedByteInTheFolder", 2,
                                                       "{temp}/Plug\x81ins"},
                                           ControlCase{"UnusedByteInTheTitle", 3, "Title \x9D"}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

// The real file system, except that files cannot be read (as root may read
// any file, a mode of 000 would not do).
class UnreadableFiles final : public installer::FileSystem {
public:
    // Every member but readFile forwards to the real file system, so the data file is found and
    // only its reading fails.
    bool isNormalFile(const std::u16string& path) override {
        return realFileSystem().isNormalFile(path);
    }
    bool exists(const std::u16string& path) override { return realFileSystem().exists(path); }
    bool isFolder(const std::u16string& path) override { return realFileSystem().isFolder(path); }
    bool makeFolder(const std::u16string& path) override {
        return realFileSystem().makeFolder(path);
    }
    bool copyFile(const std::u16string& from, const std::u16string& to) override {
        return realFileSystem().copyFile(from, to);
    }
    std::optional<std::string> readFile(const std::u16string&) override { return std::nullopt; }
    std::optional<std::vector<std::u16string>> listFiles(const std::u16string& folder) override {
        return realFileSystem().listFiles(folder);
    }
    // Appears in the message after "Can't read" and the file's path.
    std::u16string failureReason() override { return u"Unreadable here"; }
};

TEST_F(InstallerTest, UnreadableDataFileIsReportedBeforeTheDialog) {
    UnreadableFiles files;
    // Driven through Main with this file system, since run always uses the real one.
    EXPECT_EQ(installer::Main(files, ui, nameOf(program())), Outcome::Failed);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"message INSTALLER SYSTEM ERROR"});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
    // The failure reason is appended after a colon and a space.
    EXPECT_EQ(ui.messages[0].text, u"Can't read " + nameOf(dataFile()) + u": Unreadable here");
}

TEST_F(InstallerTest, MissingVstfilesIsReportedBeforeTheDialogShows) {
    // "vstfiles" is empty in the fixture, so remove succeeds.
    fs::remove(vstfiles());
    EXPECT_EQ(run(), Outcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(ui.messages[0].title, u"INSTALLER SYSTEM ERROR");
    // because adds the system's own text for the code, so the message is checked in whatever words
    // the platform uses.
    EXPECT_EQ(ui.messages[0].text,
              u"Can't list the folder " + nameOf(vstfiles()) + because(noSuchFolder));
    // The listing happens during start-up, before the form is shown.
    EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), "show"), 0);
}

TEST_F(InstallerTest, FileListHasOnlyNormalFilesSortedWithoutRegardToCase) {
    for (const char* name :
         {"b.sem", "A.txt", "c.dat", "a.dat", "B.ini", "hidden.sem", "system.sem"})
        writeBytes(vstfiles() / name, name);
#ifndef _WIN32
    // Dot files count as hidden on Linux, so this name must not be listed.
    writeBytes(vstfiles() / ".dot", "a name beginning with a dot is hidden here");
#endif
    fs::create_directory(vstfiles() / "folder");
    // Both marks must hold; if either fails, both files are expected in the list.
    const bool marked =
        markHidden(vstfiles() / "hidden.sem") && markSystem(vstfiles() / "system.sem");
    Lines files;
    ui.user = [&](Form1& form) { files = form.files(); };
    run();
    // Sorted ignoring case: "a.dat" comes before "A.txt" because d precedes t, and "B.ini" before
    // "b.sem" because i precedes s; the subfolder is never listed.
    Lines expected{u"a.dat", u"A.txt", u"B.ini", u"b.sem", u"c.dat"};
    if (!marked) {
        expected.push_back(u"hidden.sem");
        expected.push_back(u"system.sem");
        // Re-sorted with the installer's own comparison so the two added names land where it would
        // put them.
        std::sort(expected.begin(), expected.end(), installer::lessIgnoringCase);
    }
    EXPECT_EQ(files, expected);
}

// ---- "INSTALL NOW" -------------------------------------------------------

class InstallTest : public InstallerTest {
protected:
    // Starts the program, lets the user type a folder (when given) and press "INSTALL NOW".
    Outcome install(const std::u16string* folder = nullptr) {
        // A null folder keeps the data file's folder in the box; the log is copied after the
        // press, once the install has ended.
        ui.user = [this, folder](Form1& form) {
            if (folder)
                form.editFolderText(*folder);
            form.Command1_Click();
            log = form.log();
        };
        return run();
    }
    // The plug-in folder followed by "QUORVST" and the fixture's product id "12".
    fs::path product() const { return plugins / "QUORVST12"; }

    Lines log;
};

TEST_F(InstallTest, MakesBothFoldersAndCopiesEveryListedFile) {
    writeBytes(vstfiles() / "TavriGUIModules_x64.sem", "library");
    writeBytes(vstfiles() / "readme.txt", "text");
    writeBytes(vstfiles() / "hidden.sem", "hidden");
    writeBytes(vstfiles() / "system.sem", "system");
    // The marks may fail, in which case hidden.sem and system.sem are copied too and the exact
    // folder contents are not checked.
    const bool marked =
        markHidden(vstfiles() / "hidden.sem") && markSystem(vstfiles() / "system.sem");
    fs::create_directory(vstfiles() / "folder");

    EXPECT_EQ(install(), Outcome::Installed);
    EXPECT_EQ(installer::exitCode(Outcome::Installed), 0);

    // The product id follows "QUORVST" without a separator.
    EXPECT_EQ(folderNames(plugins), std::vector<std::string>{"QUORVST12"});
    if (marked) {
        EXPECT_EQ(folderNames(product()),
                  (std::vector<std::string>{"TavriGUIModules_x64.sem", "readme.txt"}));
    }
    EXPECT_EQ(readBytes(product() / "TavriGUIModules_x64.sem"), "library");
    EXPECT_EQ(readBytes(product() / "readme.txt"), "text");
    EXPECT_EQ(readBytes(vstfiles() / "readme.txt"), "text");

    // Copies follow the list order, which ignores case, so "readme.txt" comes before
    // "TavriGUIModules_x64.sem".
    const Lines expectedLog{u"Inicio", u"dir vst", u"dir vst 2", u"Copy readme.txt",
                            u"Copy TavriGUIModules_x64.sem"};
    EXPECT_EQ(log, expectedLog);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(ui.messages[0].title, u"Thank You!");
    EXPECT_EQ(ui.messages[0].text, u"INSTALLATION COMPLETE");
    // The completion box opened only after every copy was logged.
    EXPECT_EQ(ui.messages[0].logThen, expectedLog);
}

TEST_F(InstallTest, EmptyVstfilesStillMakesBothFolders) {
    EXPECT_EQ(install(), Outcome::Installed);
    // Both folders are made even though there is nothing to copy.
    EXPECT_TRUE(fs::is_directory(product()));
    EXPECT_TRUE(folderNames(product()).empty());
    EXPECT_EQ(log, (Lines{u"Inicio", u"dir vst", u"dir vst 2"}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, u"INSTALLATION COMPLETE");
}

TEST_F(InstallTest, ExistingProductFolderKeepsOtherFilesAndReplacesNamesakes) {
    writeBytes(vstfiles() / "a.sem", "new a");
    fs::create_directories(product());
    // The old file is longer than the new one, so a copy that only overwrote from the start would
    // leave bytes behind.
    writeBytes(product() / "a.sem", "old a, longer than the new one");
    writeBytes(product() / "keep.txt", "kept");

    EXPECT_EQ(install(), Outcome::Installed);
    EXPECT_EQ(readBytes(product() / "a.sem"), "new a");
    // Files that are not in "vstfiles" stay as they were.
    EXPECT_EQ(readBytes(product() / "keep.txt"), "kept");
    EXPECT_EQ(log, (Lines{u"Inicio", u"dir vst", u"dir vst 2", u"Copy a.sem"}));
}

TEST_F(InstallTest, FolderNamesOutsideAnyCodePageAreKept) {
    writeBytes(vstfiles() / "a.sem", "a");
    // Names holding Greek, Latin, CJK and a character outside the BMP, which no single code page
    // holds.
    plugins = temp.path() / fs::path(u"Plug-ins \u03A9\u00E9\u4E2D \U0001D11E");
    const std::u16string folder = nameOf(plugins);
    EXPECT_EQ(install(&folder), Outcome::Installed);
    EXPECT_EQ(readBytes(plugins / "QUORVST12" / "a.sem"), "a");
    // folderNames shows the name in UTF-8, so the folder on disk has exactly those characters.
    EXPECT_EQ(folderNames(temp.path()),
              (std::vector<std::string>{"Plug-ins \xCE\xA9\xC3\xA9\xE4\xB8\xAD \xF0\x9D\x84\x9E",
                                        "program"}));
}

TEST_F(InstallTest, EmptyFolderTextIsRefusedAndTheDialogStaysOpen) {
    writeBytes(vstfiles() / "a.sem", "a");
    Outcome afterRefusals = Outcome::Failed;
    ui.user = [&](Form1& form) {
        // An empty text and a text of only white space are each refused.
        for (const char16_t* text : {u"", u"  \t"}) {
            form.editFolderText(text);
            form.Command1_Click();
        }
        // Read between the refusals and the last press: the dialog must still be running.
        afterRefusals = form.outcome();
        // Nothing was started by either refused press.
        EXPECT_TRUE(form.log().empty());
        form.editFolderText(nameOf(plugins));
        form.Command1_Click();
    };
    EXPECT_EQ(run(), Outcome::Installed);
    EXPECT_EQ(afterRefusals, Outcome::Running);
    // Two warnings, then the completion message from the third press.
    ASSERT_EQ(ui.messages.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ui.messages[i].icon, MessageIcon::Warning);
        EXPECT_EQ(ui.messages[i].title, u"QUORVANE - Installer");
        EXPECT_EQ(ui.messages[i].text, u"Please indicate your VST files location.");
    }
    EXPECT_EQ(ui.messages[2].text, u"INSTALLATION COMPLETE");
    EXPECT_EQ(readBytes(product() / "a.sem"), "a");
}

// A folder typed or picked with a control character in it is refused before
// anything is made, and the dialog stays open for another.
struct ChosenFolderCase {
    const char* name;
    // Each placeholder occurs at most once in a case, so a single replacement of each is enough.
    std::u16string text; // "{file}": the user's file; "{temp}": its folder and a separator
    bool picked;         // through "Browse >", else typed
};
void PrintTo(const ChosenFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class ChosenFolderTest : public InstallTest,
                         public ::testing::WithParamInterface<ChosenFolderCase> {};

TEST_P(ChosenFolderTest, WithAControlCharacterIsRefusedBeforeAnythingIsMade) {
    const fs::path userFile = temp.path() / "user.txt";
    writeBytes(userFile, "the user's file");
    writeBytes(vstfiles() / "a.sem", "a");
    std::u16string text = GetParam().text;
    if (const size_t at = text.find(u"{file}"); at != std::u16string::npos)
        text.replace(at, 6, nameOf(userFile));
    if (const size_t at = text.find(u"{temp}"); at != std::u16string::npos)
        text.replace(at, 6, nameOf(temp.path()) + separator);
    // Queued so the "Browse >" press puts the text into the box.
    if (GetParam().picked)
        ui.pickedFolders = {text};
    Outcome afterRefusal = Outcome::Failed;
    // Seeded with a line the refusal must clear, so an untouched value is told apart from an empty
    // log.
    Lines logAfterRefusal{u"not run"};
    ui.user = [&](Form1& form) {
        if (GetParam().picked)
            form.Command3_Click();
        else
            form.editFolderText(text);
        form.Command1_Click();
        afterRefusal = form.outcome();
        logAfterRefusal = form.log();
        // Checked inside the callback, before the second press installs, so it shows the state
        // right after the refusal.
        EXPECT_EQ(readBytes(userFile), "the user's file");
        EXPECT_EQ(folderNames(temp.path()), (std::vector<std::string>{"program", "user.txt"}));
        form.editFolderText(nameOf(plugins));
        form.Command1_Click();
    };
    // The second press with the real folder installs, showing the refusal left the dialog usable.
    EXPECT_EQ(run(), Outcome::Installed);
    EXPECT_EQ(afterRefusal, Outcome::Running);
    EXPECT_TRUE(logAfterRefusal.empty());
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(ui.messages[0].title, u"QUORVANE - Installer");
    EXPECT_EQ(ui.messages[0].text,
              u"Please indicate a VST files location without control characters.");
    EXPECT_EQ(ui.messages[1].text, u"INSTALLATION COMPLETE");
    EXPECT_EQ(readBytes(userFile), "the user's file");
    EXPECT_EQ(readBytes(product() / "a.sem"), "a");
}

// The zero cases give their lengths: "{file}", the zero and "Plugins" make 14, and "{file}" with
// the zero alone 7; the picked cases cover a zero, escape and U+009B.
INSTANTIATE_TEST_SUITE_P(
    Installer, ChosenFolderTest,
    ::testing::Values(
        ChosenFolderCase{"TypedZeroAfterAFile", std::u16string(u"{file}\0Plugins", 14), false},
        ChosenFolderCase{"TypedTab", u"{file}\tPlugins", false},
        ChosenFolderCase{"TypedCarriageReturn", u"{file}\rPlugins", false},
        ChosenFolderCase{"TypedNextLine", u"{temp}Plug\u0085ins", false},
        ChosenFolderCase{"PickedZeroAfterAFile", std::u16string(u"{file}\0", 7), true},
        ChosenFolderCase{"PickedEscape", u"{temp}Plug\x1Bins", true},
        ChosenFolderCase{"PickedC1", u"{temp}Plug\u009Bins", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder as the user means it, however it came: white space at either
// end is no part of it, and a folder that is not a full path is refused before
// anything is made (it would be made under whatever the current folder is),
// with the dialog left open for another.
enum class Came { FromTheDataFile, Typed, Picked };
struct FolderAsMeantCase {
    const char* name;
    Came came;
    std::u16string text; // "{plugins}": the plug-in folder
    // True when the text, once trimmed, is a full path and installs at the first press.
    bool full;           // installed into the plug-in folder, else refused
};
void PrintTo(const FolderAsMeantCase& c, std::ostream* out) {
    *out << c.name;
}

class FolderAsMeantTest : public InstallTest,
                          public ::testing::WithParamInterface<FolderAsMeantCase> {
protected:
    // The relative folders would be made here.
    fs::path current() const { return temp.path() / "current"; }
};

TEST_P(FolderAsMeantTest, IsTrimmedAndMustBeAFullPath) {
    writeBytes(vstfiles() / "a.sem", "a");
    fs::create_directory(current());
    const fs::path wasCurrent = fs::current_path();
    // Set before run, and put back right after it, so the current folder outside this test is
    // unchanged.
    fs::current_path(current());
    std::u16string text = GetParam().text;
    // "{plugins}" is nine characters long.
    if (const size_t at = text.find(u"{plugins}"); at != std::u16string::npos)
        text.replace(at, 9, nameOf(plugins));
    if (GetParam().came == Came::FromTheDataFile)
        writeBytes(dataFile(), "12\r\n" + installer::toUtf8(text) + "\r\nTitle\r\n");
    if (GetParam().came == Came::Picked)
        ui.pickedFolders = {text};
    Lines boxAfterFirstPress;
    Lines logAfterFirstPress{u"not run"};
    ui.user = [&](Form1& form) {
        if (GetParam().came == Came::Typed)
            form.editFolderText(text);
        if (GetParam().came == Came::Picked)
            form.Command3_Click();
        form.Command1_Click();
        // The box is read after the first press to show what it then holds.
        boxAfterFirstPress = {form.folderText()};
        logAfterFirstPress = form.log();
        // An accepted first press has already installed and ended the form, so the second press is
        // skipped.
        if (form.ended())
            return;
        // Right after a refusal nothing has been made in the current folder or beside it.
        EXPECT_TRUE(folderNames(current()).empty());
        EXPECT_EQ(folderNames(temp.path()), (std::vector<std::string>{"current", "program"}));
        form.editFolderText(nameOf(plugins));
        form.Command1_Click();
    };
    const Outcome outcome = run();
    fs::current_path(wasCurrent);

    EXPECT_EQ(outcome, Outcome::Installed);
    EXPECT_EQ(readBytes(product() / "a.sem"), "a");
    EXPECT_TRUE(folderNames(current()).empty());
    // Plugins was made by one of the two presses; nothing was made under the current folder.
    EXPECT_EQ(folderNames(temp.path()),
              (std::vector<std::string>{"Plugins", "current", "program"}));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, u"INSTALLATION COMPLETE");
    if (GetParam().full) {
        // The box shows the folder that was used.
        EXPECT_EQ(boxAfterFirstPress, Lines{nameOf(plugins)});
        EXPECT_EQ(logAfterFirstPress, (Lines{u"Inicio", u"dir vst", u"dir vst 2", u"Copy a.sem"}));
        EXPECT_EQ(ui.messages.size(), 1u);
        return;
    }
    // A refused text stays in the box as given, spaces included.
    EXPECT_EQ(boxAfterFirstPress, Lines{text});
    EXPECT_TRUE(logAfterFirstPress.empty());
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(ui.messages[0].title, u"QUORVANE - Installer");
    EXPECT_EQ(ui.messages[0].text,
              u"Please indicate a VST files location that is a full folder path.");
}

// Spaces and tabs at either end are trimmed whichever way the folder came. Refused are relative
// names, the current folder, a path from the drive's root, a drive's current folder and a share
// without a share name; on Linux a Windows path and a "~" path count as relative too.
const FolderAsMeantCase foldersAsMeant[] = {
    {"TypedSpaceAtTheEnd", Came::Typed, u"{plugins} ", true},
    {"TypedSpacesAtTheStart", Came::Typed, u"  {plugins}", true},
    {"TypedSpacesAndTabsAtBothEnds", Came::Typed, u" \t{plugins}\t ", true},
    {"DataFileSpacesAtBothEnds", Came::FromTheDataFile, u"  {plugins}  ", true},
    {"PickedSpaceAtTheEnd", Came::Picked, u"{plugins} ", true},
    {"TypedRelative", Came::Typed, u"relplug", false},
    {"TypedRelativeAfterSpaces", Came::Typed, u"  relplug", false},
    {"TypedCurrentFolder", Came::Typed, u".", false},
    {"DataFileRelative", Came::FromTheDataFile, u"relplug", false},
    {"PickedRelative", Came::Picked, u"relplug", false},
    {"TypedFromTheRootOfTheDrive", Came::Typed, u"\\tavri relative plug-ins", false},
    {"TypedInTheDrivesCurrentFolder", Came::Typed, u"C:relplug", false},
    {"PickedShareWithoutAShareName", Came::Picked, u"\\\\server", false},
#ifndef _WIN32
    // The shipped data file's folder is a full path on Windows only.
    {"DataFileWindowsFolder", Came::FromTheDataFile, u"C:\\Program Files\\VSTPlugins", false},
    {"TypedInTheHomeFolder", Came::Typed, u"~/plugins", false},
#endif
};

// The generator names each instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(Installer, FolderAsMeantTest, ::testing::ValuesIn(foldersAsMeant),
                         [](const auto& info) { return std::string(info.param.name); });

// Each failing step ends the program with a message naming the step, the
// path and the system's reason, never with "INSTALLATION COMPLETE".
class FailedInstallTest : public InstallTest {
protected:
    // One error message only, and a log that stops at the step before the failure.
    void expectFailure(const std::u16string& text, const Lines& expectedLog) {
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(ui.messages[0].title, u"INSTALLER SYSTEM ERROR");
        EXPECT_EQ(ui.messages[0].text, text);
        EXPECT_EQ(log, expectedLog);
    }
};

TEST_F(FailedInstallTest, PluginFolderWhoseParentIsMissing) {
    writeBytes(vstfiles() / "a.sem", "a");
    const std::u16string folder = nameOf(temp.path() / "missing" / "Plugins");
    EXPECT_EQ(install(&folder), Outcome::Failed);
    // "dir vst" is logged only after the plug-in folder is made, so the log stops at "Inicio"; the
    // missing parent is not made either.
    expectFailure(u"Can't make the VST files folder " + folder + because(noSuchFolder),
                  {u"Inicio"});
    EXPECT_FALSE(fs::exists(temp.path() / "missing"));
}

// A file where a folder should be is no folder to install into: the step
// fails and the file is left alone, even when there is nothing to copy.
TEST_F(FailedInstallTest, PluginFolderThatIsAFile) {
    // A file under the folder's name makes the making of the folder fail as the name being taken.
    writeBytes(plugins, "a file where the folder should be");
    EXPECT_EQ(install(), Outcome::Failed);
    // The failure comes before any listing or copy, even though there is nothing to copy.
    expectFailure(u"Can't make the VST files folder " + nameOf(plugins) + because(nameTaken),
                  {u"Inicio"});
    EXPECT_EQ(readBytes(plugins), "a file where the folder should be");
}

TEST_F(FailedInstallTest, ProductFolderThatIsAFile) {
    fs::create_directory(plugins);
    writeBytes(product(), "a file where the folder should be");
    EXPECT_EQ(install(), Outcome::Failed);
    // The plug-in folder was made, so "dir vst" is logged; "dir vst 2" would follow the product
    // folder.
    expectFailure(u"Can't make the product folder " + nameOf(product()) + because(nameTaken),
                  {u"Inicio", u"dir vst"});
    EXPECT_EQ(readBytes(product()), "a file where the folder should be");
}

#ifndef _WIN32
TEST_F(FailedInstallTest, ProductFolderThatIsALinkToNothing) {
    fs::create_directory(plugins);
    // The link points at nothing, yet its name is taken.
    fs::create_symlink(temp.path() / "nowhere", product());
    EXPECT_EQ(install(), Outcome::Failed);
    expectFailure(u"Can't make the product folder " + nameOf(product()) + because(nameTaken),
                  {u"Inicio", u"dir vst"});
    // The link's target is not made through it.
    EXPECT_FALSE(fs::exists(temp.path() / "nowhere"));
}

TEST_F(InstallTest, FoldersThatAreLinksToFoldersAreUsedAsTheyAre) {
    writeBytes(vstfiles() / "a.sem", "a");
    const fs::path real = temp.folder("real plug-ins");
    fs::create_symlink(real, plugins);
    fs::create_directory(real / "product");
    // Both the plug-in folder and the product folder are links to real folders.
    fs::create_symlink(real / "product", real / "QUORVST12");
    EXPECT_EQ(install(), Outcome::Installed);
    EXPECT_EQ(readBytes(real / "product" / "a.sem"), "a");
    // The product link is still a link, so it was not replaced by a new folder.
    EXPECT_TRUE(fs::is_symlink(real / "QUORVST12"));
}
#endif

TEST_F(FailedInstallTest, FileThatCannotBeCopiedKeepsTheCopiesBefore) {
    for (const char* name : {"a.sem", "b.sem", "c.sem"})
        writeBytes(vstfiles() / name, name);
    ui.user = [this](Form1& form) {
        // Listed at start-up, so its copy is attempted and fails.
        fs::remove(vstfiles() / "b.sem"); // listed at start-up, gone by now
        form.Command1_Click();
        log = form.log();
    };
    EXPECT_EQ(run(), Outcome::Failed);
    const std::u16string from = nameOf(vstfiles()) + separator + u"b.sem";
    const std::u16string to = nameOf(product()) + separator + u"b.sem";
    // The message joins the source folder and the product folder to the file's name with the
    // platform's separator; a.sem is copied before the failure and c.sem is never tried.
    expectFailure(u"Can't copy " + from + u" to " + to + because(noSuchFile),
                  {u"Inicio", u"dir vst", u"dir vst 2", u"Copy a.sem"});
    EXPECT_EQ(folderNames(product()), std::vector<std::string>{"a.sem"});
}

// A plug-in folder inside a file: the system's reason is told in its own
// words, on Linux strerror's.
TEST_F(FailedInstallTest, PluginFolderInsideAFile) {
    writeBytes(vstfiles() / "a.sem", "a");
    const fs::path file = temp.file("file.txt", "the user's file");
    const std::u16string folder = nameOf(file / "Plugins");
    EXPECT_EQ(install(&folder), Outcome::Failed);
    // because gives the platform's text for the code, which on Linux is expected to be strerror's
    // own words.
    expectFailure(u"Can't make the VST files folder " + folder + because(notAFolder), {u"Inicio"});
#ifndef _WIN32
    EXPECT_EQ(ui.messages[0].text,
              u"Can't make the VST files folder " + folder + u": Not a directory");
#endif
    EXPECT_EQ(readBytes(file), "the user's file");
}

#ifndef _WIN32
TEST_F(FailedInstallTest, PluginFolderInAFolderThatTakesNoNewFolder) {
    // A process that permissions do not stop, such as one run as root, would make the folder and
    // the case would not test anything.
    if (!testfiles::permissionFailuresHappen())
        GTEST_SKIP() << "permissions do not stop this process";
    const fs::path locked = temp.folder("locked");
    // Read and enter only, so no folder can be made inside.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const std::u16string folder = nameOf(locked / "Plugins");
    const Outcome outcome = install(&folder);
    // Given back before the checks, so the temporary folder can be removed even when a check
    // fails.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(outcome, Outcome::Failed);
    expectFailure(u"Can't make the VST files folder " + folder + u": Permission denied",
                  {u"Inicio"});
}
#endif

#ifdef _WIN32
// A plug-in file that a running host holds open: the copy onto it fails for
// the reason the system gives, and the file and the copies before it stay.
TEST_F(FailedInstallTest, FileThatAnotherProgramHoldsOpenIsReportedWithTheSystemsReason) {
    for (const char* name : {"a.sem", "b.sem", "c.sem"})
        writeBytes(vstfiles() / name, std::string("new ") + name);
    fs::create_directories(product());
    writeBytes(product() / "b.sem", "old b.sem, loaded by a host");
    {
        // Held open only for the install, and released before the files are read back.
        const HeldOpen held(product() / "b.sem");
        ASSERT_TRUE(held.isOpen());
        EXPECT_EQ(install(), Outcome::Failed);
    }
    const std::u16string from = nameOf(vstfiles()) + separator + u"b.sem";
    const std::u16string to = nameOf(product()) + separator + u"b.sem";
    // The copy onto the held file fails with the sharing violation code; a.sem is copied before it
    // and c.sem is never tried.
    expectFailure(u"Can't copy " + from + u" to " + to + because(sharingViolation),
                  {u"Inicio", u"dir vst", u"dir vst 2", u"Copy a.sem"});
    // The system's words for it, whichever they are: Windows' "The process
    // cannot access the file because it is being used by another process.",
    // wine's "Sharing violation.".
    const std::u16string reason = platform::systemErrorText(sharingViolation);
    EXPECT_FALSE(reason.empty());
    // The reason text must be a single line so it fits after the colon in the message.
    EXPECT_EQ(reason.find_first_of(u"\r\n"), std::u16string::npos);
    EXPECT_NE(ui.messages[0].text.find(reason), std::u16string::npos);
    EXPECT_EQ(readBytes(product() / "b.sem"), "old b.sem, loaded by a host");
    EXPECT_EQ(readBytes(product() / "a.sem"), "new a.sem");
    // No new file of ours is left, nor a copy after the failure (wine's own
    // ReplaceFileW leaves a "rf*.tmp" of its own).
    for (const std::string& name : folderNames(product())) {
        // rfind from 0 finds the prefix only at the start, so this is true when the name does not
        // begin with it.
        EXPECT_NE(name.rfind("~tavri-save-", 0), 0u) << name;
        EXPECT_NE(name, "c.sem");
    }
}
#endif

TEST_F(InstallTest, HandlersAreIgnoredWhileAMessageBoxIsOpenAndAfterTheEnd) {
    writeBytes(vstfiles() / "a.sem", "a");
    // Every button is pressed while the completion box is open; each press must do nothing.
    ui.duringMessage = [](Form1& form) {
        form.Command1_Click();
        form.Command2_Click();
        form.Command3_Click();
    };
    EXPECT_EQ(install(), Outcome::Installed);
    EXPECT_EQ(log, (Lines{u"Inicio", u"dir vst", u"dir vst 2", u"Copy a.sem"}));
    // Only the completion box appeared: no second install, question or picker.
    EXPECT_EQ(ui.messages.size(), 1u); // no second install, question or picker
    // Nothing was recorded after the completion box.
    EXPECT_EQ(ui.calls.back(), "message Thank You!");

    ScriptedUi quiet;
    // Built directly, not through Main, so the form is neither loaded nor shown.
    Form1 ended(realFileSystem(), quiet, nameOf(program()));
    // Ending the form shows the error message and leaves it ended.
    ended.fail(u"stop");
    ended.editFolderText(nameOf(plugins));
    ended.Command1_Click();
    ended.Command2_Click();
    ended.Command3_Click();
    // Presses after the end start nothing: the log stays empty.
    EXPECT_TRUE(ended.log().empty());
    // The only call is the error message from fail: the cancel press asks nothing and the browse
    // press opens no picker.
    EXPECT_EQ(quiet.calls, std::vector<std::string>{"message INSTALLER SYSTEM ERROR"});
}

// ---- "CANCEL" --------------------------------------------------------------

struct CancelCase {
    const char* name;
    // One press of "CANCEL" for each answer, answered in order.
    std::deque<bool> answers; // one press of "CANCEL" for each
    Outcome outcome;
};
void PrintTo(const CancelCase& c, std::ostream* out) {
    *out << c.name;
}

class CancelTest : public InstallerTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, AsksForConfirmationAndInstallsNothing) {
    ui.yesNoAnswers = GetParam().answers;
    // The number of presses is captured by value when the callback is built.
    ui.user = [presses = GetParam().answers.size()](Form1& form) {
        for (size_t i = 0; i < presses; ++i)
            form.Command2_Click();
    };
    EXPECT_EQ(run(), GetParam().outcome);
    // Each press asks once, so the count of questions equals the count of answers.
    EXPECT_EQ(
        std::count(ui.calls.begin(), ui.calls.end(), "ask Please confirm: CANCEL INSTALLATION?"),
        long(GetParam().answers.size()));
    EXPECT_TRUE(ui.messages.empty());
    // Whatever the answers, nothing is installed or made.
    EXPECT_FALSE(fs::exists(plugins));
}

// Yes ends the program as Cancelled, a single No leaves it Running, and a No followed by a Yes
// still ends Cancelled.
INSTANTIATE_TEST_SUITE_P(Installer, CancelTest,
                         ::testing::Values(CancelCase{"Yes", {true}, Outcome::Cancelled},
                                           CancelCase{"No", {false}, Outcome::Running},
                                           CancelCase{
                                               "NoThenYes", {false, true}, Outcome::Cancelled}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExitCode, NamesHowTheProgramEnded) {
    // Installed gives 0, Failed 1 and Cancelled 2.
    EXPECT_EQ(installer::exitCode(Outcome::Installed), 0);
    EXPECT_EQ(installer::exitCode(Outcome::Failed), 1);
    EXPECT_EQ(installer::exitCode(Outcome::Cancelled), 2);
}

// ---- "Browse >", KeepOnTop, PickFolder --------------------------------------

TEST_F(InstallerTest, BrowseSetsTheChosenFolderAndACancelLeavesTheText) {
    const std::u16string chosen = nameOf(temp.path() / "Chosen");
    // The first picker returns an empty text, which stands for a cancel, and the second returns
    // the chosen folder.
    ui.pickedFolders = {u"", chosen};
    Lines texts;
    ui.user = [&](Form1& form) {
        form.editFolderText(u"typed by hand");
        form.Command3_Click();
        texts.push_back(form.folderText());
        form.Command3_Click();
        texts.push_back(form.folderText());
    };
    run();
    // After the cancelled picker the typed text remains; after the second, the chosen folder
    // replaces it.
    EXPECT_EQ(texts, (Lines{u"typed by hand", chosen}));
    EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), "browse VST files location:"), 2);
    // Only the chosen folder changed the box; the cancelled picker left it alone.
    EXPECT_EQ(ui.calls.back(), "changed Folder");
    // The two are the fill at start-up and the chosen folder: neither the typed text nor the
    // cancelled picker reports a change.
    EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), "changed Folder"), 2);
}

// A user interface whose folder picker fails by throwing.
class ThrowingPicker final : public installer::UserInterface {
public:
    void loadForm(Form1&) override {}
    void showForm(Form1&) override {}
    void formChanged(Field) override {}
    void message(MessageIcon, const std::u16string&, const std::u16string&) override {}
    bool askYesNo(const std::u16string&, const std::u16string&) override { return false; }
    // Throws from inside the picker to check that PickFolder stops the failure.
    std::u16string browseForFolder(const std::u16string&) override { throw std::bad_alloc(); }
    bool setTopmost(bool) override { return true; }
};

TEST(PickFolder, AnyFailureGivesAnEmptyText) {
    ThrowingPicker ui;
    // Any failure of the picker gives an empty text, the same as a cancel.
    EXPECT_EQ(installer::PickFolder(ui, u"VST files location:"), u"");
}

struct KeepOnTopCase {
    bool flag;
    bool works;
    // What KeepOnTop returns for this pair of flag and works.
    int32_t result;
    const char* call;
};

TEST(KeepOnTop, ReturnsTheResultOnlyWhenKeepingOnTop) {
    // The result is 1 only when keeping on top is asked for and works; the call is recorded either
    // way, on or off.
    const KeepOnTopCase cases[] = {
        {true, true, 1, "topmost on"},
        {true, false, 0, "topmost on"},
        {false, true, 0, "topmost off"},
        {false, false, 0, "topmost off"},
    };
    for (const KeepOnTopCase& c : cases) {
        // A new interface for each case, so calls holds only that case's request.
        ScriptedUi ui;
        ui.topmostWorks = c.works;
        EXPECT_EQ(installer::KeepOnTop(ui, c.flag), c.result) << c.flag << c.works;
        EXPECT_EQ(ui.calls, std::vector<std::string>{c.call});
    }
}

} // namespace
} // namespace installertest
