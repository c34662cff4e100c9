// A teal link: darker and underlined under the pointer or with the focus,
// a hand cursor, and the program's link messages to the page.
#pragma once
#include "uxstatictext.h"

namespace UXStyle {

constexpr COLORREF kLinkColour = 0x737300, kLinkHotColour = 0x5E5E00;

class CUXHyperLink : public CUXStaticText {
 public:
  CUXHyperLink() = default;
  ~CUXHyperLink() override = default;

  void SetLinkText(const CString& text) { m_strLink = text; }
  const CString& GetLinkText() const { return m_strLink; }
  HCURSOR GetLinkCursor() const { return m_hLinkCursor; }

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  void OnHover(POINT p);
  void OnMouseMove(POINT p);
  void OnLButtonDown(UINT flags);
  void UnHover();
  bool Inside(POINT p) const;
  bool FocusHere() const;
  // The window the link messages go to and the id they carry.
  HWND Target(WPARAM* id) const;

  CString m_strLink;
  int m_nWord = 0;
  HCURSOR m_hLinkCursor = nullptr;
};

}  // namespace UXStyle
