/*
 * Provides the shared pieces of the installer tests: a folder's names as sorted UTF-8, marking a
 * file hidden or system as the platform keeps it, the build's real file system, and a scripted
 * user interface. ScriptedUi appends one text to calls for each call the installer makes on it and
 * answers from its queues, so a test reads back the exact order of load, show, changes, messages,
 * questions and pickers. loadForm must come before message for a message to carry the form's log,
 * because only loadForm stores the form. InstallerTest's constructor makes the program folder with
 * "vstfiles" and a data file that names a Plugins folder it does not make.
 */
#include "InstallerFixture.h"

#ifdef _WIN32
#include "installer/win32/Win32FileSystem.h"
#include <windows.h>
#else
#include "installer/linux/PosixFileSystem.h"
#include <sys/xattr.h>
#endif

#include <algorithm>

namespace installertest {

std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload makes a folder that does not exist yield no entries instead of
    // throwing, which is how an absent folder gives the empty list the header promises.
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(installer::toUtf8(entry.path().filename().u16string()));
    // Names are sorted as UTF-8 bytes, so comparisons against a literal list do not depend on the
    // order the system lists entries in.
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef _WIN32
// Reads the current attributes first so the new bit is added to them rather than replacing them;
// false when either the read or the write fails.
static bool addAttribute(const fs::path& path, DWORD attribute) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           SetFileAttributesW(path.c_str(), attributes | attribute);
}
bool markHidden(const fs::path& path) {
    return addAttribute(path, FILE_ATTRIBUTE_HIDDEN);
}

bool markSystem(const fs::path& path) {
    return addAttribute(path, FILE_ATTRIBUTE_SYSTEM);
}
#else
// The DOS attributes as wine and Samba keep them.
static bool setDosAttributes(const fs::path& path, const char* value) {
    // The value is written without its terminating zero; setxattr returns 0 on success, so a file
    // system without user attributes gives false, which the tests turn into a skip or into
    // expecting the marked files to be listed.
    return setxattr(path.c_str(), "user.DOSATTRIB", value, std::char_traits<char>::length(value),
                    0) == 0;
}
bool markHidden(const fs::path& path) {
    return setDosAttributes(path, "0x22");
}
bool markSystem(const fs::path& path) {
    return setDosAttributes(path, "0x4");
}
#endif

installer::FileSystem& realFileSystem() {
#ifdef _WIN32
    // A function-local static, built on first use and shared by every test of the run.
    static installer::Win32FileSystem files;
#else
    static installer::PosixFileSystem files;
#endif
    return files;
}

bool systemCodePageIs1252() {
#ifdef _WIN32
    return GetACP() == 1252;
#else
    // Linux carries the bytes of non-UTF-8 text unchanged, so the cases that depend on code page
    // 1252 hold there as written.
    return true;
#endif
}

void ScriptedUi::loadForm(installer::Form1& form) {
    // Kept so that message can attach the form's log as it stood when the box opened.
    form_ = &form;
    calls.push_back("load");
}

void ScriptedUi::showForm(installer::Form1& form) {
    calls.push_back("show");
    // With no user script the call is only recorded and returns, so the form is left as start-up
    // filled it.
    if (user)
        user(form);
}

void ScriptedUi::formChanged(Field field) {
    // Indexed by the enumerator's value, so this list follows the declaration order of Field.
    static const char* const names[] = {"ProductId", "Folder", "Title", "Files", "Log"};
    calls.push_back(std::string("changed ") + names[int(field)]);
}

void ScriptedUi::message(installer::MessageIcon icon, const std::u16string& title,
                         const std::u16string& text) {
    calls.push_back("message " + installer::toUtf8(title));
    // logThen is taken before duringMessage runs, so it is the log at the moment the box opened;
    // before loadForm there is no form and it is empty.
    messages.push_back({icon, title, text, form_ ? form_->log() : std::vector<std::u16string>{}});
    // Runs while the box counts as open, letting a test press buttons as a window's own events
    // could during a modal message.
    if (duringMessage && form_)
        duringMessage(*form_);
}

bool ScriptedUi::askYesNo(const std::u16string& title, const std::u16string& text) {
    calls.push_back("ask " + installer::toUtf8(title) + " " + installer::toUtf8(text));
    // An unplanned question records a test failure without stopping the test and answers no, so
    // the installer carries on as after a refusal.
    if (yesNoAnswers.empty()) {
        ADD_FAILURE() << "unexpected question";
        return false;
    }
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

std::u16string ScriptedUi::browseForFolder(const std::u16string& title) {
    calls.push_back("browse " + installer::toUtf8(title));
    if (pickedFolders.empty()) {
        ADD_FAILURE() << "unexpected folder picker";
        // An empty text is what a cancelled picker returns, so an unplanned picker reads as a
        // cancel.
        return {};
    }
    std::u16string folder = pickedFolders.front();
    pickedFolders.pop_front();
    return folder;
}

bool ScriptedUi::setTopmost(bool topmost) {
    // Recorded whatever topmostWorks says, so a test sees the request even when it is made to
    // fail.
    calls.push_back(topmost ? "topmost on" : "topmost off");
    return topmostWorks;
}

// temp is declared before plugins in the class, so it is already built when plugins is derived
// from its path; the Plugins folder itself is not made here.
InstallerTest::InstallerTest() : plugins(temp.path() / "Plugins") {
    // Making "vstfiles" also makes the program folder above it, where the data file is then
    // written.
    fs::create_directories(vstfiles());
    writeDataFile("12", plugins, "TAVRI GUI MODULES");
}

void InstallerTest::writeDataFile(const std::string& productId, const fs::path& folder,
                                  const std::string& title) {
    // Three CRLF-ended lines: product id, the folder as UTF-8, and the title.
    writeBytes(dataFile(),
               productId + "\r\n" + installer::toUtf8(nameOf(folder)) + "\r\n" + title + "\r\n");
}

installer::Outcome InstallerTest::run() {
    // Start-up gets the program folder as UTF-16 text and finds the data file and "vstfiles"
    // inside it.
    return installer::Main(realFileSystem(), ui, nameOf(program()));
}

} // namespace installertest
