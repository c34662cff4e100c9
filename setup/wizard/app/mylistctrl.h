// The pages' lists: localized column headings over the skinned list, and the
// access-point page's three-column list of a text, a text and a centred image.
#pragma once
#include "platform/winnls.h"
#include "uxlistctrl.h"

class CMyListCtrl : public UXStyle::CUXListCtrl {
 public:
  // The heading is the string table's text for the id's name in the list's
  // UI language; the new column's index, or -1.
  int InsertLocalizedColumn(UINT stringId, int column, int width, int format);

  HWND m_pHeader = nullptr;
  LANGID m_wUILanguage = 0;
};

class CMyImageListCtrl : public CMyListCtrl {
 public:
  void InitStyles();
  void DrawItem(DRAWITEMSTRUCT* item) override;

  int m_nCurrentRow = 0;
  int m_nDoubleSpace = 0;
};
