/*
 * Keeps the fonts a process adds from memory in one registry, a map from a running number to the
 * faces read from one block of data. AddFontMemResourceEx copies the data, has FreeType check each
 * face and returns a handle made from the number; RemoveFontMemResourceEx turns the handle back
 * into the number and drops the entry. Lookups by family or key hand out shared pointers, so a
 * face already handed out outlives its removal. One mutex guards the map, the counter and the
 * FreeType library.
 */
#include "memfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "engine.h"
#include "platform/screentext.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/wingdi.h"

namespace pel::gdi::memfont {

namespace {

struct Resource {
  std::vector<std::shared_ptr<const Face>> faces;
};

std::mutex g_lock;  // the registry, and the FreeType library that reads new data
uintptr_t g_next = 1;
// Call with g_lock held. The map is never destroyed, so calls made while the process exits still
// find it.
std::map<uintptr_t, Resource>& registry() {
  static auto* m = new std::map<uintptr_t, Resource>;
  return *m;
}

std::u16string lower(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

// Reads every face of the data; empty when any of them is not a scalable
// TrueType or OpenType face.
std::vector<std::shared_ptr<const Face>> read_faces(const std::shared_ptr<const std::vector<unsigned char>>& data,
                                                    uintptr_t id) {
  // Made at the first call, under the caller's g_lock. A failed start is remembered as null, and
  // each later call then returns no faces.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) ? nullptr : l;
  }();
  std::vector<std::shared_ptr<const Face>> out;
  if (!lib) return out;
  FT_Face probe = nullptr;
  // Index -1 opens no particular face and only tells how many there are. FreeType reads the
  // caller's bytes in place, so data must outlive each FT_Face; all of them are closed before this
  // returns.
  if (FT_New_Memory_Face(lib, data->data(), static_cast<FT_Long>(data->size()), -1, &probe)) return out;
  const long count = probe->num_faces;
  FT_Done_Face(probe);
  if (count < 1 || count > kMaxFaces) return out;
  for (long i = 0; i < count; ++i) {
    FT_Face f = nullptr;
    if (FT_New_Memory_Face(lib, data->data(), static_cast<FT_Long>(data->size()), i, &f)) return {};
    const char* format = FT_Get_Font_Format(f);
    // The sfnt wrapper alone does not tell the outline format, hence the test by name; "CFF" is
    // OpenType with PostScript outlines. The family name must not be null because it is assigned
    // to a std::string below.
    const bool usable = FT_IS_SFNT(f) && FT_IS_SCALABLE(f) && format &&
                        (!std::strcmp(format, "TrueType") || !std::strcmp(format, "CFF")) && f->family_name;
    if (usable) {
      auto face = std::make_shared<Face>();
      face->key = "memory:" + std::to_string(id) + ":" + std::to_string(i);
      face->family = f->family_name;
      face->style = f->style_name ? f->style_name : "Regular";
      face->bold = f->style_flags & FT_STYLE_FLAG_BOLD;
      face->italic = f->style_flags & FT_STYLE_FLAG_ITALIC;
      face->index = i;
      face->data = data;
      out.push_back(face);
    }
    FT_Done_Face(f);
    if (!usable) return {};
  }
  return out;
}

}  // namespace

std::shared_ptr<const Face> find(const std::u16string& family, bool bold) {
  const std::u16string want = lower(family);
  std::lock_guard<std::mutex> guard(g_lock);
  std::shared_ptr<const Face> any;
  for (auto& [id, r] : registry())
    for (auto& f : r.faces) {
      std::u16string name;
      if (!pel::utf8_to_utf16(f->family, name) || lower(name) != want) continue;
      if (f->bold == bold && !f->italic) return f;
      // Weight counts before slant when there is no upright match. Asked for bold with Regular and
      // Bold Italic registered, Regular is held first and Bold Italic then replaces it.
      if (!any || (f->bold == bold && any->bold != bold)) any = f;
    }
  return any;
}

std::shared_ptr<const Face> by_key(const std::string& key) {
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto& [id, r] : registry())
    for (auto& f : r.faces)
      if (f->key == key) return f;
  return nullptr;
}

std::vector<Face> all() {
  std::lock_guard<std::mutex> guard(g_lock);
  // The faces are copied, but their font bytes stay shared through the data pointer.
  std::vector<Face> out;
  for (auto& [id, r] : registry())
    for (auto& f : r.faces) out.push_back(*f);
  return out;
}

}  // namespace pel::gdi::memfont

using namespace pel::gdi;

// The data is copied: the caller may free its resource at once. A size over
// the cap is refused before anything is allocated.
extern "C" HANDLE AddFontMemResourceEx(LPVOID pFileView, DWORD cjSize, LPVOID pvResrved, DWORD* pNumFonts) {
  if (pNumFonts) *pNumFonts = 0;
  if (!pFileView || !cjSize || pvResrved || !pNumFonts) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (cjSize > memfont::kMaxBytes) {
    trace("AddFontMemResourceEx: " + std::to_string(cjSize) + " bytes is over the " +
          std::to_string(memfont::kMaxBytes) + "-byte limit");
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const auto* p = static_cast<const unsigned char*>(pFileView);
  auto data = std::make_shared<const std::vector<unsigned char>>(p, p + cjSize);
  std::lock_guard<std::mutex> guard(memfont::g_lock);
  // The number is used up only on success, further down. Reading and advancing it under one lock
  // keeps two calls from sharing it, and a removed font's keys do not come back for other data.
  const uintptr_t id = memfont::g_next;
  auto faces = memfont::read_faces(data, id);
  if (faces.empty()) {
    trace("AddFontMemResourceEx: not TrueType or OpenType font data");
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  memfont::g_next += 1;
  *pNumFonts = static_cast<DWORD>(faces.size());
  memfont::registry()[id].faces = std::move(faces);
  // Number 1 becomes 0x1F and number 2 becomes 0x2F; removal checks the low four bits and shifts
  // them off.
  return reinterpret_cast<HANDLE>(id << 4 | 0xF);  // never a pointer of ours
}

extern "C" BOOL RemoveFontMemResourceEx(HANDLE h) {
  const auto v = reinterpret_cast<uintptr_t>(h);
  // The keys are collected under the lock but used after it is released, so the screen text code
  // runs without g_lock held. The mutex is not recursive: a call from there to by_key would
  // otherwise block.
  std::vector<std::string> keys;
  {
    std::lock_guard<std::mutex> guard(memfont::g_lock);
    auto it = (v & 0xF) == 0xF ? memfont::registry().find(v >> 4) : memfont::registry().end();
    if (it == memfont::registry().end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    for (auto& f : it->second.faces) keys.push_back(f->key);
    memfont::registry().erase(it);
  }
  // Text drawn from now on takes the faces it took before.
  for (const std::string& k : keys) pel::screentext::forget_face(k);
  return TRUE;
}
