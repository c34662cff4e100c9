// Resources beyond plain strings in a module's ".res" file. Besides the string
// lines ("id<TAB>text", see platform/resfile.h) the file holds lines
//   RES<TAB>TYPE<TAB>ID<TAB>LANG<TAB>DATA
// with TYPE one of DIALOG, STRING, BITMAP, ICON, MENU, ACCELERATORS, BINARY,
// CURSOR, GROUP_CURSOR, a decimal id (0-65535), a language as four hex digits
// and the data as lower-case hex.
// Data are read as records, never run. `pelrc` writes these files.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/wintypes.h"

namespace pel {

// Binary: the custom type "BINARY", raw bytes handed out as they are.
// Cursor: one image of a cursor (its hot spot, then the image with its AND
// mask); GroupCursor: a cursor's directory of those images, by their ids.
enum class ResType { Dialog, String, Bitmap, Icon, Menu, Accelerators, Binary, Cursor, GroupCursor };
const char* res_type_name(ResType t);
bool res_type_of(std::string_view name, ResType& out);

struct DialogItem {
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD id = 0;
  std::u16string className;
  std::u16string text;
  WORD imageId = 0;  // an icon or bitmap by number instead of a text
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  WORD pointSize = 8;
  WORD weight = 400;
  BYTE italic = 0;
  std::u16string face;
  std::u16string caption;
  std::u16string className;
  WORD menuId = 0;
  std::vector<DialogItem> items;
};

struct MenuItem {
  WORD flags = 0;  // MF_POPUP 0x10, MF_SEPARATOR 0x800, MF_GRAYED 0x1, MF_CHECKED 0x8
  WORD id = 0;
  std::u16string text;
  std::vector<MenuItem> items;
};

struct Accelerator {
  BYTE flags = 0;  // FVIRTKEY 1, FSHIFT 4, FCONTROL 8, FALT 16
  WORD key = 0;
  WORD cmd = 0;
};

std::string encode_dialog(const DialogTemplate& d);
bool decode_dialog(std::string_view data, DialogTemplate& out);
std::string encode_menu(const std::vector<MenuItem>& items);
bool decode_menu(std::string_view data, std::vector<MenuItem>& out);
std::string encode_accelerators(const std::vector<Accelerator>& items);
bool decode_accelerators(std::string_view data, std::vector<Accelerator>& out);

// The resources of one file, indexed by type, id and language.
class ResourceFile {
 public:
  // False with a reason and line number for a malformed RES line.
  bool parse(std::string_view text, std::string* error = nullptr);
  bool load(const std::string& path, std::string* error = nullptr);
  // The data of (type, id) in `lang`, else in the neutral language 0, else in
  // any language; null when there is none.
  const std::string* find(ResType type, UINT id, WORD lang = 0) const;
  // In that language only.
  const std::string* find_exact(ResType type, UINT id, WORD lang) const;
  size_t size() const { return items_.size(); }
  // One RES line for the data.
  static std::string line(ResType type, UINT id, WORD lang, std::string_view data);

 private:
  std::map<std::tuple<int, UINT, WORD>, std::string> items_;
};

// The resource file beside a module: "NAME.res" for a code module
// "NAME.so" or the data module's own file; null for an unknown module.
// Read once per process and kept.
std::shared_ptr<const ResourceFile> module_resources(void* module);

}  // namespace pel
