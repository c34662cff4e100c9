// Path texts of the driver INI file and its values. Windows forms ("C:\a\b",
// "\\srv\share") and this system's own absolute paths ("/a/b") are both
// understood; '\' and '/' separate parts, and what is joined here uses '\',
// which the platform's file calls take as '/'. Paths hold at most 259
// characters, as the buffers of the callers do.
#pragma once
#include <optional>
#include <string>

namespace setupcore {

constexpr size_t kMaxPath = 260;

bool IsSeparator(char16_t c);

// Folder (drive and folder, without its trailing separator) and file name
// (name and extension). False, and nothing written, when there is no folder
// part.
bool SplitPath(const std::u16string& path, std::u16string* folder, std::u16string* name);

// The folder joined with a relative path: one leading separator and a
// leading ".\" are skipped, each "..\" climbs one folder. Where the folder
// has nothing left to climb, the whole relative path is appended instead.
// Nothing when the folder is empty or the result would not fit.
std::optional<std::u16string> JoinPath(const std::u16string& folder, const std::u16string& relative);

// A driver folder value resolved against `base`: an absolute value
// ("C:\...", "/...") replaces it; otherwise each "..\" at the value's start
// climbs one folder of the base and the rest is appended.
std::u16string AppendRelativePath(const std::u16string& base, const std::u16string& value);

// At least 3 characters, beginning "\\", "X:\" or "/"; no part between two
// separators made of blanks only.
bool IsValidPath(const std::u16string& path);

// A file (not a folder) whose name equals the path's own name without
// regard to case, so wildcard names never count.
bool FileExists(const std::u16string& path);

// A folder that exists (a root needs no search).
bool PathExists(const std::u16string& path);

// Position of the last `c`, or npos.
size_t FindLastChar(const std::u16string& text, char16_t c);

// UTF-8 with '/' separators, for the POSIX calls.
std::string NativePath(const std::u16string& path);

}  // namespace setupcore
