/*
 * Loads resource strings as UTF-16, fills them with arguments already turned into strings, and
 * converts between UTF-8 and UTF-16 through the platform helpers.
 */
#include "ViewerText.h"

#include "pelview_ids.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "platform/winmsgbox.h"

namespace viewer {

std::u16string LoadText(UINT id) {
  const WCHAR* text = nullptr;
  // Size 0 answers the module's own copy without copying.
  const int n = LoadStringW(nullptr, id, reinterpret_cast<WCHAR*>(&text), 0);
  // Resource strings carry a length and need not end in a null, so n must bound the copy; a
  // missing id gives an empty text.
  return n > 0 && text ? std::u16string(text, static_cast<size_t>(n)) : std::u16string();
}

std::u16string Fill(std::u16string format, std::initializer_list<std::u16string> args) {
  std::u16string out;
  auto arg = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size()) {
      const char16_t c = format[i + 1];
      if (c == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      if ((c == u'd' || c == u's') && arg != args.end()) {
        // Inserted text is not scanned again. Once the arguments run out, a placeholder stays as
        // it is: "%d of %d" with the single argument 3 gives "3 of %d".
        out += *arg++;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

std::u16string Wide(const std::string& utf8) {
  std::u16string w;
  pel::utf8_to_utf16(utf8, w);
  return w;
}

std::string Narrow(const std::u16string& text) {
  std::string s;
  pel::utf16_to_utf8(text, s);
  return s;
}

std::u16string Number(long long n) { return Wide(std::to_string(n)); }

bool ReadNumberInRange(HWND dialog, int field, int maximum, int* value) {
  BOOL ok = FALSE;
  const int n = static_cast<int>(GetDlgItemInt(dialog, field, &ok, TRUE));
  // ok is FALSE for an empty or non-numeric field and for a number too large for an int.
  if (!ok || n < 1 || n > maximum) {
    const std::u16string text = Fill(LoadText(IDS_RANGE), {Number(maximum)});
    MessageBoxW(dialog, text.c_str(), LoadText(AFX_IDS_APP_TITLE).c_str(), MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, field));
    return false;
  }
  *value = n;
  return true;
}

}  // namespace viewer
