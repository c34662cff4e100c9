/*
 * Picks a TrueType face for a logical font through fontconfig, opens and scales it with FreeType,
 * and serves its glyphs as one-bit images to drawing code and drivers. font_open looks in a shared
 * cache and calls open_face on a miss; the FontFace it returns then keeps its own cache of
 * rendered glyphs. FONTOBJ_cGetGlyphs repacks such an image into the records a driver reads and
 * stores them in the Font. The enumeration calls merge faces added from memory, installed faces
 * and a small pinned table. Names are UTF-8 inside and UTF-16 at the GDI boundary.
 */
#include "font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>
#include <map>
#include <set>
#include <tuple>

#include "lazylib.h"
#include "memfont.h"
#include "platform/wingdi.h"

#if defined(__SANITIZE_ADDRESS__)
#define PEL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEL_LEAK_CHECKED 1
#endif
#endif
#ifdef PEL_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace pel::gdi {

namespace {

// fontconfig 2.14 loses a block while it parses its XML configuration. The
// configuration is loaded once, here, with the leak checker looking away for
// that call only, so that checked builds need no suppression that would hide
// other leaks of the library.
void load_fontconfig() {
  static std::once_flag once;
  std::call_once(once, [] {
#ifdef PEL_LEAK_CHECKED
    __lsan_disable();
#endif
    FcInit();
#ifdef PEL_LEAK_CHECKED
    __lsan_enable();
#endif
  });
}

std::mutex g_ft_mutex;  // FreeType faces and the library are not thread-safe
FT_Library g_ft = nullptr;

// The caller must hold g_ft_mutex, because the library handle is created on first use without a
// lock of its own. A failed initialisation leaves it null, and the next call tries again.
FT_Library ft() {
  if (!g_ft) FT_Init_FreeType(&g_ft);
  return g_ft;
}
}  // namespace

std::string utf16_to_utf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A surrogate pair becomes one code point, and the ++i inside the expression consumes its
    // second half. For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
    // as F0 9F 98 80.
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 63));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 63));
      out += char(0x80 | (c & 63));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 63));
      out += char(0x80 | ((c >> 6) & 63));
      out += char(0x80 | (c & 63));
    }
  }
  return out;
}

// Expects well-formed UTF-8: the lead byte alone decides the sequence length, and continuation
// bytes are masked without being checked.
std::u16string utf8_to_utf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    uint32_t v;
    int n;
    if (c < 0x80) { v = c; n = 1; }
    else if ((c >> 5) == 6) { v = c & 31; n = 2; }
    else if ((c >> 4) == 14) { v = c & 15; n = 3; }
    else { v = c & 7; n = 4; }
    // A sequence cut short by the end of the string stops the conversion and keeps what was
    // decoded so far; the loop below would otherwise index past the end.
    if (i + n > s.size()) break;
    for (int k = 1; k < n; ++k) v = (v << 6) | (s[i + k] & 63);
    i += n;
    if (v >= 0x10000) {
      // UTF-16 splits the remaining 20 bits in two: 0x1F600 leaves 0xF600, whose high part 0x3D
      // gives D83D and low part 0x200 gives DE00.
      v -= 0x10000;
      out += char16_t(0xD800 + (v >> 10));
      out += char16_t(0xDC00 + (v & 0x3FF));
    } else {
      out += char16_t(v);
    }
  }
  return out;
}

// Takes the FreeType lock itself, so the last reference to a face must not be dropped by a thread
// that already holds g_ft_mutex.
FontFace::~FontFace() {
  std::lock_guard<std::mutex> lock(g_ft_mutex);
  if (ft_face) FT_Done_Face(static_cast<FT_Face>(ft_face));
}

// Looks up a single UTF-16 unit, so characters stored as surrogate pairs have no lookup here. The
// result is 0, the missing glyph, both for an unmapped character and for a face that is not open.
HGLYPH FontFace::glyph_index(char16_t c) const {
  std::lock_guard<std::mutex> lock(g_ft_mutex);
  return ft_face ? HGLYPH(FT_Get_Char_Index(static_cast<FT_Face>(ft_face), c)) : 0;
}

bool FontFace::render(HGLYPH g, GlyphImage* out) const {
  std::lock_guard<std::mutex> lock(g_ft_mutex);
  auto face = static_cast<FT_Face>(ft_face);
  if (!face) return false;
  // An entry without an image records an earlier failure, so a glyph FreeType could not load is
  // not tried again.
  if (auto hit = rendered_.find(g); hit != rendered_.end()) {
    if (!hit->second) return false;
    *out = *hit->second;
    return true;
  }
  // Setting the size again would rerun the font's hinting set-up program.
  if (!sized_) {
    // A width of 0 means the same as the height. A failure here is not remembered, so the next
    // call tries to set the size again.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max<LONG>(1, em)))) return false;
    sized_ = true;
  }
  // The empty entry goes in before the load, so the failure return just below leaves it behind as
  // the marker tested above.
  std::optional<GlyphImage>& slot_image = rendered_[g];
  if (FT_Load_Glyph(face, g, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
    return false;
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  GlyphImage img;
  img.left = slot->bitmap_left;
  // FreeType measures bitmap_top upwards from the baseline while the image counts down, so a glyph
  // reaching 12 pixels above the baseline gets top = -12.
  img.top = -slot->bitmap_top;
  img.width = LONG(bm.width);
  img.height = LONG(bm.rows);
  // Adding half a unit rounds the 26.6 value to the nearest pixel: 480 is 7.5 pixels, and (480 +
  // 32) >> 6 gives 8.
  img.advance = LONG((slot->advance.x + 32) >> 6);
  img.advance_x64 = LONG(slot->advance.x);
  img.advance_y64 = LONG(slot->advance.y);
  LONG row = (img.width + 7) / 8;
  img.bits.assign(size_t(row) * img.height, 0);
  for (LONG y = 0; y < img.height; ++y) {
    // Source rows lie pitch bytes apart, which can differ from the packed row size, so the rows
    // are copied one at a time.
    const unsigned char* src = bm.buffer + ptrdiff_t(y) * bm.pitch;
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      std::memcpy(&img.bits[size_t(y) * row], src, size_t(row));
    } else {
      // Other bitmaps are read as one coverage byte per pixel, and values from 128 up set the bit.
      // The buffer has to start zeroed because bits are only ever ORed in.
      for (LONG x = 0; x < img.width; ++x)
        if (src[x] >= 128) img.bits[size_t(y) * row + x / 8] |= BYTE(0x80 >> (x & 7));
    }
  }
  // The cache takes its copy before img is moved out; the other order would store an image without
  // bits.
  slot_image = img;
  *out = std::move(img);
  return true;
}

namespace {

// Open faces by what chooses them: the logical font's name, weight, slant,
// height, character set and pitch, and the resolution.
using FaceKey = std::tuple<std::u16string, LONG, bool, LONG, BYTE, BYTE, LONG, LONG>;
// A job uses a handful of fonts; the cap only bounds a pathological one.
constexpr size_t kMaxOpenFaces = 64;
// Held while a missing face is opened, so two threads asking for the same font do not open it
// twice. The lock order is this mutex, then g_ft_mutex: open_face takes the second one, and so
// does ~FontFace when clear() drops a last reference.
std::mutex g_faces_mutex;
// Defined after g_ft_mutex so that it is destroyed first at exit, since closing the remaining
// faces still needs that lock.
std::map<FaceKey, std::shared_ptr<FontFace>> g_faces;

std::shared_ptr<FontFace> open_face(const LOGFONTW& lf, LONG dpi);

}  // namespace

std::shared_ptr<FontFace> font_open(const LOGFONTW& lf, LONG dpi) {
  std::u16string name;
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) name += lf.lfFaceName[i];
  // The weight is kept as given, although matching only tells bold from regular, because open_face
  // copies it into the face's metrics: 400 and 500 choose the same file but report different
  // weights. Escapement is part of the key because the rotation is set on the FreeType face
  // itself.
  FaceKey key{name, lf.lfWeight, lf.lfItalic != 0, lf.lfHeight, lf.lfCharSet,
              lf.lfPitchAndFamily, dpi, lf.lfEscapement % 3600};
  std::lock_guard<std::mutex> lock(g_faces_mutex);
  if (auto hit = g_faces.find(key); hit != g_faces.end()) return hit->second;
  auto face = open_face(lf, dpi);
  // A failure is not cached, so the same font is looked up afresh next time.
  if (!face) return face;
  if (g_faces.size() >= kMaxOpenFaces) g_faces.clear();  // holders keep theirs
  g_faces.emplace(key, face);
  return face;
}

namespace {

std::shared_ptr<FontFace> open_face(const LOGFONTW& lf, LONG dpi) {
  std::u16string name;
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) name += lf.lfFaceName[i];
  std::string family = utf16_to_utf8(name);
  load_fontconfig();
  FcPattern* pat = FcPatternCreate();
  // With no name given, the family is left out of the pattern and fontconfig's defaults decide.
  if (!family.empty())
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, lf.lfWeight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddString(pat, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  // Both substitutions must come before FcFontMatch, which expects a pattern with the
  // configuration's rules and the default values already filled in.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  // This is the closest match, not necessarily the family asked for; face->family records what was
  // found.
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!match) return nullptr;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  int index = 0;
  auto face = std::make_shared<FontFace>();
  // The strings belong to the match pattern, so they are copied into the face before the pattern
  // is destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) face->file = (char*)file;
  if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch) face->family = (char*)fam;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternDestroy(match);
  face->index = index;
  // Declared after face, so an early return releases the lock before face is destroyed. ~FontFace
  // takes the same mutex, which is not recursive, and would otherwise block on it.
  std::lock_guard<std::mutex> lock(g_ft_mutex);
  FT_Face f = nullptr;
  if (face->file.empty() || !ft() || FT_New_Face(ft(), face->file.c_str(), index, &f)) return nullptr;
  face->ft_face = f;
  // The fallback keeps the divisions below away from zero when a face reports no units per em.
  face->units_per_em = f->units_per_EM ? f->units_per_EM : 1000;
  LONG h = lf.lfHeight;
  // Height 0 stands for 12 points: at 96 dpi that is -(12 * 96 / 72) = -16, an em of 16 pixels.
  if (h == 0) h = -(12 * dpi / 72);
  if (h < 0)
    face->em = -h;
  else  // a cell height: em share of ascender + descender
    face->em = std::max<LONG>(1, LONG(int64_t(h) * face->units_per_em /
                                      std::max(1, f->ascender - f->descender)));
  // FreeType's descender is negative below the baseline, so it is negated to give a positive
  // descent. With 2048 units per em, ascender 1900 and descender -500, a cell height of 20 gives
  // em = 20 * 2048 / 2400 = 17 and an ascent of 1900 * 17 / 2048 = 15, both rounded down.
  face->ascent = LONG(int64_t(f->ascender) * face->em / face->units_per_em);
  face->descent = LONG(int64_t(-f->descender) * face->em / face->units_per_em);
  // A rotated font turns its glyphs through FreeType's transform, so the
  // bits and advances a driver gets are already turned.
  face->escapement = lf.lfEscapement % 3600;
  if (face->escapement) {
    const double a = face->escapement * M_PI / 1800.0;
    // The matrix is 16.16 fixed point with y up, so it turns counter-clockwise: an escapement of
    // 900 gives {0, -65536, 65536, 0}. It stays set on the face and applies to later glyph loads.
    FT_Matrix m{FT_Fixed(std::lround(std::cos(a) * 65536)), FT_Fixed(std::lround(-std::sin(a) * 65536)),
                FT_Fixed(std::lround(std::sin(a) * 65536)), FT_Fixed(std::lround(std::cos(a) * 65536))};
    FT_Set_Transform(f, &m, nullptr);
  }
  IfiRecord& m = face->ifi;
  m.fwdUnitsPerEm = SHORT(face->units_per_em);
  m.fwdWinAscender = SHORT(f->ascender);
  m.fwdWinDescender = SHORT(-f->descender);
  // The line gap is what the line height leaves beyond ascender and descender: 2500 - 1900 - 500 =
  // 100. It is held at 0 when the height is smaller than their sum.
  m.fwdTypoLineGap = SHORT(std::max(0, f->height - f->ascender + f->descender));
  m.fwdMaxCharInc = SHORT(f->max_advance_width);
  m.fwdAveCharWidth = SHORT(f->max_advance_width / 2);
  m.fwdUnderscoreSize = SHORT(f->underline_thickness);
  m.fwdUnderscorePosition = SHORT(f->underline_position);
  m.usWinWeight = USHORT(lf.lfWeight ? lf.lfWeight : 400);
  m.jWinCharSet = lf.lfCharSet;
  m.jWinPitchAndFamily = lf.lfPitchAndFamily;
  std::u16string fw = utf8_to_utf16(face->family);
  for (size_t i = 0; i < fw.size() && i < LF_FACESIZE; ++i) m.familyName[i] = fw[i];
  return face;
}

}  // namespace

std::vector<std::string> font_families() {
  std::set<std::string> names;
  load_fontconfig();
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fs = FcFontList(nullptr, pat, os);
  if (fs) {
    for (int i = 0; i < fs->nfont; ++i) {
      FcChar8* fam = nullptr;
      // One font can carry several family names, for instance in different languages, so k runs
      // until fontconfig has no more.
      for (int k = 0; FcPatternGetString(fs->fonts[i], FC_FAMILY, k, &fam) == FcResultMatch; ++k)
        names.insert(reinterpret_cast<char*>(fam));
    }
    FcFontSetDestroy(fs);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return std::vector<std::string>(names.begin(), names.end());
}

std::vector<FaceName> font_faces(const std::string& family) {
  std::vector<FaceName> out;
  std::set<std::string> seen;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* fs = FcFontList(nullptr, pat, os);
  if (fs) {
    for (int i = 0; i < fs->nfont; ++i) {
      FcChar8* style = nullptr;
      FcChar8* full = nullptr;
      // These defaults stand when a pattern lacks the property, because a failed lookup leaves the
      // variable alone.
      int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      FcPatternGetString(fs->fonts[i], FC_STYLE, 0, &style);
      FcPatternGetInteger(fs->fonts[i], FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(fs->fonts[i], FC_SLANT, 0, &slant);
      FaceName f;
      f.family = family;
      f.style = style ? reinterpret_cast<char*>(style) : "Regular";
      // Without a full name one is built from family and style: "Foo" with "Bold" becomes "Foo
      // Bold", while Regular and Book give plain "Foo".
      if (FcPatternGetString(fs->fonts[i], FC_FULLNAME, 0, &full) == FcResultMatch && full)
        f.full = reinterpret_cast<char*>(full);
      else
        f.full = f.style == "Regular" || f.style == "Book" ? family : family + " " + f.style;
      f.bold = weight >= FC_WEIGHT_BOLD;
      f.italic = slant != FC_SLANT_ROMAN;
      // The first face with a given full name wins; later ones are dropped even if their style or
      // weight differs.
      if (seen.insert(f.full).second) out.push_back(f);
    }
    FcFontSetDestroy(fs);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  std::sort(out.begin(), out.end(), [](const FaceName& a, const FaceName& b) { return a.full < b.full; });
  return out;
}

}  // namespace pel::gdi

using namespace pel::gdi;

extern "C" ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg,
                                    PVOID* ppvGlyph) {
  trace("FONTOBJ_cGetGlyphs " + std::to_string(iMode) + " " + std::to_string(cGlyph));
  // One glyph is answered per call, the first in phg, whatever cGlyph says; modes other than
  // FO_GLYPHBITS get 0. pfo must be the base of a Font, since the cast that follows is unchecked.
  if (!pfo || !phg || !ppvGlyph || iMode != FO_GLYPHBITS || cGlyph < 1) return 0;
  Font* f = static_cast<Font*>(pfo);
  HGLYPH g = phg[0];
  auto it = f->data.find(g);
  if (it == f->data.end()) {
    GlyphImage img;
    if (!f->face || !f->face->render(g, &img)) return 0;
    size_t row = size_t((img.width + 7) / 8);
    // The record is the header up to aj followed by the packed rows: a 10 by 12 glyph has 2-byte
    // rows and 24 bytes of bits. A blank glyph such as a space still gets one byte.
    std::vector<BYTE> rec(offsetof(GLYPHBITS, aj) + std::max<size_t>(1, row * img.height), 0);
    auto* gb = reinterpret_cast<GLYPHBITS*>(rec.data());
    gb->ptlOrigin = POINTL{img.left, img.top};
    gb->sizlBitmap = SIZEL{img.width, img.height};
    if (!img.bits.empty()) std::memcpy(gb->aj, img.bits.data(), img.bits.size());
    // The bytes must reach their final owner before pgb is taken, because the glyph data points
    // into them for as long as it is kept.
    auto& stored = f->bits[g] = std::move(rec);
    GLYPHDATA gd{};
    gd.gdf.pgb = reinterpret_cast<GLYPHBITS*>(stored.data());
    gd.hg = g;
    // Distances here are 28.4 fixed point, hence the 16: an advance of 8 pixels is 128. Ink
    // heights count upwards, so top = -12 with height 14 gives an ink top of 192 and an ink bottom
    // of -32.
    gd.fxD = gd.fxAB = img.advance * 16;
    gd.fxInkTop = -img.top * 16;
    gd.fxInkBottom = (-img.top - img.height) * 16;
    gd.rclInk = RECTL{img.left, img.top, img.left + img.width, img.top + img.height};
    gd.ptqD = POINTL{img.advance * 16, 0};
    it = f->data.emplace(g, gd).first;
  }
  *ppvGlyph = &it->second;
  return 1;
}

extern "C" XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  trace("FONTOBJ_pxoGetXform");
  return pfo ? &static_cast<Font*>(pfo)->xform : nullptr;
}

extern "C" IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
  trace("FONTOBJ_pifi");
  return pfo ? &static_cast<Font*>(pfo)->ifi : nullptr;
}

namespace {

void copy_name(const std::string& utf8, WCHAR* out, size_t room) {
  // Writes at most room - 1 characters and no terminator, so out must arrive zeroed, as the
  // records in EnumFontFamiliesW do.
  std::u16string w = utf8_to_utf16(utf8);
  for (size_t i = 0; i < w.size() && i + 1 < room; ++i) out[i] = w[i];
}

// Faces the desktop's answers name, drawn by pinned files (the screen text's
// font_file); "Meiryo" is a Japanese face.
struct Pinned {
  const char* family;
  BYTE charset;
};
constexpr Pinned kPinned[] = {{"Segoe UI", ANSI_CHARSET}, {"Microsoft Sans Serif", ANSI_CHARSET},
                              {"Meiryo", SHIFTJIS_CHARSET}};

std::string folded(std::string s) {
  // The cast matters because tolower is undefined for negative values, which bytes above 127 can
  // be as plain char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The faces added from memory of a family (any case), or of every family.
std::vector<FaceName> added_faces(const std::string* family) {
  std::vector<FaceName> out;
  std::set<std::string> seen;
  for (const memfont::Face& f : memfont::all()) {
    if (family && folded(f.family) != folded(*family)) continue;
    FaceName n{f.family, f.style == "Regular" ? f.family : f.family + " " + f.style, f.style, f.bold, f.italic};
    // With the family name as full name, the seen set reduces all faces of a family to one entry.
    if (!family) n = FaceName{f.family, f.family, "Regular", false, false};
    if (seen.insert(n.full).second) out.push_back(n);
  }
  return out;
}

BYTE charset_of(const std::string& family) {
  for (const Pinned& p : kPinned)
    if (folded(p.family) == folded(family)) return p.charset;
  return ANSI_CHARSET;
}

}  // namespace

// Without a family name: one call per family (full name = family name);
// with one: one call per face of that family, with its full name and style.
extern "C" int EnumFontFamiliesW(HDC, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, intptr_t lParam) {
  if (!lpProc) return 0;
  std::vector<FaceName> entries;
  if (lpLogfont && *lpLogfont) {
    const std::string family = utf16_to_utf8(std::u16string(lpLogfont));
    // Faces added from memory hide installed ones of the same family. A pinned name is offered
    // only when both sources have nothing.
    entries = added_faces(&family);
    if (entries.empty()) entries = font_faces(family);
    for (const Pinned& p : kPinned)
      if (entries.empty() && folded(p.family) == folded(family)) entries.push_back(FaceName{p.family, p.family, "Regular"});
  } else {
    // The set merges the three sources, so a name found in more than one is reported once.
    std::set<std::string> families;
    for (const std::string& fam : font_families()) families.insert(fam);
    for (const Pinned& p : kPinned) families.insert(p.family);
    for (const FaceName& f : added_faces(nullptr)) families.insert(f.family);
    for (const std::string& fam : families) entries.push_back(FaceName{fam, fam, "Regular", false, false});
  }
  int last = 1;
  for (const FaceName& f : entries) {
    ENUMLOGFONTEXW e{};
    copy_name(f.family, e.elfLogFont.lfFaceName, LF_FACESIZE);
    copy_name(f.full, e.elfFullName, sizeof e.elfFullName / sizeof e.elfFullName[0]);
    copy_name(f.style, e.elfStyle, sizeof e.elfStyle / sizeof e.elfStyle[0]);
    e.elfLogFont.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
    e.elfLogFont.lfItalic = f.italic ? 1 : 0;
    // The heights are nominal values, the same for each entry; no face is opened to measure them.
    e.elfLogFont.lfHeight = -16;
    e.elfLogFont.lfCharSet = charset_of(f.family);
    // Callers of the Ex call read the longer records; both calls give them.
    NEWTEXTMETRICEXW ntm{};
    TEXTMETRICW& tm = ntm.ntmTm.tm;
    tm.tmHeight = 16;
    tm.tmWeight = e.elfLogFont.lfWeight;
    tm.tmItalic = e.elfLogFont.lfItalic;
    ntm.ntmTm.ntmSizeEM = 2048;
    // A zero from the callback ends the enumeration and becomes the result. With nothing to list,
    // the result stays 1.
    last = lpProc(&e.elfLogFont, &tm, TRUETYPE_FONTTYPE, lParam);
    if (!last) break;
  }
  return last;
}

extern "C" int EnumFontFamiliesExW(HDC hdc, const LOGFONTW* lpLogfont, FONTENUMPROCW lpProc, intptr_t lParam,
                                   DWORD dwFlags) {
  if (!lpProc || !lpLogfont || dwFlags) return 0;
  // Every character set is offered; the faces are TrueType whatever is asked.
  WCHAR name[LF_FACESIZE + 1] = {};
  // The buffer has one element more than lfFaceName, so a name that fills the field completely
  // still ends in a null. An empty name selects the listing of families.
  for (int i = 0; i < LF_FACESIZE && lpLogfont->lfFaceName[i]; ++i) name[i] = lpLogfont->lfFaceName[i];
  return EnumFontFamiliesW(hdc, name[0] ? name : nullptr, lpProc, lParam);
}
