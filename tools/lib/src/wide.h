// Text helpers shared inside the library.
#pragma once
#include <string>
#include <string_view>

#include "lu/ludll.h"

namespace lu {

// Windows' ERROR_FILENAME_EXCED_RANGE: a path longer than its buffer.
constexpr DWORD kErrorFilenameTooLong = 206;

size_t len(const WCHAR* s);
std::u16string_view view(const WCHAR* s);
// Copies at most cap - 1 characters and terminates (cap > 0).
void copy(WCHAR* out, std::u16string_view s, size_t cap = TZLU_MAX_PATH);
std::string utf8(std::u16string_view s);
std::u16string wide(std::string_view utf8);
// The platform's "ANSI length" of a path: its UTF-8 length.
size_t ansi_length(std::u16string_view s);
bool same_nocase(std::u16string_view a, std::u16string_view b);
// `format` with its first "%s" replaced by `arg`.
std::u16string format1(std::u16string_view format, std::u16string_view arg);
std::u16string number(long long v);
// Without blanks, tabs and line ends around it.
std::u16string trimmed(std::u16string_view s);
// The path with its backslashes turned to slashes.
std::u16string slashed(std::u16string_view s);
// What follows the last slash: the whole path when it has none.
std::u16string file_part(const std::u16string& path);

// Error box (error icon, OK) captioned with the application name, owned by
// the active window.
void error_box(std::u16string_view text);
// Text `id` with `arg` for its "%s" in an error box.
void error_text_box(HMODULE module, WORD lang, UINT id, std::u16string_view arg);

}  // namespace lu
