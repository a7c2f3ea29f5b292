// Small pieces of text and file handling the bridge shares: reading the kernel's one-line
// files, reading a user's file without hanging on it or reading it without end, writing a file
// whole or not at all, and writing names and paths so they cannot break a line apart.
#pragma once

#include <cstddef>
#include <string>

namespace bridge {

// The first line of a file, without its line end and trailing blanks; empty when unreadable.
std::string ReadFirstLine(const std::string& path);

enum class FileRead { Ok, Missing, NotRegular, TooLarge, Unreadable };

// Reads a whole file of at most `limit` bytes into `text`. Only an ordinary file is read (a
// FIFO, a device or a link to one is refused before anything is read from it), so a reader can
// neither hang nor read for ever. `error` receives errno for Unreadable.
FileRead ReadSmallFile(const std::string& path, std::size_t limit, std::string& text,
                       int* error = nullptr);

// Writes all of the text to the descriptor, going on after interruptions; false on an error.
bool WriteAll(int fd, const std::string& text);

// Writes the text to a new file beside `path` and renames it over `path`, so that the file is
// either the old one or the new one whole. Creates the folder when needed. Returns 0 or errno.
int ReplaceFile(const std::string& path, const std::string& text);

// The text with every control character (below 0x20, and 0x7F) written as "\xNN", so that no
// name or path inside a line can start a new line or a new field.
std::string EscapeControls(const std::string& text);

// Whether the text holds a character EscapeControls would write as "\xNN".
bool HasControls(const std::string& text);

// $XDG_CONFIG_HOME/kestova (an absolute XDG_CONFIG_HOME only), else ~/.config/kestova.
std::string ConfigFolder();

// "name.damaged", or "name.damaged-2", "-3", ... when that name is taken.
std::string SetAsideName(const std::string& path);

} // namespace bridge
