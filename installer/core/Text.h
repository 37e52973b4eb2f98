// Text helpers of the installer: UTF-8 and UTF-16, the data file's lines, the
// file list's order, and the checks of a chosen folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// UTF-16 to UTF-8; a surrogate pair becomes one 4-byte character, a lone
// surrogate U+FFFD.
std::string toUtf8(std::u16string_view text);

// 8-bit text from outside, typed in or read from a file, as Windows programs
// read it: well-formed UTF-8 as UTF-8, anything else in the system's code page
// (platform::systemCodePageToWide; on Linux its bytes are carried as they
// are). None when the code page has no character for the bytes.
std::optional<std::u16string> decodeText(std::string_view bytes);

// A whole text file as Notepad writes it: after a UTF-16 byte order mark
// (FF FE little-endian, FE FF big-endian) UTF-16, after a UTF-8 one UTF-8, and
// without one as decodeText. None when the bytes are not text of the encoding
// they are in: UTF-16 of an odd length or with a lone surrogate, ill-formed
// UTF-8 after its mark, or bytes the code page has no character for.
std::optional<std::u16string> decodeTextFile(std::string_view bytes);

// Lines ended by CR LF, LF or CR; a final line break starts no further line.
std::vector<std::u16string> splitLines(std::u16string_view text);

// Order of the file list: without regard to case (ASCII and Latin-1 letters),
// then by code unit, so that the order is total.
bool lessIgnoringCase(std::u16string_view a, std::u16string_view b);

// The text without the spaces and tabs at either end.
std::u16string_view trimmed(std::u16string_view text);

// True when the text holds a control character: a zero, another of U+0001 to
// U+001F, U+007F or one of U+0080 to U+009F. Such text is no name to hand to
// the system: a zero cuts the name short where the system reads it, Windows
// takes no name with one of those below U+0020, and none of them can be seen
// (code page 1252 reads its unused bytes as U+0081, U+008D, U+008F, U+0090
// and U+009D).
bool hasControlCharacter(std::u16string_view text);

// A full folder path of Windows: a drive letter, ":" and a separator ("C:\..."),
// or a share ("\\server\share..."), where "/" is a separator as "\" is. Not
// the device and long-path namespaces ("\\.\...", "\\?\..."), nor a path
// relative to the current folder, to the current drive's root ("\plugins") or
// to a drive's current folder ("C:plugins").
bool isFullWindowsPath(std::u16string_view text);
// A full path of POSIX: one that begins with "/".
bool isFullPosixPath(std::u16string_view text);
// A full path of the build's own platform.
bool isFullPath(std::u16string_view text);

} // namespace installer
