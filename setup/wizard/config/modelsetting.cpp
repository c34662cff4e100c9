/*
 * Picks a text by UI language; a blank translation falls through to the plain entry.
 */
#include "config/modelsetting.h"

std::u16string PickLangValue(const LangValueList& list, int langId) {
  for (const LANG_VALUE& v : list)
    if (v.nLangID == langId && !v.strValue.empty()) return v.strValue;
  for (const LANG_VALUE& v : list)
    if (v.nLangID == 0) return v.strValue;
  return {};
}
