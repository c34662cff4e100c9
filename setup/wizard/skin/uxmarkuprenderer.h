// The tips' text renderer: a small HTML subset (headings, rules, breaks,
// spans with classes, links) with a CSS-like style sheet, measured in one
// pass and drawn in another into any device context.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/wingdi.h"
#include "platform/winuser.h"
#include "uxdrawmanager.h"

struct CUXMarkupStyle {
  std::u16string name;  // style name of the tag that saved it
  int size = 16;        // font height in pixels
  int weight = 400;
  int italic = 0, underline = 0, strikeout = 0, overline = 0;
  std::u16string face;
  COLORREF color = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF borderColor1 = 0, borderColor2 = 0;
  int bkMode = 1;  // 1 transparent, 2 opaque
  int align = 0;   // 0 left, 1 center, 2 right, 3 justify
  int valign = 3;  // 0 top, 1 middle, 2 bottom, 3 baseline
  int borderStyle = 0, borderWidth = 0;
  int transform = 0;  // 0 none, 1 upper, 2 lower, 3 capitalize
  int margin = 2, padding = 0;
  int linkKind = 0;  // 0 none, 1 address, 2 message
  std::u16string linkTarget;
};

struct CUXMarkupLine {
  int width = 0, height = 0, descent = 0, percent = 0, align = 0, spaces = 0, wrapped = 0;
};

struct CUXMarkupLink {
  RECT rect{};  // edges included
  int kind = 0;
  int index = 0;
  std::u16string target;
};

class CUXMarkupRenderer {
 public:
  CUXMarkupRenderer();
  ~CUXMarkupRenderer();
  CUXMarkupRenderer(const CUXMarkupRenderer&) = delete;
  CUXMarkupRenderer& operator=(const CUXMarkupRenderer&) = delete;

  void SetNotifyWindow(HWND window, UINT message, int extra);
  void MeasureText(HDC dc, const WCHAR* text, SIZE* size);
  void Draw(HDC dc, const RECT& rect);
  BOOL OnSetCursor(POINT point);
  void OnClick(POINT point);
  void SetStyleSheet(const WCHAR* text);
  void SetDefaultStyleSheet();

  void AddTag(const std::u16string& name, int code, const std::u16string& style);
  void AddEntity(const std::u16string& name, const std::u16string& text);
  void AddColor(const std::u16string& name, COLORREF colour);
  void AddStyleClass(const std::u16string& selector, const std::u16string& declarations);

  // What the last passes produced, for the owner and for tests.
  const std::vector<CUXMarkupLine>& GetLines() const { return m_lines; }
  const std::vector<CUXMarkupLink>& GetLinks() const { return m_links; }
  const std::u16string& GetPreparedText() const { return m_prepared; }
  int GetHotLink() const { return m_nHotLink; }

  // The owner sets these directly before measuring.
  int m_margins[4] = {0, 0, 0, 0};  // left, top, right, bottom
  int m_bFixedWidth = 0;
  int m_nMaxWidth = 0;
  int m_bConvertLineBreaks = 1;
  int m_bColorsEnabled = 1;
  int m_nTabStep = 32;
  // Hears every text the drawing pass puts out (x, y, text).
  std::function<void(int, int, const std::u16string&)> m_textHook;

  // The pieces the passes are made of, open to the tests.
  static void PrepareText(std::u16string& text, const std::map<std::u16string, std::u16string>& entities,
                          int convertLineBreaks);
  int ParseLength(const std::u16string& value, int reference, bool htmlSizes);
  COLORREF ParseColor(const std::u16string& value, COLORREF fallback) const;
  void ApplyStyleClass(const std::u16string& name, CUXMarkupStyle& style);
  void ApplyDeclarations(const std::u16string& declarations, CUXMarkupStyle& style);
  void ResetStyle();
  const CUXMarkupStyle& CurrentStyle() const { return m_style; }
  // Runs one tag's text ("b", "/i", "font size=3") on the current style.
  void ApplyTagForTest(HDC dc, const std::u16string& tag);

 private:
  struct Attribute {
    std::u16string name, value;
  };
  static std::vector<Attribute> ParseAttributes(const std::u16string& text);

  SIZE RunPass(int measure, const RECT& rect);
  SIZE LayoutBlock(const std::u16string& text, const RECT& rect);
  void LayoutText(std::u16string run);
  void HandleTag(const std::u16string& tag);
  void PairTag(int code, const std::u16string& styleName, bool closing, const std::u16string& attributes);
  void ApplyFontTag(const std::u16string& attributes, CUXMarkupStyle& style);
  void SingleRule(const std::u16string& attributes);
  void SingleBreak(const std::u16string& attributes);
  void SingleTab(const std::u16string& attributes);
  void SingleBitmap(const std::u16string& attributes);
  void SingleString(const std::u16string& attributes);
  void UpdateFont(bool first);
  int BeginLine(int x0);
  void EndLine(int count);
  int TextTop(int y, int h);
  int ImageTop(int y, int h);
  std::u16string BreakRun(std::u16string& run, int layoutWidth, int* available);
  SIZE Extent(const std::u16string& text);
  void Justify(int extra, int count);
  void AddLinkArea(int left, int top, int right, int bottom);
  void OpenLinkTarget(const std::u16string& target, int show);
  void Notify();
  void ResetJustification();
  void ForgetFonts();
  void LoadHandCursor();

  HWND m_hNotifyWnd = nullptr;
  UINT m_nNotifyMsg = 0;
  int m_nNotifyExtra = 0;
  HWND m_hLinkMsgWnd = nullptr;
  UINT m_nLinkMsg = 0;
  int m_nLinkMsgExtra = 0;
  CUXMarkupStyle m_style;
  CUXMarkupLine m_line;
  UXStyle::CUXDrawManager m_drawManager;
  HCURSOR m_hHandCursor = nullptr;
  bool m_bOwnCursor = false;
  HGDIOBJ m_hSavedFont = nullptr;
  int m_nSavedBkMode = 0;
  COLORREF m_savedTextColor = 0, m_savedBkColor = 0;
  COLORREF m_disabledColor = 0;
  RECT m_rect{};
  HDC m_hDC = nullptr;
  std::u16string m_text;
  std::u16string m_prepared;
  int m_nMode = 1;  // 1 measure, 0 draw
  int m_nLineIndex = 0;
  int m_nHotLink = -2;
  int m_nLinkCounter = -1;
  TEXTMETRICW m_tm{};
  LOGFONTW m_lf{};
  HFONT m_hFont = nullptr;
  std::u16string m_styleSheet;
  std::vector<CUXMarkupLine> m_lines;
  std::vector<CUXMarkupStyle> m_styleStack;
  std::vector<CUXMarkupLink> m_links;
  std::map<std::u16string, COLORREF> m_colors;
  std::map<std::u16string, std::u16string> m_styleClasses;
  std::map<std::u16string, std::u16string> m_entities;
  std::map<std::u16string, std::pair<int, std::u16string>> m_tags;

  // Pass state of the block being laid out.
  int m_x = 0, m_y = 0, m_lineStartX = 0, m_layoutWidth = 0, m_passWidth = 0;
  int m_remainingWidth = 0, m_remainingSpaces = 0;
  bool m_bJustified = false;
  struct FontEntry {
    HFONT font = nullptr;
    TEXTMETRICW metrics{};
    bool haveMetrics = false;
  };
  std::unordered_map<std::u16string, FontEntry> m_fonts;  // by LOGFONT, for the text last measured
  int m_nScreenDpiX = 96;
  std::unordered_map<std::u16string, SIZE> m_extents;  // by font and text, while not justified
};
