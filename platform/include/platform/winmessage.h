// Message texts: the system's English text of an error code, or a caller's
// own message with inserts. The system texts are the platform's own table.
#pragma once
#include <cstdarg>
#include <cstdint>

#include "platform/wintypes.h"

// The codes FormatMessageW itself answers, beside those of winerror.h.
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;
constexpr DWORD ERROR_RESOURCE_LANG_NOT_FOUND = 1815;

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_SYS_DEFAULT = 0x02;
constexpr WORD MAKELANGID(WORD primary, WORD sub) { return WORD((sub << 10) | primary); }
constexpr WORD PRIMARYLANGID(WORD lang) { return WORD(lang & 0x3FF); }

// The message as wide text; the count of characters stored without the NUL,
// or 0 with the last error set:
//  - FORMAT_MESSAGE_FROM_SYSTEM: the code's English text, ending with CR LF
//    (ERROR_MR_MID_NOT_FOUND for a code the platform never sets). Language 0,
//    a neutral one or an English one; any other answers
//    ERROR_RESOURCE_LANG_NOT_FOUND, as a system without that language does.
//  - FORMAT_MESSAGE_FROM_STRING: `source` is the message (wide text).
//  - FORMAT_MESSAGE_FROM_HMODULE: modules carry no message tables here, so
//    only the system table (when also asked) answers.
//  - Inserts %1..%99, each optionally with a printf form between '!' ("%1!d!";
//    default "s", wide text; "hs" narrow text in the ANSI code page). They are
//    taken from `arguments`: a va_list* whose arguments each fill one 64-bit
//    slot, or with FORMAT_MESSAGE_ARGUMENT_ARRAY an array of uintptr_t.
//    FORMAT_MESSAGE_IGNORE_INSERTS copies them unchanged.
//  - Escapes: %0 ends the text without its line end, %n CR LF, %r CR, %t tab,
//    %b blank, %% %. %! and "% " the character itself.
//  - The low byte FF joins the text's own line breaks into one line (hard
//    %n breaks stay); other widths are not applied.
//  - FORMAT_MESSAGE_ALLOCATE_BUFFER: `buffer` is a WCHAR** that receives a
//    block of at least `size` characters to give back with LocalFree. Else
//    `size` characters must hold the text and its NUL (ERROR_INSUFFICIENT_BUFFER).
// A text longer than 32767 characters is refused with ERROR_MORE_DATA.
DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, WCHAR* buffer,
                     DWORD size, va_list* arguments);
