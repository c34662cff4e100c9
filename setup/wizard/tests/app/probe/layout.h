// What a page shows, a line per visible text control, for the look tests:
// "code id class left top width height font-height fit need-width
// need-height line-height ink-height text face" tab-separated, places in the
// page's own pixels. The needs are the text measured by the graphics layer
// in the control's own font: on one line ("line"), or wrapped to the
// control's width ("wrap"); a check box's or radio button's need counts its
// mark. The ink height is that of the first line drawn alone in the font.
// The first line describes the page: "code page width height" and its
// title's need against the title band.
#pragma once
#include <algorithm>
#include <string>

#include "app/templatedlg.h"
#include "platform/utf.h"
#include "platform/wingdi.h"
#include "skin/uxbutton.h"
#include "skin/uxdialog.h"
#include "skin/uxstatictext.h"

namespace wizlayout {

// The window layer draws a box's or button's text this far from its left.
constexpr int kMarkWidth = 17;

inline std::string Utf8(std::u16string_view s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// A link's text without its mark-up.
inline std::u16string Shown(std::u16string s, bool link) {
  if (!link) return s;
  for (const char16_t* tag : {u"</a>", u"<a>"}) {
    const std::u16string t = tag;
    for (size_t at; (at = s.find(t)) != std::u16string::npos;) s.erase(at, t.size());
  }
  return s;
}

struct Need {
  int width = 0, height = 0, line = 0, ink = 0;
};

inline Need Measure(HFONT font, const std::u16string& text, int width, bool wrap) {
  Need n;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  RECT r{0, 0, std::max(width, 1), 0};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  n.width = r.right;
  n.height = r.bottom;
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  n.line = tm.tmHeight;
  // The first line alone, black on white, and the rows it inks.
  const std::u16string first = text.substr(0, text.find(u'\n'));
  RECT one{0, 0, 4096, 0};
  ::DrawTextW(dc, first.c_str(), static_cast<int>(first.size()), &one, DT_CALCRECT | DT_SINGLELINE);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = std::max<LONG>(one.right, 1);
  bmi.bmiHeader.biHeight = -std::max<LONG>(one.bottom, 1);
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    const int w = static_cast<int>(bmi.bmiHeader.biWidth), h = static_cast<int>(-bmi.bmiHeader.biHeight);
    auto* px = static_cast<uint32_t*>(bits);
    std::fill(px, px + static_cast<size_t>(w) * h, 0xFFFFFFu);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::DrawTextW(dc, first.c_str(), static_cast<int>(first.size()), &one, DT_SINGLELINE);
    int top = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((px[static_cast<size_t>(y) * w + x] & 0xFFFFFF) < 0xC0C0C0) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    n.ink = top < 0 ? 0 : bottom - top + 1;
    ::SelectObject(dc, oldBitmap);
  }
  if (bitmap) ::DeleteObject(bitmap);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return n;
}

inline void Controls(HWND page, HWND at, int code, std::string& out) {
  RECT pr;
  ::GetWindowRect(page, &pr);
  for (HWND child = ::GetWindow(at, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    Controls(page, child, code, out);
    char16_t cls[64] = {};
    ::GetClassNameW(child, cls, 64);
    const std::u16string c = cls;
    const bool link = c == u"SysLink", button = c == u"Button", stat = c == u"Static";
    if (!link && !button && !stat) continue;
    // Picture buttons show no text: theirs names them for the tips.
    const int id = ::GetDlgCtrlID(child);
    if (id == UXStyle::kCloseButtonId || id == UXStyle::kMinimizeButtonId ||
        dynamic_cast<UXStyle::CUXButtonImage*>(CWnd::FromHandlePermanent(child)))
      continue;
    std::u16string text;
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0));
    const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
    bool wrap = link || (stat && (style & SS_TYPEMASK) <= SS_RIGHT);
    if (auto* skinned = dynamic_cast<UXStyle::CUXStaticText*>(CWnd::FromHandlePermanent(child))) {
      text = skinned->GetText().GetString();
      font = skinned->GetTextFont();
      wrap = true;
    } else {
      char16_t buf[1024] = {};
      ::GetWindowTextW(child, buf, 1024);
      text = Shown(buf, link);
    }
    if (text.empty() || !font) continue;
    const DWORD type = static_cast<DWORD>(style) & BS_TYPEMASK;
    const bool mark = button && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                                 type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE);
    RECT r;
    ::GetWindowRect(child, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    Need n = Measure(font, text, mark ? w - kMarkWidth : w, wrap);
    if (mark) n.width += kMarkWidth;
    LOGFONTW lf{};
    ::GetObjectW(font, sizeof lf, &lf);
    std::u16string flat = text;
    std::replace(flat.begin(), flat.end(), u'\n', u' ');
    std::replace(flat.begin(), flat.end(), u'\t', u' ');
    std::replace(flat.begin(), flat.end(), u'\r', u' ');
    out += std::to_string(code) + "\t" + std::to_string(id) + "\t" + Utf8(c) + (mark ? "+mark" : "") +
           "\t" + std::to_string(r.left - pr.left) + "\t" + std::to_string(r.top - pr.top) + "\t" + std::to_string(w) +
           "\t" + std::to_string(h) + "\t" + std::to_string(lf.lfHeight) + "\t" + (wrap ? "wrap" : "line") + "\t" +
           std::to_string(n.width) + "\t" + std::to_string(n.height) + "\t" + std::to_string(n.line) + "\t" +
           std::to_string(n.ink) + "\t" + Utf8(flat) + "\t" + Utf8(lf.lfFaceName) + "\n";
  }
}

inline std::string Describe(HWND page, int code) {
  RECT pr;
  ::GetWindowRect(page, &pr);
  std::string out = std::to_string(code) + "\tpage\t" + std::to_string(pr.right - pr.left) + "\t" +
                    std::to_string(pr.bottom - pr.top);
  if (auto* dlg = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(page));
      dlg && dlg->m_titleFont.GetSafeHandle() && !dlg->GetTitle().IsEmpty()) {
    const Need n = Measure(static_cast<HFONT>(dlg->m_titleFont.GetSafeHandle()), dlg->GetTitle().GetString(), 4096, false);
    out += "\t" + std::to_string(n.width) + "\t" + std::to_string(n.height) + "\t" +
           std::to_string(kTitleRect.right - kTitleRect.left) + "\t" + std::to_string(kTitleRect.bottom - kTitleRect.top);
  }
  out += "\n";
  Controls(page, page, code, out);
  return out;
}

}  // namespace wizlayout
