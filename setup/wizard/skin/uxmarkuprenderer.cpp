/*
 * Lays out and paints a small HTML-like mark-up on a GDI device context, with styles from a
 * CSS-like sheet. MeasureText replaces the entities, runs a measuring pass and keeps a record of
 * the lines; Draw runs the same layout again and uses those records to align, justify and place
 * the text, so it paints nothing until a text has been measured. Both go through RunPass and
 * LayoutBlock, which hand text to LayoutText and tags to HandleTag, while a stack of styles
 * follows the nesting. Drawing also collects the link areas that OnSetCursor and OnClick later
 * test points against. The device context is held in a member during a pass and dropped
 * afterwards.
 */
#include "uxmarkuprenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "classlib/module.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "platform/winprocess.h"
#include "uxskin.h"

namespace {

using u16 = std::u16string;

// BreakRun may end a line after one of these. The character stays with the text before it, except
// that white space at the end of the piece is trimmed.
constexpr char16_t kBreakChars[] = u" -.,!:;)}]?";

// Tells where a selector, property or attribute name can begin; the scanners skip everything else.
// The dot counts so that a class selector such as ".cpp-comment" keeps its first character.
bool IsAlnumDot(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.';
}
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }
// ASCII letters alone change case, whatever the locale; accented and other letters pass through as
// they are.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }
u16 ToLower(u16 s) {
  for (char16_t& c : s) c = Lower(c);
  return s;
}

// Layout sums are made in 64 bits and brought back through here, so a huge coordinate sticks at
// the int limit instead of wrapping round.
int Clamp(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
int ClampDouble(double v) {
  // Not-a-number is the one value unequal to itself. It has to go first, because clamp would let
  // it through and its conversion to int is undefined.
  if (!(v == v)) return 0;
  return int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

// The value as an unsigned number of automatic base (0x hexadecimal, 0 octal),
// as far as it reads; saturates at 32 bits.
uint32_t ReadUnsigned(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  // A plus is skipped but a minus is not, so "-5" reads as 0.
  if (i < s.size() && s[i] == u'+') ++i;
  int base = 10;
  if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    size_t j = i + 2;
    auto hex = [](char16_t c) { return (c >= u'0' && c <= u'9') || (Lower(c) >= u'a' && Lower(c) <= u'f'); };
    // With no hexadecimal digit after "0x" the base stays 10 and the text reads as the 0 before
    // the x.
    if (j < s.size() && hex(s[j])) {
      base = 16;
      i = j;
    }
  } else if (i < s.size() && s[i] == u'0') {
    // The leading 0 is itself a valid octal digit, so it need not be skipped: "010" gives 8, and
    // "09" stops at the 9 and gives 0.
    base = 8;
  }
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = Lower(s[i]);
    int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : 99;
    if (d >= base) break;
    // Capping at each digit, not at the end, keeps v below 2^32, so the next multiplication cannot
    // overflow 64 bits however long the text is.
    v = std::min<uint64_t>(v * uint64_t(base) + uint64_t(d), 0xFFFFFFFFull);
  }
  return uint32_t(v);
}

// The leading decimal integer (an optional sign, then digits), saturated.
int LeadingInt(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  int64_t v = 0;
  // The cap of 2^32 lies beyond the int range on purpose: Clamp then turns a long number into
  // INT_MAX, or INT_MIN with a minus, and v * 10 cannot overflow meanwhile.
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - u'0'), INT64_C(1) << 32);
  return Clamp(negative ? -v : v);
}

// "br", "t" and "bmp" counts: the attribute text without its first character.
int CountOf(const u16& attributes, int fallback) {
  // HandleTag keeps the equals sign, so "br=3" arrives as "=3" and gives 3. In "br 3" the text is
  // just "3", nothing is left after the first character, and the fallback is used.
  if (attributes.empty()) return fallback;
  u16 rest = attributes.substr(1);
  if (rest.empty()) return fallback;
  return int(ReadUnsigned(rest));
}

int SpacesIn(std::u16string_view s) { return int(std::count(s.begin(), s.end(), u' ')); }

// Scans once from left to right and does not look again at what it has put in, so a replacement
// that contains the searched text cannot loop.
void ReplaceAll(u16& text, const u16& from, const u16& to) {
  if (from.empty()) return;
  u16 out;
  size_t pos = 0;
  for (size_t hit; (hit = text.find(from, pos)) != u16::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out += to;
  }
  // A hit moves pos past at least one character, so pos is still 0 just when nothing was found,
  // and the text stays untouched.
  if (pos == 0) return;
  out.append(text, pos, u16::npos);
  text.swap(out);
}

std::string Narrow(const u16& s) {
  std::string out;
  return pel::utf16_to_utf8(s, out) ? out : std::string();
}
u16 Wide(const std::string& s) {
  u16 out;
  return pel::utf8_to_utf16(s, out) ? out : u16();
}

u16 LoadResourceString(UINT id) {
  const WCHAR* p = nullptr;
  // With a buffer length of 0, LoadStringW stores a pointer to the resource itself and returns its
  // length. That text need not end in a zero, so it is copied by length.
  int n = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<WCHAR*>(&p), 0);
  return n > 0 && p ? u16(p, size_t(n)) : u16();
}

// The program's folder, canonical, with no trailing separator.
std::filesystem::path ProgramFolder() {
  WCHAR buffer[4096];
  DWORD n = GetModuleFileNameW(nullptr, buffer, sizeof buffer / sizeof buffer[0]);
  // A result as long as the buffer means that the path was cut. The empty path returned here makes
  // SingleBitmap and OpenLinkTarget refuse files.
  if (n == 0 || n >= sizeof buffer / sizeof buffer[0]) return {};
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(Narrow(std::u16string(buffer, n)), ec);
  return ec ? std::filesystem::path() : p.parent_path();
}

int HexDigit(char16_t c) {
  c = Lower(c);
  return c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
}

const struct NamedColour {
  const char16_t* name;
  COLORREF value;
} kColours[] = {
#include "uxmarkupcolors.inc"
};

const struct SystemColour {
  const char16_t* name;
  int index;
} kSystemColours[] = {
    {u"activeborder", COLOR_ACTIVEBORDER},      {u"activecaption", COLOR_ACTIVECAPTION},
    {u"appworkspace", COLOR_APPWORKSPACE},      {u"background", COLOR_BACKGROUND},
    {u"buttonface", COLOR_BTNFACE},             {u"buttonhighlight", COLOR_BTNHIGHLIGHT},
    {u"buttonshadow", COLOR_BTNSHADOW},         {u"buttontext", COLOR_BTNTEXT},
    {u"captiontext", COLOR_CAPTIONTEXT},        {u"graytext", COLOR_GRAYTEXT},
    {u"highlight", COLOR_HIGHLIGHT},            {u"highlighttext", COLOR_HIGHLIGHTTEXT},
    {u"inactiveborder", COLOR_INACTIVEBORDER},  {u"inactivecaption", COLOR_INACTIVECAPTION},
    {u"inactivecaptiontext", COLOR_INACTIVECAPTIONTEXT}, {u"infobackground", COLOR_INFOBK},
    {u"infotext", COLOR_INFOTEXT},              {u"menu", COLOR_MENU},
    {u"menutext", COLOR_MENUTEXT},              {u"scrollbar", COLOR_SCROLLBAR},
    {u"threeddarkshadow", COLOR_3DDKSHADOW},    {u"threedface", COLOR_BTNFACE},
    {u"threedhighlight", COLOR_BTNHIGHLIGHT},   {u"threedlightshadow", COLOR_3DLIGHT},
    {u"threedshadow", COLOR_BTNSHADOW},         {u"window", COLOR_WINDOW},
    {u"windowframe", COLOR_WINDOWFRAME},        {u"windowtext", COLOR_WINDOWTEXT},
};

// The third column decides how HandleTag treats a tag: with a style name it opens and closes a
// pair on the style stack, with an empty one it acts at once and alone. Codes 9 to 12 must stay
// consecutive, since PairTag subtracts 9 to get the alignment.
const struct TagEntry {
  const char16_t* name;
  int code;
  const char16_t* style;
} kTags[] = {
    {u"b", 1, u"bold"},          {u"i", 2, u"italic"},     {u"em", 2, u"italic"},
    {u"u", 3, u"underline"},     {u"s", 4, u"strikeout"},  {u"strike", 4, u"strikeout"},
    {u"font", 5, u"font"},       {u"hr", 6, u""},          {u"br", 7, u""},
    {u"t", 8, u""},              {u"left", 9, u"left"},    {u"center", 10, u"center"},
    {u"right", 11, u"right"},    {u"justify", 12, u"justify"}, {u"baseline", 13, u"baseline"},
    {u"top", 14, u"top"},        {u"vcenter", 15, u"vcenter"}, {u"middle", 15, u"vcenter"},
    {u"bottom", 16, u"vcenter"}, {u"bmp", 17, u""},        {u"string", 18, u""},
    {u"body", 19, u"body"},      {u"h1", 19, u"h1"},       {u"h2", 19, u"h2"},
    {u"h3", 19, u"h3"},          {u"h4", 19, u"h4"},       {u"h5", 19, u"h5"},
    {u"h6", 19, u"h6"},          {u"code", 19, u"code"},   {u"pre", 19, u"pre"},
    {u"big", 19, u"big"},        {u"small", 19, u"small"}, {u"sub", 19, u"sub"},
    {u"sup", 19, u"sup"},        {u"span", 20, u"span"},   {u"a", 21, u"link"},
};

// "&lt;" becomes two '<' because LayoutBlock reads a doubled '<' as one literal character; a
// single one would start a tag.
const struct EntityEntry {
  const char16_t* name;
  const char16_t* text;
} kEntities[] = {
    {u"&amp;", u"&"},      {u"&bull;", u"\u2022"},  {u"&copy;", u"\u00A9"}, {u"&euro;", u"\u20AC"},
    {u"&gt;", u">"},       {u"&iquest;", u"\u00BF"}, {u"&lt;", u"<<"},      {u"&nbsp;", u" "},
    {u"&para;", u"\u00B6"}, {u"&pound;", u"\u00A3"}, {u"&quot;", u"\""},    {u"&reg;", u"\u00AE"},
    {u"&trade;", u"\u2122"},
};

}  // namespace

// Fills the tables from the arrays above, then parses the default sheet, so a new object can
// measure text without further set-up.
CUXMarkupRenderer::CUXMarkupRenderer() {
  for (const TagEntry& t : kTags) AddTag(t.name, t.code, t.style);
  for (const EntityEntry& e : kEntities) AddEntity(e.name, e.text);
  for (const NamedColour& c : kColours) AddColor(c.name, c.value);
  // System colours are read once, here, so a later change of the desktop's colours does not reach
  // this object. They come after the named ones and win if a name is in both tables.
  for (const SystemColour& c : kSystemColours) AddColor(c.name, GetSysColor(c.index));
  LoadHandCursor();
  SetDefaultStyleSheet();
  m_disabledColor = GetSysColor(COLOR_BTNSHADOW);
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  // ParseLength divides by this value, so it must not be zero; 96 stands in when the screen gives
  // none.
  m_nScreenDpiX = dpi > 0 ? dpi : 96;
}

CUXMarkupRenderer::~CUXMarkupRenderer() {
  // A cursor from LoadCursorW is shared and must not be destroyed, hence the ownership flag.
  if (m_bOwnCursor && m_hHandCursor) DestroyIcon(m_hHandCursor);
  ForgetFonts();
}

void CUXMarkupRenderer::LoadHandCursor() {
  // The system's hand always exists here; no copied cursor to own.
  m_hHandCursor = LoadCursorW(nullptr, IDC_HAND);
  m_bOwnCursor = false;
}

// Adding a name again replaces its entry. HandleTag looks names up exactly as written in the text,
// so case matters: with the built-in table "<B>" is unknown and ignored.
void CUXMarkupRenderer::AddTag(const u16& name, int code, const u16& style) { m_tags[name] = {code, style}; }
void CUXMarkupRenderer::AddEntity(const u16& name, const u16& text) { m_entities[name] = text; }
void CUXMarkupRenderer::AddColor(const u16& name, COLORREF colour) { m_colors[name] = colour; }
// ApplyStyleClass searches in lower case, so a selector passed in here must already be lower case;
// SetStyleSheet sees to that for parsed sheets.
void CUXMarkupRenderer::AddStyleClass(const u16& selector, const u16& declarations) {
  m_styleClasses[selector] = declarations;
}

void CUXMarkupRenderer::SetNotifyWindow(HWND window, UINT message, int extra) {
  // A null window also clears the message and the extra value, which leaves Notify with nothing to
  // send.
  m_hNotifyWnd = window;
  m_nNotifyMsg = window ? message : 0;
  m_nNotifyExtra = window ? extra : 0;
}

// ---- Style sheet ----

void CUXMarkupRenderer::SetStyleSheet(const WCHAR* text) {
  // The new sheet replaces all classes. A null text comes back through SetDefaultStyleSheet, which
  // calls this method once more with a real string.
  m_styleClasses.clear();
  if (!text) {
    SetDefaultStyleSheet();
    return;
  }
  m_styleSheet = text;
  const u16& s = m_styleSheet;
  size_t i = 0;
  for (;;) {
    while (i < s.size() && !IsAlnumDot(s[i])) ++i;
    if (i >= s.size()) return;
    size_t end = i;
    while (end < s.size() && s[end] != u' ' && s[end] != u'{') ++end;
    // The selector is the first word before the brace; further words up to the brace are skipped.
    // A repeated selector replaces the earlier declarations as a whole, it does not merge with
    // them.
    u16 selector = s.substr(i, end - i);
    size_t open = s.find(u'{', end);
    if (open == u16::npos) return;
    size_t close = s.find(u'}', open + 1);
    // A rule without its closing brace ends the parse, and the rules read so far stay in force.
    if (close == u16::npos) return;
    u16 declarations = s.substr(open + 1, close - open - 1);
    if (!selector.empty() && !declarations.empty()) AddStyleClass(ToLower(selector), declarations);
    i = close + 1;
  }
}

void CUXMarkupRenderer::SetDefaultStyleSheet() {
  u16 sheet;
  auto add = [&sheet](const char16_t* entry) {
    sheet += entry;
    sheet += u"\r\n";
  };
  if (UXStyle::GetUILanguage() == 2052) {
    add(u"body {font-size: 13pt; color:gray; font-family:Microsoft Sans Serif}");
    add(u"p {font-size: 10pt; color:black; font-family:Microsoft Sans Serif; font-weight:bold}");
    add(u"h1 {font-size: 14pt; color:black; font-family:Microsoft Sans Serif; font-weight:bold}");
    add(u"h2 {font-size: 15pt; color:black; font-family:Microsoft Sans Serif; font-weight:bold}");
    add(u"h3 {font-size: 12pt; color:#ff9900; font-family:Microsoft Sans Serif; font-weight:bold}");
    add(u"h4 {font-size: 10pt; color:black; font-family:Microsoft Sans Serif; font-weight:bold}");
    add(u"h5 {font-size: 9pt; color:#ff9900; font-family:Microsoft Sans Serif; font-weight:bold}");
    add(u"h6 {font-size: 65%; color:#626262; font-family:Microsoft Sans Serif; font-weight:normal}");
    add(u"pre {font-size: 9pt; font-family:\"Courier\"; Microsoft Sans Serif-color:#fbedbb}");
    add(u"code {color:#990000; font-family:Microsoft Sans Serif}");
  } else {
    // The strings are joined without separators, which is enough because SetStyleSheet finds rules
    // by their braces. An absent string adds nothing.
    for (UINT id = 2100; id <= 2109; ++id) sheet += LoadResourceString(id);
  }
  // These rules follow in both languages. PairTag asks for "a:link" and "a:hover" by name, so
  // links would look like plain text without them.
  add(u"a:link {text-decoration:none; color:blue}");
  add(u"a:hover {text-decoration:underline; color:blue}");
  add(u"sub {font-size:65%; vertical-align:bottom}");
  add(u"sup {font-size:65%; vertical-align:top}");
  add(u"big {font-size:125%}");
  add(u"small {font-size:75%}");
  add(u".cpp-comment {color:green; font-style:italic}");
  SetStyleSheet(sheet.c_str());
}

void CUXMarkupRenderer::ApplyStyleClass(const u16& name, CUXMarkupStyle& style) {
  auto it = m_styleClasses.find(ToLower(name));
  // An unknown class leaves the style as it was, so tags whose class is not in the sheet do no
  // harm.
  if (it == m_styleClasses.end()) return;
  const u16 declarations = it->second;  // a property may not change the map, but keep a copy anyway
  ApplyDeclarations(declarations, style);
}

void CUXMarkupRenderer::ApplyDeclarations(const u16& text, CUXMarkupStyle& style) {
  // Applies the declarations in order on top of the given style, so the last of two equal
  // properties wins and unknown ones are passed over. Lowering the whole text also lowers font
  // names, which GDI matches without regard to case.
  const u16 d = ToLower(text);
  size_t i = 0;
  for (;;) {
    while (i < d.size() && !IsAlnumDot(d[i])) ++i;
    if (i >= d.size()) return;
    size_t end = i;
    while (end < d.size() && d[end] != u' ' && d[end] != u':') ++end;
    if (end >= d.size()) return;
    const u16 name = d.substr(i, end - i);
    i = end;
    while (i < d.size() && d[i] == u' ') ++i;
    // Stays empty when no colon follows the name. For many properties below, an empty value means
    // going back to the normal setting.
    u16 value;
    if (i < d.size() && d[i] == u':') {
      ++i;
      while (i < d.size() && (d[i] == u' ' || d[i] == u';')) ++i;
      if (i < d.size() && d[i] == u'"') {
        size_t close = d.find(u'"', i + 1);
        if (close == u16::npos) {
          // An unclosed quote gives up the rest of the declarations; the property at hand is still
          // applied, with an empty value.
          i = d.size();
        } else {
          value = d.substr(i + 1, close - i - 1);
          i = close + 1;
        }
      } else {
        size_t close = d.find(u';', i);
        if (close == u16::npos) close = d.size();
        // An unquoted value runs up to the semicolon or the end of the text, trailing spaces
        // included.
        value = d.substr(i, close - i);
        i = close;
      }
    }
    if (name == u"font-size") {
      style.size = ParseLength(value, style.size, true);
    } else if (name == u"font-family") {
      if (!value.empty()) style.face = value;
    } else if (name == u"font-style") {
      if (value == u"normal" || value.empty()) style.italic = 0;
      else if (value == u"italic" || value == u"oblique") style.italic = 1;
    } else if (name == u"font-weight") {
      if (value == u"normal" || value.empty()) style.weight = 400;
      else if (value == u"bold") style.weight = 700;
      else if (value == u"bolder") style.weight = 900;
      else if (value == u"lighter") style.weight = 100;
      else style.weight = LeadingInt(value);
    } else if (name == u"text-align") {
      if (value == u"left" || value.empty()) style.align = 0;
      else if (value == u"center") style.align = 1;
      else if (value == u"right") style.align = 2;
    } else if (name == u"text-transform") {
      if (value == u"none" || value.empty()) style.transform = 0;
      else if (value == u"uppercase") style.transform = 1;
      else if (value == u"lowercase") style.transform = 2;
      else if (value == u"capitalize") style.transform = 3;
    } else if (name == u"color") {
      style.color = ParseColor(value, style.color);
    } else if (name == u"background-color") {
      if (value == u"transparent" || value.empty() || !m_bColorsEnabled) {
        // The modes are the values SetBkMode takes: 1 is transparent, 2 is opaque. UpdateFont
        // passes them on unchanged.
        style.bkMode = 1;
      } else {
        style.bkMode = 2;
        style.bkColor = ParseColor(value, style.bkColor);
      }
    } else if (name == u"text-decoration") {
      const u16 words = value.empty() ? u16(u"none") : value;
      size_t k = 0;
      while (k < words.size()) {
        size_t e = words.find_first_of(u" ,", k);
        if (e == u16::npos) e = words.size();
        const u16 w = words.substr(k, e - k);
        // Words act from left to right and add up, so "underline overline" sets both; "none"
        // clears all three flags, including those inherited from the enclosing style.
        if (w == u"none") style.underline = style.strikeout = style.overline = 0;
        else if (w == u"underline") style.underline = 1;
        else if (w == u"line-through") style.strikeout = 1;
        else if (w == u"overline") style.overline = 1;
        k = e + 1;
      }
    } else if (name == u"vertical-align") {
      // The codes are 0 top, 1 middle, 2 bottom and 3 baseline; TextTop and ImageTop switch on
      // them.
      if (value == u"baseline" || value.empty()) style.valign = 3;
      else if (value == u"middle" || value == u"vcenter") style.valign = 1;
      else if (value == u"top") style.valign = 0;
      else if (value == u"bottom") style.valign = 2;
    } else if (name == u"border-color") {
      style.borderColor1 = style.borderColor2 = ParseColor(value, style.borderColor1);
    } else if (name == u"border-width" || name == u"size") {
      if (value == u"thin") style.borderWidth = MulDiv(style.borderWidth, 75, 100);
      else if (value == u"thick") style.borderWidth = MulDiv(style.borderWidth, 125, 100);
      else if (value != u"medium") style.borderWidth = ParseLength(value, style.borderWidth, false);
      // Width and style are kept in step: a width of zero removes the border and a first width
      // makes it solid. The border-style branch does the reverse and gives a visible style at
      // least one pixel.
      if (style.borderWidth == 0) style.borderStyle = 0;
      else if (style.borderStyle == 0) style.borderStyle = 1;
    } else if (name == u"border-style") {
      if (value == u"none" || value.empty()) style.borderStyle = 0;
      else if (value == u"solid") style.borderStyle = 1;
      else if (value == u"dashed") style.borderStyle = 2;
      else if (value == u"dotted") style.borderStyle = 3;
      else if (value == u"double") style.borderStyle = 6;
      if (style.borderStyle != 0 && style.borderWidth == 0) style.borderWidth = 1;
    } else if (name == u"margin") {
      style.margin = ParseLength(value, style.margin, false);
    } else if (name == u"padding") {
      style.padding = ParseLength(value, style.padding, false);
    }
  }
}

void CUXMarkupRenderer::ResetStyle() {
  m_style = CUXMarkupStyle();
  // The face comes from a string resource. When it is absent the name stays empty and GDI picks a
  // font from the other attributes.
  m_style.face = LoadResourceString(2097);
}

// ---- Lengths and colours ----

int CUXMarkupRenderer::ParseLength(const u16& value, int reference, bool htmlSizes) {
  double x = reference;
  if (!value.empty()) {
    // A percentage is taken of the reference, which is already a pixel length, so it returns
    // before the conversion below: "65%" of 20 gives 13.
    if (value.back() == u'%') return MulDiv(reference, LeadingInt(value), 100);
    std::u16string_view v(value);
    // A sign is dropped, so "+2" and "-2" both mean 2 and not a step relative to the current size.
    if (v.front() == u'+' || v.front() == u'-') v.remove_prefix(1);
    // Whole numbers count here: "1.5em" is read as 1 em, because reading stops at the point.
    const int64_t n = LeadingInt(v);
    const std::u16string_view unit = v.size() >= 2 ? v.substr(v.size() - 2) : std::u16string_view();
    const int caps = m_hDC ? GetDeviceCaps(m_hDC, LOGPIXELSY) : 0;
    const double dpiY = caps > 0 ? caps : 96;  // memory DCs have none: the screen's 96
    if (unit == u"px") {
      x = double(n);
    } else if (unit == u"ex") {
      x = double(n) * Extent(u"x").cy;
    } else if (unit == u"em") {
      // The em is the height of the font selected last, so the result depends on the styles
      // applied before this one.
      x = double(n) * m_tm.tmHeight;
    } else if (unit == u"in") {
      x = double(n * int64_t(dpiY));
    } else if (unit == u"cm") {
      x = std::trunc(double(n * int64_t(dpiY)) / 2.54);
    } else if (unit == u"mm") {
      x = std::trunc(double(n * int64_t(dpiY)) / 25.4);
    } else if (unit == u"pt") {
      // The division is between integers and drops the fraction: 10pt at 96 dots per inch is 960 /
      // 72, which gives 13.
      x = double(n * int64_t(dpiY) / 72);
    } else if (unit == u"pc") {
      x = double(n * int64_t(dpiY) / 6);
    } else {
      uint32_t u = ReadUnsigned(v);
      // A bare number from 1 to 7 is an HTML font size when the caller allows it: "3" becomes 12,
      // whereas "8" is past the table and stays 8.
      if (htmlSizes && u >= 1 && u <= 7) {
        static const int kSizes[] = {8, 10, 12, 14, 18, 24, 36};
        u = uint32_t(kSizes[u - 1]);
      }
      x = double(int32_t(u));
    }
  }
  double scaled = x * 96.0 / m_nScreenDpiX;
  // A fraction is rounded up for positive lengths: 13 on a 120-dpi screen is 10.4 and becomes 11.
  if (scaled != std::trunc(scaled)) scaled = std::trunc(scaled + 1);
  return ClampDouble(scaled);
}

COLORREF CUXMarkupRenderer::ParseColor(const u16& value, COLORREF fallback) const {
  if (value.empty()) return fallback;
  if (value[0] == u'#') {
    // The form with '#' needs exactly six hexadecimal digits in the order red, green, blue:
    // "#ff9900" gives 255, 153, 0. A short form such as "#f90" falls back.
    if (value.size() != 7) return fallback;
    int d[6];
    for (int k = 0; k < 6; ++k)
      if ((d[k] = HexDigit(value[size_t(k) + 1])) < 0) return fallback;
    return RGB(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]);
  }
  // A plain number is used directly as a COLORREF, whose lowest byte is red. "0x0000ff" is
  // therefore red, while "#0000ff" is blue.
  if (value[0] >= u'0' && value[0] <= u'9') return ReadUnsigned(value);
  // With colours off, a name gives the disabled colour before any lookup, known or not. The
  // numeric forms above are not affected.
  if (!m_bColorsEnabled) return m_disabledColor;
  auto it = m_colors.find(value);
  return it == m_colors.end() ? fallback : it->second;
}

// ---- Preparing and measuring ----

void CUXMarkupRenderer::PrepareText(u16& text, const std::map<u16, u16>& entities, int convertLineBreaks) {
  // Entities go first, so that a '<' they produce is in place when the layout scans for tags.
  for (const auto& [name, replacement] : entities) ReplaceAll(text, name, replacement);
  // Dropping the carriage returns makes "\r\n" count as a single break.
  text.erase(std::remove(text.begin(), text.end(), u'\r'), text.end());
  u16 out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'\n') {
      // Without conversion, line ends and tabs vanish and leave no space behind: "a", a line end
      // and "b" become "ab".
      if (convertLineBreaks) out += u"<br>";
    } else if (c == u'\t') {
      if (convertLineBreaks) out += u"<t>";
    } else {
      out += c;
    }
  }
  text.swap(out);
}

// Has to run before Draw and again after a change of text, since it fills both the prepared text
// and the line records that Draw reads. An empty or null text measures 0 by 0.
void CUXMarkupRenderer::MeasureText(HDC dc, const WCHAR* text, SIZE* size) {
  m_hDC = dc;
  m_extents.clear();
  ForgetFonts();  // metrics belong to the device context they were read on
  ResetJustification();
  // A width of 0 means no wrapping: LayoutText breaks lines when both the maximum width and the
  // layout width are non-zero.
  RECT r{0, 0, m_bFixedWidth ? m_nMaxWidth : 0, 0};
  m_text = text ? text : u"";
  m_prepared = m_text;
  PrepareText(m_prepared, m_entities, m_bConvertLineBreaks);
  SIZE s{0, 0};
  if (!m_prepared.empty()) {
    s = RunPass(1, r);
    // Text that takes up no room, such as mark-up with unknown tags alone, may still have a line
    // height; when both sides are zero the prepared text is cleared and Draw returns at once.
    if (s.cx == 0 && s.cy == 0) m_prepared.clear();
    if (m_nMaxWidth != 0) s.cx = m_nMaxWidth;
    s.cy = Clamp(int64_t{s.cy} + 1);
  }
  if (size) *size = s;
  m_hDC = nullptr;
}

void CUXMarkupRenderer::Draw(HDC dc, const RECT& rect) {
  // Uses the line records of the last measuring. The rectangle may be narrower than the measured
  // width; LayoutText then breaks lines again, and BeginLine copes with the extra ones.
  if (m_prepared.empty() || !dc) return;
  m_hDC = dc;
  RunPass(0, rect);
  m_hDC = nullptr;
}

SIZE CUXMarkupRenderer::Extent(const u16& text) {
  SIZE s{0, 0};
  if (!m_hDC || text.empty()) return s;
  // Without justification a text's extent depends on the font alone: the
  // drawing pass asks again for what the measuring pass asked.
  u16 key;
  if (!m_bJustified) {
    // The raw bytes of the font description stand before the text, so equal words in two fonts
    // have separate entries.
    key.assign(reinterpret_cast<const char16_t*>(&m_lf), sizeof m_lf / sizeof(char16_t));
    key += text;
    if (auto hit = m_extents.find(key); hit != m_extents.end()) return hit->second;
  }
  GetTextExtentPoint32W(m_hDC, text.c_str(), int(std::min<size_t>(text.size(), INT_MAX)), &s);
  if (!m_bJustified) {
    if (m_extents.size() >= 4096) m_extents.clear();
    m_extents.emplace(std::move(key), s);
  }
  return s;
}

void CUXMarkupRenderer::Justify(int extra, int count) {
  // The extra width is spread over the given number of spaces, and GDI applies it both to output
  // and to measured extents. That is why the flag matters: Extent must bypass its cache while it
  // is set.
  SetTextJustification(m_hDC, extra, count);
  m_bJustified = count != 0 && extra != 0;
}

void CUXMarkupRenderer::ResetJustification() { Justify(0, 0); }

SIZE CUXMarkupRenderer::RunPass(int measure, const RECT& rect) {
  // A mode of 1 measures and records lines, 0 draws with the records. Both passes must meet the
  // same tags in the same order, because lines and links are matched by counters that restart
  // here.
  m_nMode = measure;
  m_rect = rect;
  // Each drawing replaces the link areas of the one before.
  m_links.clear();
  if (measure) m_lines.clear();
  m_nLineIndex = 0;
  // PairTag raises the counter before using it, so the first link gets index 0.
  m_nLinkCounter = -1;
  m_styleStack.clear();
  ResetStyle();
  ApplyStyleClass(u"body", m_style);
  UpdateFont(true);

  SIZE total{0, 0};
  const u16& t = m_prepared;
  RECT r = rect;
  size_t start = 0;
  while (start < t.size()) {
    size_t end = start + 1;
    for (; end < t.size(); ++end)
      if (t[end] == u'<' && t[end - 1] != u'<' && t.compare(end + 1, 5, u"table") == 0) break;
    if (end > t.size()) end = t.size();
    const SIZE b = LayoutBlock(t.substr(start, end - start), r);
    total.cx = std::max(total.cx, b.cx);
    total.cy = Clamp(int64_t{total.cy} + b.cy);
    // Measuring just adds up heights, so the top stays put; drawing must move down to place the
    // next block under the last.
    if (!measure) r.top = Clamp(int64_t{r.top} + b.cy);
    start = end;
  }

  // The caller's font goes back in before fonts may be deleted below, because a font must not be
  // deleted while it is selected into a device context.
  if (m_hSavedFont) SelectObject(m_hDC, m_hSavedFont);
  SetBkMode(m_hDC, m_nSavedBkMode);
  SetTextColor(m_hDC, m_savedTextColor);
  SetBkColor(m_hDC, m_savedBkColor);
  m_hSavedFont = nullptr;
  m_styleStack.clear();
  m_hFont = nullptr;
  // A text whose sizes keep changing makes fonts without end: bounded.
  if (m_fonts.size() > 64) ForgetFonts();
  return total;
}

void CUXMarkupRenderer::UpdateFont(bool first) {
  LOGFONTW lf{};
  if (first) {
    lf.lfCharSet = DEFAULT_CHARSET;
    // One place is left free so that the name keeps the terminating zero from the cleared
    // structure.
    const size_t n = std::min<size_t>(m_style.face.size(), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, m_style.face.data(), n * sizeof(WCHAR));
  } else {
    UXStyle::GetDefaultLogFont(&lf);
  }
  // A positive height asks GDI for the height of the character cell, internal leading included.
  lf.lfHeight = m_style.size;
  lf.lfWeight = m_style.weight;
  lf.lfItalic = BYTE(m_style.italic != 0);
  lf.lfUnderline = BYTE(m_style.underline != 0);
  lf.lfStrikeOut = BYTE(m_style.strikeout != 0);
  m_lf = lf;
  // The fonts of a text come back often (a heading's end returns to the
  // body's): each made once per measured text, with its metrics.
  const u16 key(reinterpret_cast<const char16_t*>(&lf), sizeof lf / sizeof(char16_t));
  auto cached = m_fonts.find(key);
  if (cached == m_fonts.end()) {
    FontEntry e;
    e.font = CreateFontIndirectW(&lf);
    cached = m_fonts.emplace(key, e).first;
  }
  HFONT font = cached->second.font;
  // Should the font not be created, a stock font takes its place, so the metrics below still
  // describe something usable.
  HGDIOBJ previous = SelectObject(m_hDC, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  const int bkMode = SetBkMode(m_hDC, m_style.bkMode);
  const COLORREF text = SetTextColor(m_hDC, m_style.color);
  const COLORREF back = SetBkColor(m_hDC, m_style.bkColor);
  // The first call of a pass keeps what the device context held before; RunPass puts it back at
  // the end. Later calls must not overwrite it.
  if (first) {
    m_hSavedFont = previous;
    m_nSavedBkMode = bkMode;
    m_savedTextColor = text;
    m_savedBkColor = back;
  }
  m_hFont = font;
  if (!cached->second.haveMetrics) {
    cached->second.metrics = TEXTMETRICW{};
    // Metrics are those of the font selected at the moment, so this has to come after
    // SelectObject.
    GetTextMetricsW(m_hDC, &cached->second.metrics);
    cached->second.haveMetrics = true;
  }
  m_tm = cached->second.metrics;
}

void CUXMarkupRenderer::ForgetFonts() {
  // Callers make sure first that none of these fonts is still selected into a device context.
  for (auto& [key, e] : m_fonts)
    if (e.font) DeleteObject(e.font);
  m_fonts.clear();
  m_hFont = nullptr;
}

// ---- Layout ----

SIZE CUXMarkupRenderer::LayoutBlock(const u16& block, const RECT& rect) {
  // The wrapping tag puts the body style on the stack through the ordinary tag path, and the
  // closing one takes it off again if the tags inside were closed properly.
  const u16 t = u"<body>" + block + u"</body>";
  m_rect = rect;
  m_layoutWidth = Clamp(int64_t{rect.right} - rect.left);
  m_passWidth = 0;
  const size_t firstLine = m_lines.size();
  m_y = Clamp(int64_t{rect.top} + m_margins[1]);
  m_x = BeginLine(rect.left);

  size_t pos = 0;
  const size_t n = t.size();
  while (pos < n) {
    u16 run, tag;
    bool hasTag = false;
    while (pos < n) {
      const char16_t c = t[pos];
      if (c != u'<') {
        run += c;
        ++pos;
        continue;
      }
      // A doubled '<', or one at the very end, is a literal character. The run ends there and is
      // laid out without a tag, and scanning goes on behind it.
      if (pos + 1 == n || t[pos + 1] == u'<') {
        run += u'<';
        pos = std::min(n, pos + 2);
        break;
      }
      const size_t gt = t.find(u'>', pos + 1);
      if (gt == u16::npos || gt == pos + 1) {
        ++pos;  // the '<' is dropped; what follows is text
        continue;
      }
      tag = t.substr(pos + 1, gt - pos - 1);
      pos = gt + 1;
      hasTag = true;
      break;
    }
    if (!run.empty()) {
      // Case changes before layout, so both passes measure the same letters. Capitalising lowers
      // the run first, then raises its first letter and those after a space: "hELLO wORLD" becomes
      // "Hello World". A run starts anew after a tag, so a tag inside a word also raises a letter.
      if (m_style.transform == 1) {
        for (char16_t& c : run) c = Upper(c);
      } else if (m_style.transform == 2 || m_style.transform == 3) {
        for (char16_t& c : run) c = Lower(c);
        if (m_style.transform == 3)
          for (size_t k = 0; k < run.size(); ++k)
            if (k == 0 || run[k - 1] == u' ') run[k] = Upper(run[k]);
      }
      LayoutText(run);
    }
    if (hasTag) HandleTag(tag);
  }
  // Closes a last line that has something on it. Clearing the wrapped flag keeps the end of a
  // paragraph from being stretched when it is justified.
  if (m_x != m_lineStartX) {
    m_line.wrapped = 0;
    EndLine(1);
  }
  ResetJustification();
  SIZE size{m_passWidth, Clamp(int64_t{m_y} - rect.top)};
  if (m_nMode == 1)
    for (size_t k = firstLine; k < m_lines.size(); ++k)
      if (m_lines[k].percent)
        size.cx = std::max<LONG>(size.cx, Clamp(int64_t{m_lines[k].width} + MulDiv(m_lines[k].percent, size.cx, 100)));
  size.cy = Clamp(int64_t{size.cy} + m_margins[3]);
  return size;
}

int CUXMarkupRenderer::BeginLine(int x0) {
  if (m_nMode == 1) {
    // The flag is carried over: after a wrap, the following lines count as wrapped too until a
    // break or the end of the block clears it.
    const int wrapped = m_line.wrapped;
    m_line = CUXMarkupLine{};
    m_line.align = m_style.align;
    m_line.wrapped = wrapped;
    // Holds the place of the new line; EndLine writes the finished record over it.
    m_lines.push_back(m_line);
    m_lineStartX = x0;
    return x0;
  }
  // A narrower drawing pass can make more lines than were measured: they
  // take the last record.
  // Past the records they take the last line that holds something, so that
  // they still move down.
  if (m_lines.empty()) m_lines.push_back(CUXMarkupLine{});
  const size_t index = size_t(std::max(m_nLineIndex, 0));
  size_t k = std::min(index, m_lines.size() - 1);
  if (index >= m_lines.size() - 1)
    while (k > 0 && m_lines[k].height == 0) --k;
  m_line = m_lines[k];
  if (m_line.percent) m_line.width = Clamp(int64_t{m_line.width} + MulDiv(m_layoutWidth, m_line.percent, 100));
  m_remainingWidth = m_line.width;
  m_remainingSpaces = m_line.spaces;
  // A line that ended in a wrap is stretched to the full width; one that ended in a break keeps
  // its natural spacing.
  if (m_line.align == 3 && m_line.wrapped)
    Justify(Clamp(int64_t{m_layoutWidth} - m_line.width), m_line.spaces);
  else
    ResetJustification();
  int x = x0;
  // For a layout width of 200 and a line of 120, a centred line starts 40 from the left edge and a
  // right-aligned one 80.
  if (m_line.align == 1) x = Clamp(m_rect.left + (int64_t{m_layoutWidth} - m_line.width) / 2);
  else if (m_line.align == 2) x = Clamp(int64_t{m_rect.left} + m_layoutWidth - m_line.width);
  m_lineStartX = x;
  return x;
}

void CUXMarkupRenderer::EndLine(int count) {
  if (m_nMode == 1) {
    // A line without content still takes the height of the current font, so that consecutive
    // breaks leave blank lines.
    if (m_line.height == 0) m_line.height = m_tm.tmHeight;
    m_passWidth = std::max(m_passWidth, Clamp(int64_t{m_x} - m_rect.left));
    m_line.width = Clamp(int64_t{m_x} - m_rect.left);
    // Until now the height held just the part above the baseline; TextTop kept the part below it
    // apart. From here on the record holds the full height, which is what the drawing pass
    // expects.
    m_line.height = Clamp(int64_t{m_line.height} + m_line.descent);
    if (m_nLineIndex >= 0 && size_t(m_nLineIndex) < m_lines.size()) m_lines[size_t(m_nLineIndex)] = m_line;
  }
  if (m_nLineIndex < INT_MAX) ++m_nLineIndex;
  // In the drawing pass the height comes from the record. The count is that of a break tag: "br=3"
  // moves down three times the height of the line it ends, and 0 still moves by one.
  m_y = Clamp(int64_t{m_y} + int64_t{m_line.height} * std::max(count, 1));
  m_x = BeginLine(m_rect.left);
}

int CUXMarkupRenderer::TextTop(int y, int h) {
  // Measuring gathers the tallest ascent and the deepest part below it over all pieces of a line:
  // text 16 high with an ascent of 13 gives 13 and 3.
  if (m_nMode == 1) {
    m_line.descent = std::max(m_line.descent, Clamp(int64_t{h} - m_tm.tmAscent));
    m_line.height = std::max(m_line.height, int(m_tm.tmAscent));
    return y;
  }
  switch (m_style.valign) {
    case 1: return Clamp(y + (int64_t{m_line.height} - m_tm.tmHeight) / 2);
    case 2: return Clamp(int64_t{y} + m_line.height - m_tm.tmAscent);
    case 3: return Clamp(int64_t{y} + m_line.height - m_tm.tmAscent - m_line.descent);
    default: return y;
  }
}

int CUXMarkupRenderer::ImageTop(int y, int h) {
  // A picture counts wholly above the baseline, and with baseline alignment its lower edge stands
  // on it.
  if (m_nMode == 1) {
    m_line.height = std::max(m_line.height, h);
    return y;
  }
  switch (m_style.valign) {
    case 1: return Clamp(y + (int64_t{m_line.height} - h) / 2);
    case 2: return Clamp(int64_t{y} + m_line.height - h);
    case 3: return Clamp(int64_t{y} + m_line.height - m_line.descent - h);
    default: return y;
  }
}

// Cuts from the run what fits on the current line and returns it, leaving the rest in run. On
// entry available is the room left, on return the width of the piece. An empty piece tells the
// caller to end the line and try again on a fresh one.
u16 CUXMarkupRenderer::BreakRun(u16& run, int layoutWidth, int* available) {
  size_t p = 0;
  if (*available >= 0) {
    // The last break whose text before it fits: a text's width grows with
    // its length, so the breaks are searched by halves.
    std::vector<size_t> breaks;
    // The search starts at the second character, since a break at the very front would leave
    // nothing before it.
    for (size_t at = run.find_first_of(kBreakChars, 1); at != u16::npos; at = run.find_first_of(kBreakChars, at + 1))
      breaks.push_back(at);
    size_t lo = 0, hi = breaks.size();  // breaks[0, lo) fit, breaks[hi, end) do not
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      // The text before the break has to fit; the break character itself is not counted.
      if (Extent(run.substr(0, breaks[mid])).cx <= *available) lo = mid + 1;
      else hi = mid;
    }
    if (lo > 0) p = breaks[lo - 1];
  }
  u16 piece;
  if (p > 0) {
    // The break character goes along and white space around the cut disappears, so "alpha beta"
    // gives "alpha" and leaves "beta" to begin the next line.
    piece = run.substr(0, p + 1);
    while (!piece.empty() && IsSpace(piece.back())) piece.pop_back();
    size_t rest = p + 1;
    while (rest < run.size() && IsSpace(run[rest])) ++rest;
    run.erase(0, rest);
    *available = Extent(piece).cx;
    return piece;
  }
  // An empty line cuts the word between characters; so does a line that
  // begins off its place (a drawing pass narrower than the measured one), so
  // that every line takes something.
  if (*available == layoutWidth || m_x == m_lineStartX) {
    size_t k = 1;  // the longest head that fits, at least one character
    if (run.size() > 1) {
      size_t lo = 2, hi = run.size() + 1;  // heads shorter than lo fit; from hi on they do not
      while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (Extent(run.substr(0, mid)).cx <= *available) lo = mid + 1;
        else hi = mid;
      }
      k = lo - 1;
    }
    piece = run.substr(0, k);
    run.erase(0, k);
    *available = Extent(piece).cx;
    return piece;
  }
  *available = 0;
  // Nothing fits behind what is already on the line. LayoutText ends the line, and the next call
  // finds an empty one, where at least a character is taken, so the loop makes progress.
  return piece;
}

void CUXMarkupRenderer::LayoutText(u16 run) {
  while (!run.empty()) {
    // Spacing left over from the last piece would widen the extents that decide where to break.
    ResetJustification();
    SIZE size = Extent(run);
    const int yTop = TextTop(m_y, size.cy);
    int available = Clamp(int64_t{m_rect.left} + m_layoutWidth - m_x);
    u16 piece;
    int width;
    if (m_nMaxWidth != 0 && m_layoutWidth != 0 && size.cx > available) {
      piece = BreakRun(run, m_layoutWidth, &available);
      width = available;
    } else {
      piece.swap(run);
      width = size.cx;
    }
    if (m_nMode == 1) {
      // Pieces overwrite one another here, so a line takes the alignment in force at its last
      // piece.
      m_line.align = m_style.align;
      m_line.spaces = Clamp(int64_t{m_line.spaces} + SpacesIn(piece));
    } else if (width != 0) {
      // This is the last piece of the line when its width equals all that remains. Its trailing
      // spaces are cut off, otherwise they would take a share of the stretch and the right edge
      // would look ragged.
      if (m_remainingWidth == width && !piece.empty() && piece.back() == u' ') {
        while (!piece.empty() && piece.back() == u' ') piece.pop_back();
        const int shorter = Extent(piece).cx;
        m_remainingSpaces = SpacesIn(piece);
        m_remainingWidth -= width - shorter;
        width = shorter;
      }
      // The room left beyond the text still to come, shared out over the spaces still to come.
      // With 200 free, 180 of text and 4 spaces, the slack is 20 and each space grows by 5.
      const int slack = Clamp(int64_t{m_rect.left} + m_layoutWidth - m_x - m_remainingWidth);
      if (m_line.align == 3 && m_line.wrapped) Justify(slack, m_remainingSpaces);
      m_remainingWidth = Clamp(int64_t{m_remainingWidth} - width);
      // Measured again because justification has just changed it; the link area, the overline and
      // the next position must follow the stretched width.
      width = Extent(piece).cx;
      if (m_style.linkKind != 0)
        AddLinkArea(m_x, yTop, Clamp(int64_t{m_x} + width), Clamp(int64_t{yTop} + size.cy));
      if (!piece.empty()) {
        TextOutW(m_hDC, m_x, yTop, piece.c_str(), int(std::min<size_t>(piece.size(), INT_MAX)));
        if (m_textHook) m_textHook(m_x, yTop, piece);
      }
      m_remainingSpaces -= SpacesIn(piece);
      if (m_style.overline)
        m_drawManager.DrawLine(m_hDC, m_x, yTop, Clamp(int64_t{m_x} + width), yTop, m_style.color, 1,
                               m_style.weight >= 700 ? 2 : 1);
    }
    m_x = Clamp(int64_t{m_x} + width);
    if (!run.empty()) {
      m_line.wrapped = 1;
      EndLine(1);
    }
  }
}

// ---- Tags ----

std::vector<CUXMarkupRenderer::Attribute> CUXMarkupRenderer::ParseAttributes(const u16& s) {
  // Reads pairs such as face="Courier New" size=3, with either kind of quote and spaces allowed
  // around the equals sign. A name without a value is kept with an empty one, and an unclosed
  // quote runs to the end. Names and values keep their case.
  std::vector<Attribute> out;
  size_t i = 0;
  for (;;) {
    while (i < s.size() && !IsAlnumDot(s[i])) ++i;
    if (i >= s.size()) return out;
    size_t end = i;
    while (end < s.size() && s[end] != u' ' && s[end] != u'=') ++end;
    Attribute a;
    a.name = s.substr(i, end - i);
    i = end;
    while (i < s.size() && s[i] == u' ') ++i;
    if (i < s.size() && s[i] == u'=') {
      while (i < s.size() && (s[i] == u'=' || s[i] == u' ')) ++i;
      if (i < s.size() && (s[i] == u'"' || s[i] == u'\'')) {
        const char16_t q = s[i];
        size_t close = s.find(q, i + 1);
        if (close == u16::npos) close = s.size();
        a.value = s.substr(i + 1, close - i - 1);
        i = std::min(s.size(), close + 1);
      } else {
        size_t close = s.find(u' ', i);
        if (close == u16::npos) close = s.size();
        a.value = s.substr(i, close - i);
        i = close;
      }
    }
    if (!a.name.empty()) out.push_back(std::move(a));
  }
}

void CUXMarkupRenderer::HandleTag(const u16& tag) {
  // Splits "font size=3" into "font" and "size=3". When the equals sign comes straight after the
  // name, it stays with the attributes, which is what CountOf relies on.
  const size_t split = tag.find_first_of(u" =");
  u16 name = split == u16::npos ? tag : tag.substr(0, split);
  u16 attributes;
  if (split != u16::npos) {
    size_t k = split;
    while (k < tag.size() && tag[k] == u' ') ++k;
    attributes = tag.substr(k);
  }
  bool closing = false;
  if (!name.empty() && name[0] == u'/') {
    closing = true;
    name.erase(0, 1);
  }
  auto it = m_tags.find(name);
  // An unknown tag disappears, while the text around it is still laid out.
  if (it == m_tags.end()) return;
  const int code = it->second.first;
  const u16 styleName = it->second.second;
  if (!styleName.empty()) {
    PairTag(code, styleName, closing, attributes);
    return;
  }
  switch (code) {
    case 6: SingleRule(attributes); break;
    case 7: SingleBreak(attributes); break;
    case 8: SingleTab(attributes); break;
    case 17: SingleBitmap(attributes); break;
    case 18: SingleString(attributes); break;
    default: break;
  }
}

void CUXMarkupRenderer::ApplyTagForTest(HDC dc, const u16& tag) {
  HDC keep = m_hDC;
  m_hDC = dc;
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  HandleTag(tag);
  // The caller's font must be selected again before ForgetFonts deletes those the tag has made.
  SelectObject(dc, font);
  ForgetFonts();
  m_hDC = keep;
}

void CUXMarkupRenderer::PairTag(int code, const u16& styleName, bool closing, const u16& attributes) {
  if (closing) {
    // A closing tag counts when it matches the innermost open one. In "<b><i>x</b></i>" the "</b>"
    // is ignored and "</i>" ends the italics, so bold stays on.
    if (m_styleStack.empty() || m_styleStack.back().name != styleName) return;
    m_style = m_styleStack.back();
    m_styleStack.pop_back();
    if (m_hDC) UpdateFont(false);
    return;
  }
  // The saved copy carries the name of the tag that pushed it together with the style from before
  // the tag, so popping it undoes all that the tag changed at once.
  m_style.name = styleName;
  m_styleStack.push_back(m_style);
  switch (code) {
    // Bold doubles the weight: 400 becomes 800, and a further level stops at 900.
    case 1: m_style.weight = std::min(Clamp(int64_t{m_style.weight} * 2), 900); break;
    // Italic, underline and strikeout are toggled, so an emphasis inside italic text stands
    // upright.
    case 2: m_style.italic = !m_style.italic; break;
    case 3: m_style.underline = !m_style.underline; break;
    case 4: m_style.strikeout = !m_style.strikeout; break;
    case 5: ApplyFontTag(attributes, m_style); break;
    case 9: case 10: case 11: case 12: m_style.align = code - 9; break;
    case 13: m_style.valign = 3; break;
    case 14: m_style.valign = 0; break;
    case 15: m_style.valign = 1; break;
    case 16: m_style.valign = 2; break;
    case 19: ApplyStyleClass(styleName, m_style); break;
    case 20:
      for (const Attribute& a : ParseAttributes(attributes))
        if (a.name == u"class") ApplyStyleClass(u"." + a.value, m_style);
      break;
    case 21:
      // An anchor with neither attribute has an empty target: it still gets a number and link
      // colours, but a click on it does nothing.
      m_style.linkKind = 2;
      m_style.linkTarget.clear();
      for (const Attribute& a : ParseAttributes(attributes)) {
        if (a.name == u"href") {
          m_style.linkKind = 1;
          m_style.linkTarget = a.value;
        } else if (a.name == u"msg") {
          m_style.linkKind = 2;
          m_style.linkTarget = a.value;
        }
      }
      if (m_nLinkCounter < INT_MAX) ++m_nLinkCounter;
      // The counter is raised first, so it is this link's own number that is compared. After
      // OnSetCursor has changed the hot link, the next drawing shows the hover style.
      ApplyStyleClass(m_nLinkCounter == m_nHotLink ? u"a:hover" : u"a:link", m_style);
      break;
    default: break;
  }
  if (m_hDC) UpdateFont(false);
}

void CUXMarkupRenderer::ApplyFontTag(const u16& attributes, CUXMarkupStyle& style) {
  for (const Attribute& a : ParseAttributes(attributes)) {
    const u16& v = a.value;
    if (a.name == u"face") {
      if (!v.empty()) style.face = v;
    } else if (a.name == u"size") {
      style.size = ParseLength(v, style.size, true);
    } else if (a.name == u"color") {
      style.color = ParseColor(v, style.color);
    } else if (a.name == u"style") {
      // A minus holds for the next known letter and then falls back to plus: "b-iu" turns bold on,
      // italic off and underline on.
      bool plus = true;
      for (char16_t c : v) {
        const int on = plus ? 1 : 0;
        switch (c) {
          case u'-': plus = false; continue;
          case u'+': plus = true; continue;
          case u'b': style.weight = plus ? 700 : 400; break;
          case u'i': style.italic = on; break;
          case u'o': style.overline = on; break;
          case u's': style.strikeout = on; break;
          case u'u': style.underline = on; break;
          default: continue;
        }
        plus = true;
      }
    } else if (a.name == u"weight") {
      if (v == u"normal" || v.empty()) style.weight = 400;
      else if (v == u"bold") style.weight = 700;
      else if (v == u"bolder") style.weight = 900;
      else if (v == u"lighter") style.weight = 100;
      else style.weight = LeadingInt(v);
    } else if (a.name == u"bkgnd") {
      if (v == u"transparent" || v.empty() || !m_bColorsEnabled) {
        style.bkMode = 1;
      } else {
        style.bkMode = 2;
        style.bkColor = ParseColor(v, style.bkColor);
      }
    }
  }
}

void CUXMarkupRenderer::SingleRule(const u16& attributes) {
  // Works on a copy, so the rule's own class does not affect the text that follows.
  CUXMarkupStyle work = m_style;
  ApplyStyleClass(u"hr", work);
  int thickness = 1, width = 100;
  bool percent = true;
  for (const Attribute& a : ParseAttributes(attributes)) {
    if (a.name == u"width") {
      width = ParseLength(a.value, 100, false);
      percent = !a.value.empty() && a.value.back() == u'%';
    } else if (a.name == u"size") {
      thickness = ParseLength(a.value, thickness, false);
    } else if (a.name == u"color") {
      work.color = m_bColorsEnabled ? ParseColor(a.value, work.color) : m_disabledColor;
    }
  }
  if (m_nMode == 1) {
    int w = width;
    if (percent) {
      // The full width is not known yet while measuring. The line notes the percentage and counts
      // one pixel for it; LayoutBlock and BeginLine work out the real share later.
      m_line.percent = Clamp(int64_t{m_line.percent} + width);
      w = 1;
    }
    m_x = Clamp(int64_t{m_x} + w);
    // Leaves eight pixels besides the thickness; the rule is drawn at half the height of the line.
    m_line.height = std::max(m_line.height, Clamp(int64_t{thickness} + 8));
    m_line.align = m_style.align;
    return;
  }
  const int w = percent ? MulDiv(Clamp(int64_t{m_rect.right} - m_rect.left), width, 100) : width;
  const int y = Clamp(m_y + int64_t{m_line.height} / 2);
  m_drawManager.DrawLine(m_hDC, m_x, y, Clamp(int64_t{m_x} + w), y, work.color, 1, thickness);
  m_x = Clamp(int64_t{m_x} + w);
}

void CUXMarkupRenderer::SingleBreak(const u16& attributes) {
  const int count = CountOf(attributes, 1);
  // A line ended by a break is not stretched when the text is justified.
  m_line.wrapped = 0;
  EndLine(count);
}

void CUXMarkupRenderer::SingleTab(const u16& attributes) {
  int count = CountOf(attributes, 1);
  // Guards the remainder and the division below against zero.
  if (m_nTabStep == 0) m_nTabStep = 1;
  const int64_t step = m_nTabStep;
  const int64_t offset = int64_t{m_x} - m_rect.left;
  int64_t x = m_x;
  if (offset % step != 0) {
    // Moving to the next stop uses up the first tab. With stops 40 apart, an offset of 50 goes to
    // 80, and a second tab goes on to 120. A position already on a stop moves one full step for
    // each tab.
    x = m_rect.left + (offset / step + (offset > 0 ? 1 : 0)) * step;
    --count;
  }
  m_x = Clamp(x + int64_t{count} * step);
}

void CUXMarkupRenderer::SingleBitmap(const u16& attributes) {
  int idres = 0, height = 100;
  bool haveId = false, haveFile = false, heightPercent = true;
  u16 file;
  for (const Attribute& a : ParseAttributes(attributes)) {
    if (a.name == u"idres") {
      idres = int(ReadUnsigned(a.value));
      haveId = true;
    } else if (a.name == u"file") {
      if (!a.value.empty()) file = a.value;
      haveFile = true;
    } else if (a.name == u"height") {
      height = ParseLength(a.value, 100, false);
      heightPercent = !a.value.empty() && a.value.back() == u'%';
    } else if (a.name == u"iddll" || a.name == u"handle") {
      // Mark-up never names code or a handle: ignored.
    }
  }
  HBITMAP bitmap = nullptr;
  if (haveId) {
    bitmap = static_cast<HBITMAP>(
        LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(idres), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  } else if (haveFile && !file.empty()) {
    // Only a file inside the program's folder.
    std::filesystem::path folder = ProgramFolder();
    std::replace(file.begin(), file.end(), u'\\', u'/');
    std::filesystem::path p = Narrow(file);
    if (p.is_relative()) p = folder / p;
    std::error_code ec;
    // Resolves "..", and links in the part that exists, before the comparison, so the place the
    // path really leads to is what gets compared with the folder.
    p = std::filesystem::weakly_canonical(p, ec);
    const auto rel = p.lexically_relative(folder);
    if (!ec && !folder.empty() && !rel.empty() && *rel.begin() != ".." && std::filesystem::is_regular_file(p, ec)) {
      const u16 wide = Wide(p.string());
      bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0,
                                               LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION));
    }
  }
  // A picture that cannot be loaded takes no space. The bitmap is loaded afresh in both passes, so
  // its size is the same in measuring and drawing as long as the source does not change.
  if (!bitmap) return;
  const SIZE s = m_drawManager.GetBitmapSize(bitmap);
  const int h = heightPercent ? MulDiv(s.cy, height, 100) : height;
  const int w = s.cx;
  const int available = Clamp(int64_t{m_rect.left} + m_layoutWidth - m_x);
  // A picture too wide for the rest of the line moves to the next one and is placed there whole,
  // even if it is wider than that line.
  if (m_nMaxWidth != 0 && m_layoutWidth != 0 && w > available) {
    m_line.wrapped = 1;
    EndLine(1);
  }
  // LayoutText takes this for the width still to come on the line, so the picture's share has to
  // be deducted.
  m_remainingWidth = Clamp(int64_t{m_remainingWidth} - w);
  if (m_nMode == 1) m_line.align = m_style.align;
  const int top = ImageTop(m_y, h);
  if (m_nMode == 0 && w > 0 && h > 0) {
    // Painted into its box: the whole bitmap scaled to the placed height.
    HDC src = CreateCompatibleDC(m_hDC);
    if (src) {
      HGDIOBJ old = SelectObject(src, bitmap);
      StretchBlt(m_hDC, m_x, top, w, h, src, 0, 0, s.cx, s.cy, SRCCOPY);
      // The bitmap must leave the memory device context before it is deleted at the end.
      SelectObject(src, old);
      DeleteDC(src);
    }
  }
  m_x = Clamp(int64_t{m_x} + w);
  DeleteObject(bitmap);
}

void CUXMarkupRenderer::SingleString(const u16& attributes) {
  int id = -1;
  for (const Attribute& a : ParseAttributes(attributes))
    if (a.name == u"idres" || a.name == u"iddll") id = int(ReadUnsigned(a.value));
  // Covers a tag without an id as well as one above the int range, which turns negative in the
  // cast.
  if (id < 0) return;
  const u16 text = LoadResourceString(UINT(id));
  if (text.empty()) return;
  // The string is placed in one piece: it is not wrapped, and tags or entities inside it are shown
  // as plain characters.
  const SIZE s = Extent(text);
  if (m_nMode == 1) m_line.align = m_style.align;
  const int top = TextTop(m_y, s.cy);
  if (m_nMode == 0) {
    if (m_style.linkKind != 0) AddLinkArea(m_x, top, Clamp(int64_t{m_x} + s.cx), Clamp(int64_t{top} + s.cy));
    TextOutW(m_hDC, m_x, top, text.c_str(), int(text.size()));
    if (m_textHook) m_textHook(m_x, top, text);
  }
  m_x = Clamp(int64_t{m_x} + s.cx);
}

// ---- Links ----

void CUXMarkupRenderer::AddLinkArea(int left, int top, int right, int bottom) {
  if (m_style.linkKind == 0 || m_nMode != 0) return;
  CUXMarkupLink l;
  // A link that runs over several lines or pieces gets one area for each, all with the same index,
  // so they light up together. The coordinates are those of the drawing device context.
  l.rect = RECT{left, top, right, bottom};
  l.kind = m_style.linkKind;
  l.index = m_nLinkCounter;
  l.target = m_style.linkTarget;
  m_links.push_back(std::move(l));
}

void CUXMarkupRenderer::Notify() {
  // The window gets the number of the hot link, or -2 for none. SendMessageW returns after the
  // window has handled it, so its handler runs in the middle of OnSetCursor.
  if (m_hNotifyWnd && m_nNotifyMsg) SendMessageW(m_hNotifyWnd, m_nNotifyMsg, WPARAM(m_nHotLink), LPARAM(m_nNotifyExtra));
}

namespace {
const CUXMarkupLink* Hit(const std::vector<CUXMarkupLink>& links, POINT p) {
  for (const CUXMarkupLink& l : links)
    if (p.x >= l.rect.left && p.x <= l.rect.right && p.y >= l.rect.top && p.y <= l.rect.bottom) return &l;
  return nullptr;
}
}  // namespace

BOOL CUXMarkupRenderer::OnSetCursor(POINT point) {
  // Returns TRUE when it has set the hand cursor, which tells the caller to leave the cursor
  // alone. The notification goes out when the hot link changes, not at each mouse move.
  const CUXMarkupLink* hit = Hit(m_links, point);
  if (hit) {
    if (hit->index != m_nHotLink) {
      m_nHotLink = hit->index;
      Notify();
    }
    if (!hit->target.empty() && m_hHandCursor) {
      SetCursor(m_hHandCursor);
      return TRUE;
    }
    return FALSE;
  }
  if (m_nHotLink != -2) {
    // No link can have the number -2, so the next drawing shows all links in their normal style.
    m_nHotLink = -2;
    Notify();
  }
  return FALSE;
}

void CUXMarkupRenderer::OnClick(POINT point) {
  const CUXMarkupLink* hit = Hit(m_links, point);
  if (!hit || hit->target.empty()) return;
  // A copy, because the receiver of the message may redraw before SendMessageW returns, and
  // drawing clears the list that hit points into.
  const CUXMarkupLink link = *hit;
  if (link.kind == 1) {
    OpenLinkTarget(link.target, SW_SHOW);
  } else if (link.kind == 2 && m_hLinkMsgWnd && m_nLinkMsg) {
    // The receiver gets a pointer to the target text that is valid just for the duration of the
    // message, so it has to copy what it wants to keep.
    SendMessageW(m_hLinkMsgWnd, m_nLinkMsg, reinterpret_cast<WPARAM>(link.target.c_str()), LPARAM(m_nLinkMsgExtra));
  }
}

void CUXMarkupRenderer::OpenLinkTarget(const u16& target, int show) {
  if (m_bOwnCursor && m_hHandCursor) DestroyIcon(m_hHandCursor);
  LoadHandCursor();
  // Addresses of the web and mail open as they are; a file only when it lies
  // inside the program's folder. Anything else (javascript:, other schemes,
  // files elsewhere) opens nothing.
  const u16 lower = ToLower(target);
  auto starts = [&lower](std::u16string_view p) { return lower.compare(0, p.size(), p) == 0; };
  if (starts(u"http:") || starts(u"https:") || starts(u"mailto:")) {
    ShellExecuteW(nullptr, u"open", target.c_str(), nullptr, nullptr, show);
    return;
  }
  u16 path = target;
  if (starts(u"file:")) {
    path = target.substr(5);
    if (path.compare(0, 2, u"//") == 0) {
      const size_t slash = path.find(u'/', 2);
      const u16 host = ToLower(path.substr(2, slash == u16::npos ? u16::npos : slash - 2));
      if (!host.empty() && host != u"localhost") return;
      path = slash == u16::npos ? u16() : path.substr(slash);
    }
    u16 decoded;
    for (size_t k = 0; k < path.size(); ++k) {
      // Decodes "%20" to a space. A percent sign without two hexadecimal digits after it stays as
      // it is.
      if (path[k] == u'%' && k + 2 < path.size() && HexDigit(path[k + 1]) >= 0 && HexDigit(path[k + 2]) >= 0) {
        decoded += char16_t(HexDigit(path[k + 1]) * 16 + HexDigit(path[k + 2]));
        k += 2;
      } else {
        decoded += path[k];
      }
    }
    // Decoding comes before the folder test, so an encoded ".." is resolved like a plain one.
    path = decoded;
  } else if (target.find(u':') != u16::npos && target.find(u':') > 1) {
    // A colon at the second character is a drive letter, so "c:/x" goes on to the folder test,
    // while "ftp:x" ends here.
    return;  // another scheme
  }
  if (path.empty()) return;
  std::replace(path.begin(), path.end(), u'\\', u'/');
  const std::filesystem::path folder = ProgramFolder();
  if (folder.empty()) return;
  std::filesystem::path p = Narrow(path);
  // A relative target starts from the program's folder, whatever the current directory is.
  if (p.is_relative()) p = folder / p;
  std::error_code ec;
  p = std::filesystem::weakly_canonical(p, ec);
  if (ec) return;
  const auto rel = p.lexically_relative(folder);
  // The relative path starts with ".." when the target lies outside the folder, and it is empty
  // when the two have no common root. A target that does not exist opens nothing either.
  if (rel.empty() || *rel.begin() == ".." || !std::filesystem::exists(p, ec)) return;
  const u16 wide = Wide(p.string());
  ShellExecuteW(nullptr, u"open", wide.c_str(), nullptr, nullptr, show);
}
