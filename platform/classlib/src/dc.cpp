/*
 * Wraps device contexts and settles who releases them. A plain CDC deletes its handle on
 * destruction, a wrapper from FromHandle leaves it alone, and the paint and client variants hand
 * theirs back to the window.
 */
#include "classlib/dc.h"

#include <memory>
#include <unordered_map>

#include "classlib/wnd.h"

namespace {
// Wrappers of DCs the thread does not own; one per handle value.
std::unordered_map<HDC, std::unique_ptr<CDC>>& temporaries() {
  // Each thread has its own map, so wrappers are not shared between threads.
  thread_local std::unordered_map<HDC, std::unique_ptr<CDC>> map;
  return map;
}
}  // namespace

CDC::~CDC() {
  if (!temporary_) DeleteDC();
}

// The map owns the wrapper, so callers must not delete it. The same handle value yields the same
// object, with its fields set afresh on each call.
CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  auto& map = temporaries();
  auto& slot = map[dc];
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->temporary_ = true;
  }
  slot->m_hDC = slot->m_hAttribDC = dc;
  slot->m_bPrinting = FALSE;
  return slot.get();
}

// On FALSE the object has not taken dc, and the caller still has to release it.
BOOL CDC::Attach(HDC dc) {
  if (m_hDC || !dc) return FALSE;
  m_hDC = m_hAttribDC = dc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detach clears both handles first, so a later call or the destructor finds nothing to delete.
  return ::DeleteDC(Detach());
}

POINT CDC::SetWindowOrg(int x, int y) {
  POINT old{};
  SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}

POINT CDC::MoveTo(int x, int y) {
  POINT old{};
  MoveToEx(m_hDC, x, y, &old);
  return old;
}

void CDC::FillSolidRect(const RECT* r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  ::FillRect(m_hDC, r, b);
  ::DeleteObject(b);
}

SIZE CDC::GetTextExtent(const CString& text) const {
  SIZE s{};
  GetTextExtentPoint32W(m_hDC, text.GetString(), text.GetLength(), &s);
  return s;
}

// m_ps is kept as a member because EndPaint needs the same structure.
CPaintDC::CPaintDC(CWnd* wnd) : hwnd_(wnd->GetSafeHwnd()) { Attach(BeginPaint(hwnd_, &m_ps)); }

CPaintDC::~CPaintDC() {
  // A paint DC belongs to BeginPaint and EndPaint; without this the base destructor would call
  // DeleteDC on it.
  Detach();
  EndPaint(hwnd_, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : hwnd_(wnd->GetSafeHwnd()) { Attach(GetDC(hwnd_)); }

// Detach empties the object as it supplies the handle, so the base destructor has nothing left to
// delete.
CClientDC::~CClientDC() { ReleaseDC(hwnd_, Detach()); }
