#include "platform/screentext.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "memfont.h"

namespace pel::screentext {

namespace {

const char* const kJapanese = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";

// FreeType faces and the library are not thread-safe: one lock for both.
std::mutex g_lock;
CacheStats g_stats;

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l)) l = nullptr;
    return l;
  }();
  return lib;
}

struct OpenFace {
  FT_Face face = nullptr;
  int sized = 0;  // pixel size last set; setting it again reruns the hinting program
  std::shared_ptr<const pel::gdi::memfont::Face> memory;  // keeps added data alive
};

std::map<std::string, OpenFace>& open_faces() {
  static auto* cache = new std::map<std::string, OpenFace>;
  return *cache;
}

// Faces stay open for the life of the process (a handful of pinned files),
// those added from memory until they are removed.
OpenFace* open_face(const std::string& file) {
  auto& cache = open_faces();
  auto it = cache.find(file);
  if (it == cache.end()) {
    OpenFace f;
    if (file.rfind("memory:", 0) == 0) {
      f.memory = pel::gdi::memfont::by_key(file);
      if (!f.memory || !library() ||
          FT_New_Memory_Face(library(), f.memory->data->data(), static_cast<FT_Long>(f.memory->data->size()),
                             f.memory->index, &f.face))
        f.face = nullptr;
      if (!f.face) return nullptr;  // not kept: a removed face is not asked for again
    } else if (!library() || FT_New_Face(library(), file.c_str(), 0, &f.face)) {
      f.face = nullptr;
    }
    it = cache.emplace(file, f).first;
  }
  return it->second.face ? &it->second : nullptr;
}

bool size_face(OpenFace* f, int pixels) {
  pixels = std::max(pixels, 1);
  if (f->sized == pixels) return true;
  if (FT_Set_Pixel_Sizes(f->face, 0, static_cast<FT_UInt>(pixels))) return false;
  f->sized = pixels;
  return true;
}

struct Glyph {
  int left = 0, top = 0;  // bitmap's top-left from the pen on the baseline (y up for top)
  int width = 0, height = 0, pitch = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

// Rendered glyphs by face, pixel size and glyph index. A dialog shows a few
// hundred; the cap only bounds a pathological caller.
using GlyphKey = std::tuple<FT_Face, int, FT_UInt>;
constexpr size_t kMaxGlyphs = 8192;
std::map<GlyphKey, Glyph>& glyphs() {
  static auto* m = new std::map<GlyphKey, Glyph>;
  return *m;
}

bool contains(const std::u16string& s, std::u16string_view part) { return s.find(part) != std::u16string::npos; }

bool exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

char32_t next_char(std::u16string_view s, size_t& i) {
  char32_t c = s[i++];
  if (c >= 0xD800 && c < 0xDC00 && i < s.size() && s[i] >= 0xDC00 && s[i] < 0xE000)
    c = 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
  return c;
}

struct Faces {
  OpenFace* main = nullptr;
  OpenFace* fallback = nullptr;
};

Faces faces_for(const FontSpec& f) {
  return Faces{open_face(font_file(f.face, f.bold)), open_face(kJapanese)};
}

// A control character (a line break in a one-line text, say) that no face
// maps is no text: it has no glyph and no advance, where a letter that no
// face has shows the missing-glyph box.
bool is_control(char32_t c) { return c < 0x20 || c == 0x7F; }

// The glyph of c from the face or the fallback; null when neither can draw it.
const Glyph* glyph_of(const Faces& g, const FontSpec& f, char32_t c) {
  OpenFace* face = g.main;
  FT_UInt index = face ? FT_Get_Char_Index(face->face, c) : 0;
  if (!index && g.fallback) {
    face = g.fallback;
    index = FT_Get_Char_Index(face->face, c);
  }
  if (!face || (!index && is_control(c))) return nullptr;
  int pixels = std::max(f.pixels, 1);
  GlyphKey key{face->face, pixels, index};
  auto& cache = glyphs();
  if (auto hit = cache.find(key); hit != cache.end()) {
    ++g_stats.hits;
    return &hit->second;
  }
  if (!size_face(face, pixels) || FT_Load_Glyph(face->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
    return nullptr;
  ++g_stats.renders;
  FT_GlyphSlot gs = face->face->glyph;
  const FT_Bitmap& bm = gs->bitmap;
  Glyph out;
  out.left = gs->bitmap_left;
  out.top = gs->bitmap_top;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.pitch = out.width;
  out.advance = static_cast<int>((gs->advance.x + 32) >> 6);
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  for (int row = 0; row < out.height; ++row)
    for (int col = 0; col < out.width; ++col)
      out.coverage[static_cast<size_t>(row) * out.width + col] = bm.buffer[row * bm.pitch + col];
  if (cache.size() >= kMaxGlyphs) cache.clear();
  return &cache.emplace(key, std::move(out)).first->second;
}

}  // namespace

std::string font_file(const std::u16string& face, bool bold) {
  if (auto added = pel::gdi::memfont::find(face, bold)) return added->key;
  std::u16string f;
  for (char16_t c : face) f += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  const std::string lib = "/usr/share/fonts/truetype/liberation2/";
  if (contains(f, u"arial") || contains(f, u"helvetica"))
    return lib + (bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf");
  if (contains(f, u"times")) return lib + (bold ? "LiberationSerif-Bold.ttf" : "LiberationSerif-Regular.ttf");
  if (contains(f, u"courier")) return lib + (bold ? "LiberationMono-Bold.ttf" : "LiberationMono-Regular.ttf");
  if (contains(f, u"gothic") || contains(f, u"mincho") || contains(f, u"meiryo") || contains(f, u"ゴシック") ||
      contains(f, u"明朝") || contains(f, u"メイリオ") || contains(f, u"ipa"))
    return kJapanese;
  const std::string dv = "/usr/share/fonts/truetype/dejavu/";
  // Asked on every text call: the installed fonts are looked at once.
  static const bool haveBold = exists(dv + "DejaVuSans-Bold.ttf");
  return dv + (bold && haveBold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

const char* fallback_file() { return kJapanese; }

void forget_face(const std::string& file) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = open_faces().find(file);
  if (it == open_faces().end()) return;
  FT_Face gone = it->second.face;
  // Glyphs are kept by face: a later face may get the same address.
  auto& cache = glyphs();
  for (auto g = cache.begin(); g != cache.end();) g = std::get<0>(g->first) == gone ? cache.erase(g) : std::next(g);
  if (gone) FT_Done_Face(gone);
  open_faces().erase(it);
}

namespace {

// The em of a cell `height` pixels high in `face`, as the Windows face of
// that name divides its cell: Meiryo's cell is one and a half ems, the
// Gothic and Mincho faces' one em, the others' about 1.2. Pages laid out
// for those faces then fit their texts here too.
int em_of_cell(const std::u16string& face, int height) {
  std::u16string f;
  for (char16_t c : face) f += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (contains(f, u"meiryo") || contains(f, u"メイリオ")) return std::max(1, height * 2 / 3);
  if (contains(f, u"gothic") || contains(f, u"mincho") || contains(f, u"ゴシック") || contains(f, u"明朝")) return height;
  return std::max(1, height * 5 / 6);
}

}  // namespace

FontSpec spec_of(const LOGFONTW& lf) {
  FontSpec f;
  f.face = std::u16string(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
  if (f.face.empty()) f.face = u"MS Shell Dlg";
  f.pixels = lf.lfHeight < 0 ? -lf.lfHeight : em_of_cell(f.face, lf.lfHeight);
  if (lf.lfHeight == 0 || f.pixels > 4096) f.pixels = 11;
  f.bold = lf.lfWeight >= 600;
  return f;
}

int line_height(const FontSpec& f) {
  std::lock_guard<std::mutex> guard(g_lock);
  OpenFace* face = faces_for(f).main;
  if (!face || !size_face(face, f.pixels)) return f.pixels + f.pixels / 4;
  return static_cast<int>((face->face->size->metrics.ascender - face->face->size->metrics.descender + 63) >> 6);
}

int ascent(const FontSpec& f) {
  std::lock_guard<std::mutex> guard(g_lock);
  OpenFace* face = faces_for(f).main;
  if (!face || !size_face(face, f.pixels)) return f.pixels;
  return static_cast<int>((face->face->size->metrics.ascender + 63) >> 6);
}

int text_width(const FontSpec& f, std::u16string_view s) {
  std::lock_guard<std::mutex> guard(g_lock);
  Faces g = faces_for(f);
  int w = 0;
  for (size_t i = 0; i < s.size();) {
    char32_t c = next_char(s, i);
    if (const Glyph* gl = glyph_of(g, f, c)) w += gl->advance;
  }
  return w;
}

int draw(const Pixels& px, const RECT& clip, int x, int y, std::u16string_view s, const FontSpec& f,
         COLORREF color, int underline, const INT* advances) {
  if (!px.bits || px.width <= 0 || px.height <= 0) return x;
  int base = y + ascent(f);
  RECT c{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0), std::min<LONG>(clip.right, px.width),
         std::min<LONG>(clip.bottom, px.height)};
  int cr = color & 0xFF, cg = (color >> 8) & 0xFF, cb = (color >> 16) & 0xFF;
  std::lock_guard<std::mutex> guard(g_lock);
  Faces g = faces_for(f);
  int pen = x;
  for (size_t i = 0; i < s.size();) {
    const int unit = static_cast<int>(i);
    char32_t ch = next_char(s, i);
    const Glyph* gl = glyph_of(g, f, ch);
    int adv = gl ? gl->advance : 0;
    if (advances) adv = advances[unit];
    if (gl) {
      int left = pen + gl->left, top = base - gl->top;
      int r0 = std::max(0, static_cast<int>(c.top) - top), r1 = std::min(gl->height, static_cast<int>(c.bottom) - top);
      int c0 = std::max(0, static_cast<int>(c.left) - left),
          c1 = std::min(gl->width, static_cast<int>(c.right) - left);
      for (int row = r0; row < r1; ++row) {
        uint32_t* line = px.bits + static_cast<size_t>(top + row) * px.stride;
        const uint8_t* cov = gl->coverage.data() + static_cast<size_t>(row) * gl->pitch;
        for (int col = c0; col < c1; ++col) {
          int a = cov[col];
          if (!a) continue;
          uint32_t& d = line[left + col];
          int dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
          // Blend as a weighted sum of two non-negative terms: the division then rounds to the nearest
          // level whichever way the text differs from its background.
          dr = (cr * a + dr * (255 - a) + 127) / 255;
          dg = (cg * a + dg * (255 - a) + 127) / 255;
          db = (cb * a + db * (255 - a) + 127) / 255;
          d = (static_cast<uint32_t>(dr) << 16) | (static_cast<uint32_t>(dg) << 8) | static_cast<uint32_t>(db);
        }
      }
    }
    if (unit == underline) {
      int uy = base + 1;
      if (uy >= c.top && uy < c.bottom)
        for (int p = std::max<int>(pen, c.left); p < std::min<int>(pen + adv, c.right); ++p)
          px.bits[static_cast<size_t>(uy) * px.stride + p] = (cr << 16) | (cg << 8) | cb;
    }
    pen += adv;
  }
  return pen;
}

CacheStats cache_stats() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_stats;
}

}  // namespace pel::screentext
