// The skin gallery: one 1024 x 600 skinned page with every control of the
// skin in each of its states, and buttons that open each kind of message box.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "imagebuttonex.h"
#include "uxbutton.h"
#include "uxdialog.h"
#include "uxhyperlink.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"
#include "whitehyperlink.h"

constexpr UINT kGalleryTemplate = 5000;
// The first message-box button's id; the six follow.
constexpr int kGalleryBoxButton = 5100;
constexpr int kGalleryBoxTypes[] = {0, 1, 4, 5, 5000, 6000};

// A button shown in one state whatever the pointer does.
class CGalleryButton : public UXStyle::CUXButton {
 public:
  int forceHot = 0, forcePressed = 0, forceFocus = 0;
  void DrawItem(DRAWITEMSTRUCT* item) override;
};

class CGalleryRadio : public UXStyle::CUXRadioButton {
 public:
  int forceHot = 0;
  COLORREF panel = 0;  // nonzero: drawn on this colour (the white variant)
  void DrawItem(DRAWITEMSTRUCT* item) override;
  void DrawBackground(CDC* dc, RECT* r) override { dc->FillSolidRect(r, panel); }
};

class CGalleryCheck : public UXStyle::CUXCheckBox {
 public:
  int forceHot = 0;
  COLORREF panel = 0;
  void DrawItem(DRAWITEMSTRUCT* item) override;
  void DrawBackground(CDC* dc, RECT* r) override { dc->FillSolidRect(r, panel); }
};

class CGalleryDlg : public UXStyle::CUXDialog {
 public:
  CGalleryDlg() : CUXDialog(kGalleryTemplate) {}
  BOOL OnInitDialog() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // The answer of the last message box, -3 before any.
  int lastAnswer = -3;
  // What the user did, one line each: keys and presses with the focus at
  // delivery, the control the pointer enters, commands, the boxes' answers.
  // Written to `traceFile` as well when one is open, a line at a time.
  std::string trace;
  FILE* traceFile = nullptr;
  void Note(const std::string& line);
  HWND pointerOver = nullptr;

  std::vector<std::unique_ptr<CGalleryButton>> buttons;
  std::vector<std::unique_ptr<UXStyle::CUXStaticText>> labels;
  std::vector<std::unique_ptr<UXStyle::CUXHyperLink>> links;
  std::vector<std::unique_ptr<CGalleryRadio>> radios;
  std::vector<std::unique_ptr<CGalleryCheck>> checks;
  UXStyle::CUXButtonHelper helper[3];
  CImageButtonEx picture;
  CWhiteHyperLink whiteLink;
  UXStyle::CUXStaticText panel;
};
