#include "platform/pgs_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <tuple>

namespace pel::pgs {

namespace {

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
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return out;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    static FT_Library library = nullptr;  // kept for the process, like fontconfig's own state
    if (library || FT_Init_FreeType(&library) == 0) {
      FT_Face face = nullptr;
      if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
        if (const char* name = FT_Get_Postscript_Name(face)) out.postscript_name = name;
        if (face->units_per_EM > 0 && face->ascender > 0)
          out.ascent = static_cast<double>(face->ascender) / face->units_per_EM;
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
  static auto* cache = new std::map<std::tuple<std::string, bool, bool>, FontFace>();
  std::lock_guard<std::mutex> lock(mutex);
  auto key = std::make_tuple(family, bold, italic);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  FontFace f = lookup(family, bold, italic);
  cache->emplace(key, f);
  return f;
}

}  // namespace pel::pgs
