// A device context wrapper. FromHandle gives a wrapper of the thread's own
// for a DC the caller does not own (a paint or owner-draw DC); it is never
// deleted by the wrapper.
#pragma once
#include "classlib/cstring.h"
#include "classlib/gdiobject.h"
#include "platform/winuser.h"

class CDC {
 public:
  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC();

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;  // a printer DC: drawn on directly

  static CDC* FromHandle(HDC dc);

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }  // NOLINT
  BOOL IsPrinting() const { return m_bPrinting; }
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  HGDIOBJ SelectObject(CGdiObject* object) { return object ? SelectObject(object->m_hObject) : nullptr; }
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, GetStockObject(index)); }

  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
  POINT SetWindowOrg(int x, int y);
  int GetClipBox(RECT* r) const { return ::GetClipBox(m_hDC, r); }

  BOOL BitBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  void FillRect(const RECT* r, HBRUSH brush) { ::FillRect(m_hDC, r, brush); }
  void FillSolidRect(const RECT* r, COLORREF colour);
  void FrameRect(const RECT* r, HBRUSH brush) { ::FrameRect(m_hDC, r, brush); }
  void DrawFocusRect(const RECT* r) { ::DrawFocusRect(m_hDC, r); }
  POINT MoveTo(int x, int y);
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  int DrawText(const CString& text, RECT* r, UINT format) {
    return ::DrawTextW(m_hDC, text.GetString(), text.GetLength(), r, format);
  }
  SIZE GetTextExtent(const CString& text) const;
  BOOL DrawState(POINT at, SIZE size, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr) {
    return ::DrawStateW(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, at.x, at.y, size.cx, size.cy,
                        flags);
  }

 private:
  bool temporary_ = false;
};

// A window's paint DC between BeginPaint and EndPaint.
class CWnd;
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 private:
  HWND hwnd_;
};

// A window's client DC, released when the object ends.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 private:
  HWND hwnd_;
};
