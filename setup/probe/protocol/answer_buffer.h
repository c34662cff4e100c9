// How every export hands an answer text to its caller: the size is told
// first, the text copied only into a buffer that holds it with its NUL.
#pragma once
#include <string>

#include "platform/wintypes.h"

namespace probe {

// `answer` null: no answer could be built (FALSE, the size untouched).
// Otherwise *needed becomes (characters + 1) x 2; a null or smaller buffer
// gives FALSE and nothing else changes; else the text and its NUL are
// copied and the result is TRUE.
BOOL ReturnAnswer(const std::u16string* answer, WCHAR* buffer, DWORD bufferBytes, DWORD* needed);

}  // namespace probe
