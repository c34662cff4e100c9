// What every dialog of the library shares: its texts by number, the message
// boxes of the tools' conventions and the dialog templates' module.
#pragma once
#include <string>
#include <string_view>

#include "lu/ludll.h"
#include "platform/winuser.h"

namespace luui {

// LuUI.res beside the module that holds this code, loaded once as data.
HMODULE DialogModule();
// LuRes text `id`; empty when there is none (or no module).
std::u16string Text(HMODULE res, WORD lang, UINT id);
// The text's one "%s" replaced by `arg`.
std::u16string Format(std::u16string_view format, std::u16string_view arg);
// Captioned with the application's name.
void ErrorBox(HWND owner, const std::u16string& text);
void InfoBox(HWND owner, const std::u16string& text);
// IDYES or IDNO.
int Ask(HWND owner, const std::u16string& text);
// The length of a text in the tools' narrow form (UTF-8 bytes).
size_t AnsiBytes(std::u16string_view text);
std::u16string ItemText(HWND dialog, int id);
std::u16string WindowText(HWND window);
// Blanks (space, tab, CR, LF) off the start, or off both ends.
std::u16string TrimLeft(std::u16string_view text);
std::u16string Trim(std::u16string_view text);

struct TextOf {
  int control;
  UINT text;
};
// The title and the controls' texts from LuRes; with a null module the
// template's texts stay.
template <size_t N>
void SetTexts(HWND dialog, HMODULE res, WORD lang, UINT title, const TextOf (&table)[N]) {
  if (!res) return;
  if (title) SetWindowTextW(dialog, Text(res, lang, title).c_str());
  for (const auto& t : table) SetDlgItemTextW(dialog, t.control, Text(res, lang, t.text).c_str());
}

}  // namespace luui
