/*
 * Finds the font file that best fits a family and style, and measures text with it in whole
 * pixels. find_font asks fontconfig for a match, reads the face's metrics with FreeType and caches
 * the answer; pixel_advances later reopens that file by its path and index. Both share one
 * FreeType library, used under a single mutex.
 */
#include "platform/pgs_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <tuple>

namespace pel::pgs {

namespace {

std::mutex g_ft_mutex;

// Call with g_ft_mutex held: the static is set without a lock of its own. After a failed start it
// stays null, so the next call tries again.
FT_Library library() {
  static FT_Library lib = nullptr;  // kept for the process, like fontconfig's own state
  if (!lib && FT_Init_FreeType(&lib) != 0) lib = nullptr;
  return lib;
}

FontFace lookup(const std::string& family, bool bold, bool italic) {
  FontFace out;
  // Our own configuration, kept for the process: it stays reachable.
  static FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return out;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return out;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions must come before FcFontMatch, which expects a completed pattern. The match
  // is the nearest font, so an absent family can yield a different face.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return out;
  FcChar8* file = nullptr;
  int index = 0;
  // The string belongs to match, so it is copied into out before match is destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    std::lock_guard<std::mutex> lock(g_ft_mutex);
    if (FT_Library lib = library()) {
      FT_Face face = nullptr;
      if (FT_New_Face(lib, reinterpret_cast<const char*>(file), index, &face) == 0) {
        if (const char* name = FT_Get_Postscript_Name(face)) out.postscript_name = name;
        // Bitmap-only faces may have no em size; the test prevents a division by zero and leaves
        // file empty, which pixel_advances takes as unusable. An ascender of 1901 in 2048 units
        // gives 0.928.
        if (face->units_per_EM > 0 && face->ascender > 0) {
          out.ascent = static_cast<double>(face->ascender) / face->units_per_EM;
          out.file = reinterpret_cast<const char*>(file);
          out.index = index;
          out.ascender = face->ascender;
          out.units_per_em = face->units_per_EM;
        }
        FT_Done_Face(face);
      }
    }
  }
  FcPatternDestroy(match);
  return out;
}

}  // namespace

FontFace find_font(const std::string& family, bool bold, bool italic) {
  static std::mutex mutex;
  // Never deleted, so it stays usable during static destruction at exit. Failed lookups are cached
  // as well.
  static auto* cache = new std::map<std::tuple<std::string, bool, bool>, FontFace>();
  std::lock_guard<std::mutex> lock(mutex);
  auto key = std::make_tuple(family, bold, italic);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  FontFace f = lookup(family, bold, italic);
  cache->emplace(key, f);
  return f;
}

// Gives one advance for each UTF-16 unit, so a surrogate pair gets two entries. The result is
// empty if the face cannot be opened or sized.
std::vector<long> pixel_advances(const FontFace& face, long em, const std::u16string& text) {
  std::vector<long> out;
  if (face.file.empty() || em <= 0) return out;
  std::lock_guard<std::mutex> lock(g_ft_mutex);
  FT_Library lib = library();
  FT_Face f = nullptr;
  if (!lib || FT_New_Face(lib, face.file.c_str(), face.index, &f) != 0) return out;
  if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(em)) == 0) {
    // Hinted for a one-bit device, as the engine loads its glyphs.
    for (char16_t c : text) {
      // Stays 0 when the glyph does not load, which keeps the list in step with the text. Advances
      // are in 1/64 pixel: 610 becomes (610 + 32) >> 6 = 10.
      long advance = 0;
      if (FT_Load_Glyph(f, FT_Get_Char_Index(f, c), FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0)
        advance = static_cast<long>((f->glyph->advance.x + 32) >> 6);
      out.push_back(advance);
    }
  }
  FT_Done_Face(f);
  return out;
}

}  // namespace pel::pgs
