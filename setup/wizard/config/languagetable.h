// The printer panel's languages: the name the plug-in uses and the language id.
#pragma once
#include <string_view>

#include "platform/winnls.h"

struct PANEL_LANGUAGE {
  const char16_t* name;
  LANGID id;
};

extern const PANEL_LANGUAGE kPanelLanguages[22];

// The row of the id; nullptr when the table has none.
const PANEL_LANGUAGE* FindPanelLanguage(LANGID id);
// The row of the name, compared without case; nullptr when none.
const PANEL_LANGUAGE* FindPanelLanguage(std::u16string_view name);
