#pragma once
#include "classlib/gdiobject.h"
#include "classlib/module.h"
#include "platform/winuser.h"

class CBitmap : public CGdiObject {
 public:
  // From the program's resources (AfxGetResourceHandle).
  BOOL LoadBitmap(UINT id) { return Attach(LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id))); }
  BOOL CreateCompatibleBitmap(HDC dc, int cx, int cy) { return Attach(::CreateCompatibleBitmap(dc, cx, cy)); }
  BOOL CreateBitmap(int cx, int cy, UINT planes, UINT bits, const void* data) {
    return Attach(::CreateBitmap(cx, cy, planes, bits, data));
  }
  int GetBitmap(BITMAP* bm) const { return GetObject(sizeof *bm, bm); }
  operator HBITMAP() const { return m_hObject; }  // NOLINT
};
