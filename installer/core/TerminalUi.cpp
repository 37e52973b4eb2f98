/*
 * Drives the installer's form through a text terminal. showForm redraws the screen and reads
 * one-letter choices until the form reports it has ended, and message, askYesNo and
 * browseForFolder each print a prompt and read one line. All input passes through readLine, which
 * drops a trailing CR and decodes the bytes. All output passes through print as UTF-8. End of
 * input is read as CANCEL in showForm, as yes in askYesNo and as an empty answer in
 * browseForFolder.
 */
#include "TerminalUi.h"
#include "Text.h"

#include <istream>
#include <ostream>

namespace installer {
namespace {

// The welcome text's CR LF line breaks as the terminal's own.
std::u16string withoutCarriageReturns(std::u16string_view text) {
    std::u16string out;
    for (const char16_t c : text)
        if (c != u'\r')
            out += c;
    return out;
}

} // namespace

bool TerminalUi::readLine(std::u16string& line) {
    std::string bytes;
    if (!std::getline(in_, bytes))
        return false;
    // getline leaves the CR of a CR LF line, and dropping it lets "i\r" match "i".
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    // A line that is not text of the system's code page (which on Linux takes
    // any bytes) reads as an empty one.
    line = decodeText(bytes).value_or(std::u16string());
    return true;
}

void TerminalUi::print(const std::u16string& text) {
    out_ << toUtf8(text);
}

void TerminalUi::showScreen(const Form1& form) {
    print(u"\n== " + std::u16string(formCaption) + u" ==\n");
    print(form.title() + u"\n\n");
    print(withoutCarriageReturns(welcomeText) + u"\n");
    print(std::u16string(folderCaption) + u" " + form.folderText() + u"\n");
    print(u"[i] INSTALL NOW  [c] CANCEL  [b] Browse >  [e] type another location\n> ");
    out_.flush();
}

void TerminalUi::showForm(Form1& form) {
    while (!form.ended()) {
        showScreen(form);
        std::u16string choice;
        // At end of input CANCEL is clicked, and the loop then ends once the form reports that it
        // has ended.
        if (!readLine(choice)) {
            print(u"\n");
            form.Command2_Click();
            continue;
        }
        // Spaces and tabs around the choice are ignored, so " i " installs.
        choice = std::u16string(trimmed(choice));
        if (choice == u"i") {
            form.Command1_Click();
        } else if (choice == u"c") {
            form.Command2_Click();
        } else if (choice == u"b") {
            form.Command3_Click();
        } else if (choice == u"e") {
            print(std::u16string(folderCaption) + u" ");
            out_.flush();
            std::u16string folder;
            // If input ends while a folder is being typed, the folder text stays as it was.
            if (readLine(folder))
                form.editFolderText(std::move(folder));
        } else {
            print(u"Please answer i, c, b or e.\n");
        }
    }
}

void TerminalUi::message(MessageIcon icon, const std::u16string& title,
                         const std::u16string& text) {
    const char16_t* kind = icon == MessageIcon::Error     ? u"[error] "
                           : icon == MessageIcon::Warning ? u"[warning] "
                                                          : u"[information] ";
    print(kind + title + u": " + text + u"\n[Enter] OK\n");
    out_.flush();
    std::u16string ignored;
    readLine(ignored);
}

bool TerminalUi::askYesNo(const std::u16string& title, const std::u16string& text) {
    for (;;) {
        print(title + u" " + text + u" [y/n] ");
        out_.flush();
        std::u16string answer;
        // At end of input the answer is yes, so the question does not ask again with nothing left
        // to read.
        if (!readLine(answer)) {
            print(u"\n");
            return true;
        }
        answer = std::u16string(trimmed(answer));
        // Only these four spellings count for each answer; "Yes" or "nO" asks again.
        if (answer == u"y" || answer == u"yes" || answer == u"Y" || answer == u"YES")
            return true;
        if (answer == u"n" || answer == u"no" || answer == u"N" || answer == u"NO")
            return false;
    }
}

std::u16string TerminalUi::browseForFolder(const std::u16string& title) {
    print(title + u" (a folder, or an empty line to cancel) ");
    out_.flush();
    std::u16string folder;
    // End of input gives an empty text, the same answer as an empty line.
    if (!readLine(folder))
        return {};
    return folder;
}

} // namespace installer
