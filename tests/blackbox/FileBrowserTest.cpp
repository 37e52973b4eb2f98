// FileBrowser on real folders, through the export. Folders list in the order
// the file system gives, so the tests compare lists as sets of items, or
// find an item's position in the list that was sent.
#include "LibraryFixture.h"
#include "host/MessageLoop.h"
#include "tests/TempFolder.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace testhost;
using testfiles::nameOf;
namespace fs = std::filesystem;

namespace {

// Pin numbers of the FileBrowser module, as passed to set and receive and compared with the pinId
// of each SentValue. The tests put text on Folder, Extension, List and SelectedFile, an int32 on
// Index, and a bool on HideExtensions, Refresh and Up.
enum Pin {
    Folder = 0,
    Extension = 1,
    HideExtensions = 2,
    Refresh = 3,
    Up = 4,
    Index = 5,
    List = 6,
    SelectedFile = 7
};

// Splits a sent list at each comma and keeps empty items, so "a,,b" gives three items with an
// empty one in the middle. That is how an entry whose shown name is empty still holds a position.
std::vector<std::u16string> splitList(const std::u16string& list) {
    std::vector<std::u16string> items;
    // The empty text gives no items at all, not one empty item, so the list of an empty folder
    // equals the empty Items.
    if (list.empty())
        return items;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(u',', start);
        // On the last item comma is npos, so comma - start wraps to a huge count and substr takes
        // everything to the end. For "a,b" the loop yields "a" from start 0, then "b" from start
        // 2.
        items.push_back(list.substr(start, comma - start));
        if (comma == std::u16string::npos)
            return items;
        start = comma + 1;
    }
}

using Items = std::multiset<std::u16string>;

// Fixture that adds a temporary folder and helpers that read host.sent, the values the module has
// sent, in order. Clearing host.sent before an action lets a test see only what that action sent.
class FileBrowserTest : public blackbox::LibraryTest {
protected:
    // The sends on one pin, in order.
    std::vector<SentValue> sendsOn(int32_t pin) const {
        std::vector<SentValue> found;
        for (const SentValue& value : host.sent)
            if (value.pinId == pin)
                found.push_back(value);
        return found;
    }
    std::u16string lastText(int32_t pin) const {
        const auto found = sendsOn(pin);
        // A missing send fails the test here but still yields the empty text, so the caller's own
        // comparison runs and reports too.
        EXPECT_FALSE(found.empty()) << "nothing sent on pin " << pin;
        return found.empty() ? u"" : found.back().asText();
    }
    std::u16string lastList() const { return lastText(List); }
    // A multiset because the file system gives no order, and several items, such as empty shown
    // names, may be equal.
    Items listedItems() const {
        const auto items = splitList(lastList());
        return Items(items.begin(), items.end());
    }
    // The position of an item in the last list sent; -1 when it is not there.
    int32_t positionOf(const std::u16string& item) const { return positionOf(item, lastList()); }
    static int32_t positionOf(const std::u16string& item, const std::u16string& list) {
        const auto items = splitList(list);
        const auto it = std::find(items.begin(), items.end(), item);
        // The position counts empty items, which matches the numbers the module sends and accepts
        // on Index.
        return it == items.end() ? -1 : int32_t(it - items.begin());
    }
    // A folder made under the temporary one, named by exactly `units` units:
    // its path, then a separator and "." repeated. Resolved, the name is
    // short again: the Windows runtime lists no folder by a path longer than
    // 260 units.
    std::pair<fs::path, std::u16string> folderNamedIn(size_t units) {
        // The folder name is the temporary path, a separator, and "cut" or "cutx", and each
        // padding step adds two units, so the odd-length "cut" is picked when rest is odd to leave
        // an even remainder. With a 40-unit temporary path and 499 units, rest is 458 and "cutx"
        // gives a 45-unit name; 227 steps of two then reach 499.
        const size_t rest = units - nameOf(temp.path()).size() - 1;
        const fs::path folder = temp.folder(rest % 2 == 1 ? "cut" : "cutx");
        std::u16string name = nameOf(folder);
        // Each step appends a separator and ".", which names the same folder again, so the long
        // name still resolves to folder.
        while (name.size() < units)
            name += {char16_t(fs::path::preferred_separator), u'.'};
        EXPECT_EQ(name.size(), units);
        return {folder, name};
    }
    // Setting Folder on a fresh browser lists that folder at once, so callers can read lastList
    // and positionOf straight after.
    GuiModule browse(const fs::path& folder) {
        GuiModule browser = make(u"FileBrowser");
        browser.set(Folder, nameOf(folder));
        return browser;
    }

    testfiles::TempFolder temp;
};

// Folders are listed with a trailing "/" whatever the filter. With HideExtensions the part from
// the last dot is cut from folder names too, so "Kit.wav" shows as "Kit/".
TEST_F(FileBrowserTest, ListsFilesAndFoldersFilteredAndShortened) {
    temp.file("a.txt");
    temp.file("b.wav");
    temp.folder("Sub");
    temp.folder("Kit.wav");
    struct Case {
        std::u16string extension;
        bool hide;
        Items items;
    };
    const Case cases[] = {
        {u"", false, {u"a.txt", u"b.wav", u"Sub/", u"Kit.wav/"}},
        {u"wav", false, {u"b.wav", u"Sub/", u"Kit.wav/"}},
        {u"wav", true, {u"b", u"Sub/", u"Kit/"}},
        {u"", true, {u"a", u"b", u"Sub/", u"Kit/"}},
        {u"WAV", false, {u"Sub/", u"Kit.wav/"}},                      // exact letter case
        {u".wav", false, {u"Sub/", u"Kit.wav/"}},                     // the dot is added
        {std::u16string(u"txt\0", 4), false, {u"Sub/", u"Kit.wav/"}}, // names no file
    };
    // One browser serves every case, and Folder is set last in each, since filter and hiding
    // changes take effect only at the next listing.
    GuiModule browser = make(u"FileBrowser");
    for (const Case& c : cases) {
        // The pointer difference is the case's index in the array.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        browser.set(Extension, c.extension);
        browser.set(HideExtensions, c.hide);
        browser.set(Folder, nameOf(temp.path()));
        EXPECT_EQ(listedItems(), c.items);
        const std::u16string list = lastList();
        // A filtered-out entry must leave no empty slot, so neither end of the list is a comma.
        EXPECT_NE(list.front(), u',');
        EXPECT_NE(list.back(), u',');
    }
}

TEST_F(FileBrowserTest, AnExtensionChangeWaitsForTheNextListing) {
    temp.file("a.txt");
    temp.file("b.wav");
    GuiModule browser = browse(temp.path());
    const size_t sends = host.sent.size();
    browser.set(Extension, u"wav");
    browser.set(HideExtensions, true);
    // Changing the filter or the hiding sends nothing by itself.
    EXPECT_EQ(host.sent.size(), sends);
    browser.set(Refresh, false);
    EXPECT_EQ(host.sent.size(), sends);
    browser.set(Refresh, true);
    // Only b.wav passes the filter, and its extension is hidden, so the list is just "b".
    EXPECT_EQ(lastList(), u"b");
}

TEST_F(FileBrowserTest, SkippedEntriesLeaveOneCommaBetweenListedOnes) {
    for (const char* name : {"x.wav", "y.txt", "z.txt", "w.wav", "v.txt"})
        temp.file(name);
    GuiModule browser = make(u"FileBrowser");
    browser.set(Extension, u"wav");
    browser.set(Folder, nameOf(temp.path()));
    const std::u16string list = lastList();
    // The two listed files come in whatever order the folder gives, with the three skipped ones
    // leaving no gap. The size is printed on failure.
    EXPECT_TRUE(list == u"x.wav,w.wav" || list == u"w.wav,x.wav") << list.size();
    browser.set(Extension, u"mid");
    browser.set(Refresh, true);
    // A filter that matches no file gives the empty text, which is sent because the list held two
    // items before.
    EXPECT_EQ(lastList(), u"");
}

TEST_F(FileBrowserTest, ItemTextsAreCleanedButPositionsSelectTheRealNames) {
    temp.file("a,b.wav");
    temp.file("archive.tar.gz");
    temp.file(".hidden");
    temp.folder("release.2");
    GuiModule browser = make(u"FileBrowser");
    browser.set(HideExtensions, true);
    browser.set(Folder, nameOf(temp.path()));
    // A comma in a name shows as "_" so it cannot split the list. Only the last extension is
    // hidden: "archive.tar.gz" shows "archive.tar", ".hidden" shows as an empty item, and
    // "release.2" as "release/".
    EXPECT_EQ(listedItems(), (Items{u"a_b", u"archive.tar", u"", u"release/"}));
    browser.set(HideExtensions, false);
    browser.set(Refresh, true);
    EXPECT_EQ(listedItems(), (Items{u"a_b.wav", u"archive.tar.gz", u".hidden", u"release.2/"}));
    // The position is found by the cleaned text, yet the selected path carries the real name with
    // its comma.
    browser.set(Index, positionOf(u"a_b.wav"));
    EXPECT_EQ(lastText(SelectedFile), nameOf(temp.path() / "a,b.wav"));
}

TEST_F(FileBrowserTest, AnIndexOutsideTheListDoesNothing) {
    temp.file("only.txt");
    GuiModule browser = make(u"FileBrowser");
    for (const int32_t index : {0, -1, 5}) // nothing listed yet
        browser.set(Index, index);
    // Before any listing no position is valid, so no index sends anything.
    EXPECT_TRUE(host.sent.empty());
    browser.set(Folder, nameOf(temp.path()));
    host.sent.clear();
    // Only position 0 holds an item; the int32 extremes test the range check at both ends.
    for (const int32_t index : {1, -1, -7, INT32_MAX, INT32_MIN})
        browser.set(Index, index);
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(FileBrowserTest, TheIndexOfAFileSelectsItAndChangesNothingElse) {
    temp.file("one.txt");
    temp.file("two.txt");
    GuiModule browser = browse(temp.path());
    const int32_t position = positionOf(u"two.txt");
    host.sent.clear();
    browser.set(Index, position);
    // Choosing a file sends exactly one value, its path on SelectedFile, with no echo of the index
    // and no new listing.
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].pinId, SelectedFile);
    EXPECT_EQ(host.sent[0].asText(), nameOf(temp.path() / "two.txt"));
}

TEST_F(FileBrowserTest, TheIndexOfASubFolderListsItAndKeepsTheNumber) {
    temp.file("top.txt");
    const fs::path sub = temp.folder("Sub");
    temp.file("Sub/inner.txt");
    GuiModule browser = browse(temp.path());
    const int32_t position = positionOf(u"Sub/");
    host.sent.clear();
    browser.set(Index, position);
    // A folder entry moves the browser: its path goes out on Folder and its contents on List.
    EXPECT_EQ(lastText(Folder), nameOf(sub));
    EXPECT_EQ(lastList(), u"inner.txt");
    EXPECT_TRUE(sendsOn(Index).empty()) << "the chosen number stays";

    // Unless the selected file is listed in the sub-folder: then its position.
    temp.folder("Sub/Deeper");
    temp.file("Sub/Deeper/a.txt");
    temp.file("Sub/Deeper/b.txt");
    const std::u16string wanted = nameOf(sub / "Deeper" / "b.txt");
    // The path is handed in as raw bytes on SelectedFile; the Refresh then lists Sub again so that
    // "Deeper/" has a position to choose.
    browser.receive(SelectedFile, bytesOf(wanted));
    browser.set(Refresh, true);
    const int32_t deeper = positionOf(u"Deeper/");
    host.sent.clear();
    browser.set(Index, deeper);
    ASSERT_EQ(sendsOn(Index).size(), 1u);
    // The Index sent is the position of b.txt in Deeper's listing, the last list sent.
    EXPECT_EQ(sendsOn(Index)[0].asInt(), positionOf(u"b.txt"));
}

TEST_F(FileBrowserTest, AFileNamedAsTheFolderIsSelectedInItsFolder) {
    temp.file("pick.wav");
    temp.file("other.txt");
    GuiModule browser = make(u"FileBrowser");
    // Index starts at 9, so the -1 sent first is a change.
    browser.receive(Index, bytesOf(int32_t(9)));
    const fs::path file = temp.path() / "pick.wav";
    browser.set(Folder, nameOf(file));
    const std::vector<int32_t> order = [&] {
        std::vector<int32_t> pins;
        for (const SentValue& value : host.sent)
            pins.push_back(value.pinId);
        return pins;
    }();
    // The file goes out first, then its folder; then Index is cleared to -1 and set to the file's
    // position, and only after that is the list sent.
    EXPECT_EQ(order, (std::vector<int32_t>{SelectedFile, Folder, Index, Index, List}));
    EXPECT_EQ(host.sent[0].asText(), nameOf(file));
    EXPECT_EQ(host.sent[1].asText(), nameOf(temp.path()));
    EXPECT_EQ(host.sent[2].asInt(), -1);
    // The position is read from the list that was sent after it.
    EXPECT_EQ(host.sent[3].asInt(), positionOf(u"pick.wav"));

    // A file the filter does not list: the index ends at -1.
    host.sent.clear();
    browser.set(Extension, u"txt");
    browser.set(Folder, nameOf(file));
    // pick.wav is filtered out, so the last Index sent is the -1 and no position follows it.
    EXPECT_EQ(sendsOn(Index).back().asInt(), -1);
    EXPECT_EQ(lastList(), u"other.txt");
}

#ifdef _WIN32
// On Windows the file is matched against listed entries by exact text, joined with a backslash
// between folder and name.
TEST_F(FileBrowserTest, WindowsPathsAreMatchedWithBackslashesOnly) {
    temp.file("take.wav");
    std::u16string folder = nameOf(temp.path());
    ASSERT_EQ(folder.find(u'/'), std::u16string::npos) << "a Windows temporary folder";
    ASSERT_EQ(folder.substr(1, 2), u":\\");
    GuiModule browser = make(u"FileBrowser");
    browser.set(Folder, folder + u"\\take.wav");
    // take.wav is the only entry, so its position is 0.
    EXPECT_EQ(sendsOn(Index).back().asInt(), 0);
    // Named with "/": the listing joins with a backslash and does not find it.
    browser.set(Folder, folder + u"/take.wav");
    // The file is still selected as named, though no listed entry matches it.
    EXPECT_EQ(lastText(SelectedFile), folder + u"/take.wav");
    EXPECT_EQ(sendsOn(Index).back().asInt(), -1);
    // Pin 7: the exact path matches; "/" or another letter case does not.
    host.sent.clear();
    browser.set(SelectedFile, folder + u"/take.wav");
    browser.set(SelectedFile, folder + u"\\TAKE.WAV");
    // Neither spelling equals a listed path, so no position is sent, even though a
    // case-insensitive file system takes both as the same file.
    EXPECT_TRUE(sendsOn(Index).empty());
    browser.set(SelectedFile, folder + u"\\take.wav");
    ASSERT_EQ(sendsOn(Index).size(), 1u);
    EXPECT_EQ(sendsOn(Index)[0].asInt(), 0);
}
#endif

TEST_F(FileBrowserTest, ReportingAListedPathSelectsItsPosition) {
    temp.file("A.txt");
    temp.file("b.txt");
    GuiModule browser = browse(temp.path());
    const int32_t position = positionOf(u"b.txt");
    host.sent.clear();
    // Setting SelectedFile to a listed path sends that path's position on Index.
    browser.set(SelectedFile, nameOf(temp.path() / "b.txt"));
    ASSERT_EQ(sendsOn(Index).size(), 1u);
    EXPECT_EQ(sendsOn(Index)[0].asInt(), position);
    host.sent.clear();
    browser.set(SelectedFile, nameOf(temp.path() / "b.txt")); // already that position
    browser.set(SelectedFile, nameOf(temp.path() / "a.txt")); // other letter case
    browser.set(SelectedFile, nameOf(temp.path() / "missing.txt"));
    browser.set(SelectedFile, u"");
    // None of these sends anything: the first position already stands, "a.txt" differs in case
    // from the listed "A.txt", and the last two are not listed.
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(FileBrowserTest, NamesAreFoundUnderTheDefaultFolder) {
    temp.folder("Sub");
    temp.file("Sub/in.txt");
    host.defaultFolder = nameOf(temp.path());
    GuiModule browser = make(u"FileBrowser");
    // A name that is not a full path is taken under the host's default folder, and the empty name
    // stands for that folder itself.
    browser.set(Folder, u"Sub");
    EXPECT_EQ(lastList(), u"in.txt");
    browser.set(Folder, u"");
    EXPECT_EQ(lastList(), u"Sub/");
    // A name that exists nowhere: the empty list, the index left alone.
    host.sent.clear();
    browser.set(Folder, u"nowhere at all");
    // Only List changes, from "Sub/" to empty; no Folder or Index is sent.
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].pinId, List);
    EXPECT_EQ(host.sent[0].asText(), u"");
    // Up from there: the parent of the joined name, the default folder.
    browser.set(Up, true);
    EXPECT_EQ(lastText(Folder), nameOf(temp.path()));
    EXPECT_EQ(lastList(), u"Sub/");
    // The host is only ever asked to resolve the empty name, so joining "Sub" and the other names
    // happens in the module.
    EXPECT_EQ(host.resolvedNames, std::vector<std::u16string>(host.resolvedNames.size(), u""));
}

TEST_F(FileBrowserTest, WithoutALegacyHostThereIsNoDefaultFolder) {
    temp.file("x.txt");
    // With no legacy interface offered, a full path still lists, but the empty name has no default
    // folder behind it and lists nothing, without asking the host.
    host.offer(HostInterface::Legacy, false);
    GuiModule browser = browse(temp.path());
    EXPECT_EQ(lastList(), u"x.txt");
    browser.set(Folder, u"");
    EXPECT_EQ(lastList(), u"");
    EXPECT_TRUE(host.resolvedNames.empty());
}

TEST_F(FileBrowserTest, AnUnattachedBrowserAsksNothingOfAnyHost) {
    temp.file("x.txt");
    // Made without attaching to the host, the browser sends nothing and resolves no name, whatever
    // pins are set.
    GuiModule browser = make(u"FileBrowser", false);
    browser.set(Folder, u"");
    browser.set(Folder, nameOf(temp.path()));
    browser.set(Index, 0);
    browser.set(Up, true);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(host.resolvedNames.empty());
}

TEST_F(FileBrowserTest, TheDefaultFolderBufferIsZeroFilledAndAFullOneRefused) {
    temp.file("x.txt");
    const std::u16string folder = nameOf(temp.path());
    // The hook fills the module's 500-unit buffer with the folder but no terminating zero. The
    // listing still works, so the buffer must already hold zeros before the call.
    host.resolveRaw = [&](const char16_t* name, int32_t maxChars, char16_t* out) {
        EXPECT_EQ(std::u16string(name), u"");
        EXPECT_EQ(maxChars, 500);
        std::copy(folder.begin(), folder.end(), out); // no terminator
        return ResultSuccess;
    };
    GuiModule browser = make(u"FileBrowser");
    browser.set(Folder, u"");
    EXPECT_EQ(lastList(), u"x.txt");
    // Filling every unit leaves no zero at all, and such a result is refused, so the list turns
    // empty.
    host.resolveRaw = [](const char16_t*, int32_t maxChars, char16_t* out) {
        std::fill(out, out + maxChars, u'y');
        return ResultSuccess;
    };
    browser.set(Folder, u"");
    EXPECT_EQ(lastList(), u"");
}

TEST_F(FileBrowserTest, ADefaultFolderThatFillsTheHostsBufferListsNothing) {
    // The folder that the first 499 units of each long name name.
    const auto [cut, cutName] = folderNamedIn(499);
    testfiles::writeBytes(cut / "wrong-folder-item.txt", "");
    // The padded name must itself resolve to the cut folder, or the 499 case would show nothing.
    ASSERT_TRUE(fs::is_directory(fs::path(cutName)));
    const fs::path listed = temp.folder("listed");
    temp.file("listed/x.txt");
    const std::u16string itemPath = nameOf(fs::path(cutName) / "wrong-folder-item.txt");
    struct Case {
        size_t units;
        std::u16string list;
        std::vector<std::u16string> selected;
    };
    const Case cases[] = {
        // Fits the buffer with its zero: it is the default folder.
        {499, u"wrong-folder-item.txt", {itemPath}},
        {500, u"", {}},
        {501, u"", {}},
        {1000, u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " units");
        host.defaultFolder = cutName;
        // For 499 units the name is unchanged; longer ones add "x" after it, so a copy cut off at
        // 499 units would still name cut and list its item.
        host.defaultFolder.resize(c.units, u'x');
        // The default folder itself, then a name relative to it.
        for (const std::u16string& name :
             {std::u16string(), std::u16string(u"wrong-folder-item.txt")}) {
            // A fresh browser first lists "listed", so that an empty result has to show up as a
            // List send of the empty text.
            GuiModule browser = browse(listed);
            EXPECT_EQ(lastList(), u"x.txt");
            host.sent.clear();
            browser.set(Folder, name);
            EXPECT_EQ(lastList(), c.list);
            std::vector<std::u16string> selected;
            for (const SentValue& value : sendsOn(SelectedFile))
                selected.push_back(value.asText());
            // A relative file name selects that file under the default folder; the default folder
            // itself selects nothing.
            EXPECT_EQ(selected, name.empty() ? std::vector<std::u16string>{} : c.selected);
        }
    }
}

TEST_F(FileBrowserTest, ALongFolderListsItselfOrNothingButNeverAnother) {
    // The Windows runtime lists the current folder in place of one whose full
    // name does not fit MAX_PATH (260 units with its zero): such a folder is
    // refused there, as a folder that cannot be listed.
    const fs::path current = temp.folder("current");
    temp.file("current/current-folder-item.txt");
    struct Case {
        size_t units;
        bool listedOnWindows;
    };
    const Case cases[] = {{200, true}, {259, true}, {260, false}, {300, false}, {499, false}};
    const fs::path wasCurrent = fs::current_path();
    // With the current folder set to one that holds its own item, a long folder listed in place of
    // the current one would show "current-folder-item.txt" and fail the comparison.
    fs::current_path(current);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " units");
        const fs::path folder = testfiles::pathOfLength(temp.path(), c.units);
        fs::create_directory(folder);
        testfiles::writeBytes(folder / "inner.txt", "");
#ifdef _WIN32
        const std::u16string expected = c.listedOnWindows ? u"inner.txt" : u"";
#else
        const std::u16string expected = u"inner.txt";
#endif
        host.sent.clear();
        GuiModule browser = browse(folder);
        // An empty list is the one the pin holds already: nothing is sent.
        const std::vector<SentValue> lists = sendsOn(List);
        EXPECT_EQ(lists.empty() ? u"" : lists.back().asText(), expected);
    }
    // The process-wide current folder is put back for the tests that follow.
    fs::current_path(wasCurrent);
}

TEST_F(FileBrowserTest, UpListsTheParentAndStaysAtTheRoot) {
    const fs::path sub = temp.folder("Sub");
    GuiModule browser = browse(sub);
    EXPECT_TRUE(sendsOn(List).empty()) << "an empty folder: the list stays empty";
    // Index is given 3, so the -1 sent on going up is a change.
    browser.receive(Index, bytesOf(int32_t(3)));
    // Only a true value on Up acts.
    browser.set(Up, false);
    EXPECT_TRUE(sendsOn(Folder).empty());
    browser.set(Up, true);
    EXPECT_EQ(lastText(Folder), nameOf(temp.path()));
    EXPECT_EQ(sendsOn(Index).back().asInt(), -1);
    EXPECT_EQ(lastList(), u"Sub/");

    // A folder named with a separator at its end loses only the separator.
    host.sent.clear();
    browser.set(Folder, nameOf(sub) + std::u16string(1, char16_t(fs::path::preferred_separator)));
    browser.set(Up, true);
    // Up from Sub named with a trailing separator gives Sub itself, not the temporary folder.
    EXPECT_EQ(lastText(Folder), nameOf(sub));

    const fs::path root = temp.path().root_path();
    browser.set(Folder, nameOf(root));
    const std::u16string rootList = lastList();
    EXPECT_FALSE(rootList.empty());
    host.sent.clear();
    browser.set(Up, true);
    EXPECT_TRUE(sendsOn(Folder).empty()) << "the root stays the root";
    EXPECT_TRUE(sendsOn(List).empty()) << "and lists the same again";
}

TEST_F(FileBrowserTest, RefreshListsWhatIsThereNow) {
    temp.file("first.txt");
    GuiModule browser = browse(temp.path());
    temp.file("second.txt");
    // Refresh reads the folder again, so a file made after the first listing appears.
    browser.set(Refresh, true);
    EXPECT_EQ(listedItems(), (Items{u"first.txt", u"second.txt"}));
}

TEST_F(FileBrowserTest, SomethingThatIsNotAFolderListsAsEmpty) {
    const fs::path sub = temp.folder("Sub");
    temp.file("Sub/in.txt");
    GuiModule browser = browse(temp.path());
    const int32_t position = positionOf(u"Sub/");
    // The sub-folder turns into a file after the listing.
    fs::remove_all(sub);
    testfiles::writeBytes(sub, "now a file");
    host.sent.clear();
    // The old position still names Sub, so Folder moves to it, but what is there now is a file and
    // lists as empty.
    browser.set(Index, position);
    EXPECT_EQ(lastText(Folder), nameOf(sub));
    EXPECT_EQ(lastList(), u"");
    host.sent.clear();
    browser.set(Index, 0);
    EXPECT_TRUE(host.sent.empty()) << "nothing is listed to choose";
    // The listed folder itself turns into a file.
    const fs::path other = temp.folder("Other");
    temp.file("Other/x.txt");
    browser.set(Folder, nameOf(other));
    EXPECT_EQ(lastList(), u"x.txt");
    fs::remove_all(other);
    testfiles::writeBytes(other, "file");
    // A Refresh of a folder that became a file lists nothing, unlike setting Folder to a file,
    // which selects it in its parent.
    browser.set(Refresh, true);
    EXPECT_EQ(lastList(), u"");
}

TEST_F(FileBrowserTest, FoldersThatCannotBeReadListAsEmpty) {
    if (!testfiles::permissionFailuresHappen())
        GTEST_SKIP() << "permissions do not stop this process";
    const fs::path locked = temp.folder("Locked");
    temp.folder("Locked/Inner");
    temp.file("Locked/Inner/x.txt");
    GuiModule browser = browse(locked / "Inner");
    EXPECT_EQ(lastList(), u"x.txt");
    // No search permission: the status of Inner cannot be read, so nothing is there.
    fs::permissions(locked, fs::perms::owner_read);
    host.sent.clear();
    browser.set(Folder, nameOf(locked / "Inner"));
    // The one send is List going from "x.txt" to empty; the Folder text is the same as before and
    // is not sent again.
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(lastList(), u"");
    // No read permission: the folder is there but lists nothing.
    fs::permissions(locked, fs::perms::owner_exec);
    browser.set(Folder, nameOf(locked / "Inner"));
    EXPECT_EQ(lastList(), u"x.txt");
    // Search permission alone lets Inner be reached and listed through Locked, while Locked itself
    // cannot be listed.
    browser.set(Folder, nameOf(locked));
    EXPECT_EQ(lastList(), u"");
}

TEST_F(FileBrowserTest, WideNamesListAndNavigate) {
    // Names in several scripts, one of them with a character outside the basic plane that takes
    // two UTF-16 units.
    temp.folder(fs::path(u"\u041F\u0430\u043F\u043A\u0430"));
    temp.file(fs::path(u"\u041F\u0430\u043F\u043A\u0430") / fs::path(u"\u65E5\u672C\u8A9E.wav"));
    temp.file(fs::path(u"\U0001F600 caf\u00E9.txt"));
    GuiModule browser = browse(temp.path());
    EXPECT_EQ(listedItems(),
              (Items{u"\u041F\u0430\u043F\u043A\u0430/", u"\U0001F600 caf\u00E9.txt"}));
    browser.set(Index, positionOf(u"\u041F\u0430\u043F\u043A\u0430/"));
    EXPECT_EQ(lastList(), u"\u65E5\u672C\u8A9E.wav");
    // The sub-folder holds one file, so position 0 selects it.
    browser.set(Index, 0);
    const fs::path file = temp.path() / fs::path(u"\u041F\u0430\u043F\u043A\u0430") /
                          fs::path(u"\u65E5\u672C\u8A9E.wav");
    EXPECT_EQ(lastText(SelectedFile), nameOf(file));
    browser.set(Folder, nameOf(file));
    // Naming the file as the folder lists its folder and sends its position, 0.
    EXPECT_EQ(sendsOn(Index).back().asInt(), 0);
}

#ifndef _WIN32
TEST_F(FileBrowserTest, NamesThatAreNotTextShowReplacementsAndStillNavigate) {
    // Byte names that are not valid UTF-8, which POSIX file systems allow.
    const fs::path odd = temp.folder(fs::path(std::string("odd\xFF")));
    temp.file(fs::path(std::string("odd\xFF/bad\xFE.txt")), "x");
    GuiModule browser = browse(temp.path());
    EXPECT_EQ(lastList(), u"odd\uFFFD/");
    browser.set(Index, 0);
    // The Folder text sent shows the replacement character, while the listing still reaches the
    // real folder and its file.
    EXPECT_EQ(lastText(Folder), nameOf(temp.path()) + u"/odd\uFFFD");
    EXPECT_EQ(lastList(), u"bad\uFFFD.txt");
    browser.set(Index, 0);
    const std::u16string shown = nameOf(temp.path()) + u"/odd\uFFFD/bad\uFFFD.txt";
    EXPECT_EQ(lastText(SelectedFile), shown);
    // The shown path selects the same position again.
    browser.receive(Index, bytesOf(int32_t(-1)));
    host.sent.clear();
    browser.set(SelectedFile, shown);
    ASSERT_EQ(sendsOn(Index).size(), 1u);
    EXPECT_EQ(sendsOn(Index)[0].asInt(), 0);
}
#endif

TEST_F(FileBrowserTest, TheIndexIsNeverResetByTicks) {
    temp.file("a.txt");
    GuiModule browser = browse(temp.path());
    browser.set(Index, 0);
    host.sent.clear();
    // Pumping the message loop lets any timer run; nothing is sent, so the chosen index stays.
    pumpMessagesFor(100);
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(FileBrowserTest, AListingMadeFromInsideASendKeepsListAndEntriesTogether) {
    const fs::path a = temp.folder("A"), b = temp.folder("B");
    temp.file("A/pick.txt");
    temp.file("B/b1.txt");
    GuiModule browser = make(u"FileBrowser");
    browser.receive(SelectedFile, bytesOf(nameOf(a / "pick.txt")));
    bool nested = false;
    // When the listing of A reports the selected file's position, the host
    // moves the browser to B.
    host.onAccept = [&](const SentValue& value) {
        // Only the first such report moves the browser, so the nested listing of B does not move
        // it again.
        if (value.pinId == Index && value.asInt() == 0 && !nested) {
            nested = true;
            browser.set(Folder, nameOf(b));
        }
    };
    browser.set(Folder, nameOf(a));
    ASSERT_TRUE(nested);
    // The outer listing of A, which was still under way, does not overwrite B's list.
    EXPECT_EQ(lastList(), u"b1.txt");
    host.onAccept = nullptr;
    browser.receive(Index, bytesOf(int32_t(-1)));
    browser.set(Index, 0);
    // Position 0 selects B's entry, so the entries kept are those of the list that was sent.
    EXPECT_EQ(lastText(SelectedFile), nameOf(b / "b1.txt"));
}

TEST_F(FileBrowserTest, AFolderSetFromInsideTheHandlingOfAnotherStands) {
    const fs::path a = temp.folder("A"), b = temp.folder("B");
    temp.file("A/a1.txt");
    temp.file("B/b1.txt");
    host.defaultFolder = nameOf(temp.path());
    struct Case {
        const char* what;
        std::u16string folder;  // set by the host first
        bool fromTheResolution; // else from inside the send of the selected file
    };
    const Case cases[] = {
        {"the default folder, resolved by the host", u"", true},
        {"a name under the default folder", u"A", true},
        {"a file, whose folder is listed", nameOf(a / "a1.txt"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.sent.clear();
        GuiModule browser = make(u"FileBrowser");
        bool nested = false;
        const auto moveToB = [&] {
            // std::exchange returns the old flag, so B is set only once, from the first trigger.
            if (!std::exchange(nested, true))
                browser.set(Folder, nameOf(b));
        };
        if (c.fromTheResolution) {
            // The move happens while the module waits on the host to resolve a name.
            host.onCall = [&](HostCall call) {
                if (call == HostCall::ResolveFileName)
                    moveToB();
            };
        } else {
            // The move happens while the module sends the file it was given.
            host.onAccept = [&](const SentValue& value) {
                if (value.pinId == SelectedFile)
                    moveToB();
            };
        }
        browser.set(Folder, c.folder);
        // The hooks capture this iteration's browser, so they are cleared before the checks set
        // more pins and before the browser goes out of scope.
        host.onCall = nullptr;
        host.onAccept = nullptr;
        ASSERT_TRUE(nested);
        // B is listed, and its positions select its entries.
        EXPECT_EQ(lastList(), u"b1.txt");
        browser.set(Index, 0);
        EXPECT_EQ(lastText(SelectedFile), nameOf(b / "b1.txt"));
    }
}

} // namespace
