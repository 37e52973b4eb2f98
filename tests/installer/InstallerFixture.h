// A real temporary program folder for the installer's core: the data file,
// "vstfiles" beside it, and a user interface that answers from a script and
// records what the installer showed.
#pragma once

#include "installer/core/Installer.h"
#include "installer/core/Text.h"
#include "platform/FileSystem.h"
#include "tests/TempFolder.h"

#ifdef _WIN32
#include "tests/HeldOpen.h"
#endif

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace installertest {

namespace fs = std::filesystem;

using testfiles::nameOf;
using testfiles::readBytes;
using testfiles::TempFolder;
using testfiles::writeBytes;

// The platform's path separator as text, to join names with.
inline const std::u16string separator(1, installer::pathSeparator);

// The system's codes for the failures the tests cause (errno's on Linux,
// GetLastError's on Windows).
#ifdef _WIN32
constexpr platform::SystemError noSuchFile = 2;        // ERROR_FILE_NOT_FOUND
constexpr platform::SystemError noSuchFolder = 3;      // ERROR_PATH_NOT_FOUND
constexpr platform::SystemError notAFolder = 3;        // ERROR_PATH_NOT_FOUND
constexpr platform::SystemError nameTaken = 183;       // ERROR_ALREADY_EXISTS
constexpr platform::SystemError diskFull = 112;        // ERROR_DISK_FULL
constexpr platform::SystemError deviceFailed = 1117;   // ERROR_IO_DEVICE
constexpr platform::SystemError sharingViolation = 32; // ERROR_SHARING_VIOLATION
#else
constexpr platform::SystemError noSuchFile = 2;   // ENOENT
constexpr platform::SystemError noSuchFolder = 2; // ENOENT
constexpr platform::SystemError notAFolder = 20;  // ENOTDIR
constexpr platform::SystemError nameTaken = 17;   // EEXIST
constexpr platform::SystemError diskFull = 28;    // ENOSPC
constexpr platform::SystemError deviceFailed = 5; // EIO
#endif

// What a failure message adds after its text for the system's code.
inline std::u16string because(platform::SystemError error) {
    return u": " + platform::systemErrorText(error);
}

// The names in a folder, sorted; empty when it does not exist.
std::vector<std::string> folderNames(const fs::path& folder);
// Marks a file hidden or system as the platform keeps it; false when the
// file system cannot keep the mark.
bool markHidden(const fs::path& path);
bool markSystem(const fs::path& path);

#ifdef _WIN32
using testfiles::HeldOpen;
#endif

struct Shown {
    installer::MessageIcon icon;
    std::u16string title;
    std::u16string text;
    std::vector<std::u16string> logThen; // the form's log while the box was open
};

// Answers the installer from queues and records every call, in order.
class ScriptedUi final : public installer::UserInterface {
public:
    void loadForm(installer::Form1& form) override;
    void showForm(installer::Form1& form) override;
    void formChanged(Field field) override;
    void message(installer::MessageIcon icon, const std::u16string& title,
                 const std::u16string& text) override;
    bool askYesNo(const std::u16string& title, const std::u16string& text) override;
    std::u16string browseForFolder(const std::u16string& title) override;
    bool setTopmost(bool topmost) override;

    // What the user does once the form is shown.
    std::function<void(installer::Form1&)> user;
    // Called from inside each message box, as a window's own events could be.
    std::function<void(installer::Form1&)> duringMessage;
    std::deque<bool> yesNoAnswers;
    std::deque<std::u16string> pickedFolders;
    bool topmostWorks = true;

    std::vector<std::string> calls; // "load", "show", "topmost on", "changed Log", ...
    std::vector<Shown> messages;

private:
    installer::Form1* form_ = nullptr;
};

// A program folder with its data file and "vstfiles", and a plug-in folder
// path that does not exist yet.
class InstallerTest : public ::testing::Test {
protected:
    InstallerTest();

    fs::path program() const { return temp.path() / "program"; }
    fs::path vstfiles() const { return program() / "vstfiles"; }
    fs::path dataFile() const { return program() / "QUORVSTINSTALLER.001"; }
    void writeDataFile(const std::string& productId, const fs::path& folder,
                       const std::string& title);
    // Runs the program's start-up on the real file system.
    installer::Outcome run();

    TempFolder temp;
    fs::path plugins;
    ScriptedUi ui;
};

// The build's own file system (Windows or Linux).
installer::FileSystem& realFileSystem();

// Whether cases that read 8-bit text in the system's code page can run as
// written: on Windows they expect code page 1252, which the test command sets
// through wine's locale; Linux has no code page (its bytes are carried as
// they are), so always there.
bool systemCodePageIs1252();

} // namespace installertest
