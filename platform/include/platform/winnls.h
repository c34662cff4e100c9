// Language ids of the user and of the system.
#pragma once
#include "platform/wintypes.h"

typedef WORD LANGID;

// The language of the user's locale: LC_ALL, else LC_MESSAGES, else LANG
// ("ja_JP.UTF-8" gives 1041). An unset, "C", "POSIX" or unknown locale
// answers 1033.
LANGID GetUserDefaultLangID();
// `[System] Language` of config/platform.ini (a decimal id), 1033 when unset.
LANGID GetSystemDefaultLangID();

namespace pel {
// The id of a POSIX locale name such as "pt_BR.UTF-8@euro"; 1033 for one not known.
LANGID langid_from_locale(const char* locale);
}  // namespace pel
