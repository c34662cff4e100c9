/*
 * Holds the panel languages and finds a row by id or by name with a linear scan; a result points
 * into the static table, so it stays valid and is not freed.
 */
#include "config/languagetable.h"

#include "config/inivalues.h"

// English must stay first: BuildInstallationLanguageXml falls back to row 0.
const PANEL_LANGUAGE kPanelLanguages[22] = {
    {u"ENGLISH", 0x0409},   {u"FRENCH", 0x040C},     {u"ITALIAN", 0x0410},           {u"GERMAN", 0x0407},
    {u"SPANISH", 0x0C0A},   {u"DANISH", 0x0406},     {u"DUTCH", 0x0413},             {u"NORWEGIAN", 0x0414},
    {u"SWEDISH", 0x041D},   {u"FINNISH", 0x040B},    {u"POLISH", 0x0415},            {u"TURKISH", 0x041F},
    {u"GREEK", 0x0408},     {u"RUSSIAN", 0x0419},    {u"CZECH", 0x0405},             {u"HUNGARIAN", 0x040E},
    {u"BRAZILIAN", 0x0416}, {u"PORTUGUESE", 0x0816}, {u"JAPANESE", 0x0411},          {u"KOREAN", 0x0412},
    {u"SIMPLIFIEDCHINESE", 0x0804}, {u"TRADITIONALCHINESE", 0x0404},
};

const PANEL_LANGUAGE* FindPanelLanguage(LANGID id) {
  // The whole id must match; 0x0809, British English, finds nothing.
  for (const PANEL_LANGUAGE& row : kPanelLanguages)
    if (row.id == id) return &row;
  return nullptr;
}

const PANEL_LANGUAGE* FindPanelLanguage(std::u16string_view name) {
  for (const PANEL_LANGUAGE& row : kPanelLanguages)
    if (EqualsNoCase(row.name, name)) return &row;
  return nullptr;
}
