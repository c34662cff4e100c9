// The form checks of wireless keys: a WEP key or a WPA pass phrase is either
// printable ASCII text or hexadecimal digits, of the lengths the printers take.
#pragma once
#include <string_view>

#include "platform/wintypes.h"

// Every character in 0x20 to 0x7E; an empty text passes.
BOOL IsPrintableAscii(std::u16string_view text);
// Every character one of 0-9, a-f, A-F; an empty text passes.
BOOL IsHexText(std::u16string_view text);
// 5 or 13 printable characters, or 10 or 26 hexadecimal digits.
BOOL IsValidWEPKey(std::u16string_view key);
// 8 to 63 printable characters, or 64 hexadecimal digits.
BOOL IsValidPassphrase(std::u16string_view phrase);
