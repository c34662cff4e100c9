/*
 * Packs dialogs, menus and accelerator tables into little-endian byte records and unpacks them
 * again, and keeps the records of a text resource file in a map sorted by type, id and language.
 * An encoder and its decoder share one field order, so a change to one has to be made in the
 * other. module_resources turns a module's path into that of its resource file, load and parse
 * fill the map, and find searches it. The strings find hands out lie in the map and last until it
 * is parsed anew or freed.
 */
#include "platform/resitems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/hex.h"
#include "platform/winmodule.h"
#include "platform/winnls.h"

namespace pel {

namespace {

// A name's position is the numeric value of its ResType, so the order here has to follow the enum.
const char* const kTypes[] = {"DIALOG", "STRING", "BITMAP", "ICON", "MENU", "ACCELERATORS",
                              "BINARY", "CURSOR", "GROUP_CURSOR"};

// Little-endian writer and bounds-checked reader of the records.
struct Out {
  std::string s;
  void u8(unsigned v) { s += static_cast<char>(v & 0xFF); }
  void u16(unsigned v) { u8(v), u8(v >> 8); }
  void u32(DWORD v) { u16(v & 0xFFFF), u16(v >> 16); }
  // A 16-bit count of code units, then the units, with no terminator: "OK" becomes 02 00 4F 00 4B
  // 00.
  void str(const std::u16string& t) {
    u16(static_cast<unsigned>(t.size()));
    for (char16_t c : t) u16(c);
  }
};

// Reads from the front of a view it does not own. The first short read clears ok, which nothing
// sets again, so a decoder can read a run of fields and test ok once.
struct In {
  std::string_view s;
  bool ok = true;
  unsigned u8() {
    if (s.empty()) return ok = false, 0;
    unsigned v = static_cast<unsigned char>(s[0]);
    s.remove_prefix(1);
    return v;
  }
  unsigned u16() {
    // The low byte is read in a statement of its own, since C++ does not fix which operand of | is
    // evaluated first.
    unsigned lo = u8();
    return lo | (u8() << 8);
  }
  DWORD u32() {
    DWORD lo = u16();
    return lo | (static_cast<DWORD>(u16()) << 16);
  }
  std::u16string str() {
    size_t n = u16();
    // The length is checked before the string is allocated: a count of 3 needs 6 more bytes.
    if (!ok || s.size() < 2 * n) return ok = false, std::u16string();
    std::u16string t(n, 0);
    for (auto& c : t) c = static_cast<char16_t>(u16());
    return t;
  }
};

using pel::hex_digit;

// Reads a count and then the items, calling itself for a submenu, which lies straight after its
// parent's text. On failure out may hold the items read so far.
bool decode_items(In& in, std::vector<MenuItem>& out, int depth) {
  // The nesting comes from the data, so it is capped to bound the recursion; the outermost list is
  // depth 0.
  if (depth > 16) return false;
  size_t n = in.u16();
  if (!in.ok || n > in.s.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    MenuItem m;
    m.flags = static_cast<WORD>(in.u16());
    m.id = static_cast<WORD>(in.u16());
    m.text = in.str();
    if (!in.ok) return false;
    if ((m.flags & 0x10) && !decode_items(in, m.items, depth + 1)) return false;
    out.push_back(std::move(m));
  }
  return in.ok;
}

// Items below an entry whose 0x10 bit is clear are not written, because decode_items looks for a
// nested list only where that bit is set.
void encode_items(Out& o, const std::vector<MenuItem>& items) {
  o.u16(static_cast<unsigned>(items.size()));
  for (const auto& m : items) {
    o.u16(m.flags), o.u16(m.id), o.str(m.text);
    if (m.flags & 0x10) encode_items(o, m.items);
  }
}

}  // namespace

const char* res_type_name(ResType t) { return kTypes[static_cast<int>(t)]; }

bool res_type_of(std::string_view name, ResType& out) {
  for (int i = 0; i < static_cast<int>(std::size(kTypes)); ++i)
    if (name == kTypes[i]) {
      out = static_cast<ResType>(i);
      return true;
    }
  return false;
}

std::string encode_dialog(const DialogTemplate& d) {
  Out o;
  o.u32(d.style), o.u32(d.exStyle);
  // Signed coordinates go out as their low 16 bits, so -1 becomes FF FF, and the cast to SHORT in
  // decode_dialog brings the sign back.
  o.u16(static_cast<WORD>(d.x)), o.u16(static_cast<WORD>(d.y)), o.u16(static_cast<WORD>(d.cx)),
      o.u16(static_cast<WORD>(d.cy));
  o.u16(d.pointSize), o.u16(d.weight), o.u8(d.italic);
  o.str(d.face), o.str(d.caption), o.str(d.className);
  o.u16(d.menuId);
  o.u16(static_cast<unsigned>(d.items.size()));
  for (const auto& it : d.items) {
    o.u32(it.style), o.u32(it.exStyle);
    o.u16(static_cast<WORD>(it.x)), o.u16(static_cast<WORD>(it.y)), o.u16(static_cast<WORD>(it.cx)),
        o.u16(static_cast<WORD>(it.cy));
    o.u32(it.id);
    o.str(it.className), o.str(it.text);
    o.u16(it.imageId);
  }
  return o.s;
}

// Succeeds only if the record is used up exactly; on failure d may be half filled.
bool decode_dialog(std::string_view data, DialogTemplate& d) {
  In in{data};
  d = DialogTemplate();
  d.style = in.u32(), d.exStyle = in.u32();
  d.x = static_cast<SHORT>(in.u16()), d.y = static_cast<SHORT>(in.u16());
  d.cx = static_cast<SHORT>(in.u16()), d.cy = static_cast<SHORT>(in.u16());
  d.pointSize = static_cast<WORD>(in.u16()), d.weight = static_cast<WORD>(in.u16());
  d.italic = static_cast<BYTE>(in.u8());
  d.face = in.str(), d.caption = in.str(), d.className = in.str();
  d.menuId = static_cast<WORD>(in.u16());
  // The 26 bytes are style and exStyle 8, the four coordinates 8, id 4, two empty strings 4 and
  // imageId 2.
  size_t n = in.u16();
  // Each item takes at least 26 bytes: a count beyond the data is a lie.
  if (!in.ok || n * 26 > in.s.size()) return false;
  for (size_t i = 0; i < n && in.ok; ++i) {
    DialogItem it;
    it.style = in.u32(), it.exStyle = in.u32();
    it.x = static_cast<SHORT>(in.u16()), it.y = static_cast<SHORT>(in.u16());
    it.cx = static_cast<SHORT>(in.u16()), it.cy = static_cast<SHORT>(in.u16());
    it.id = in.u32();
    it.className = in.str(), it.text = in.str();
    it.imageId = static_cast<WORD>(in.u16());
    d.items.push_back(std::move(it));
  }
  return in.ok && in.s.empty();
}

std::string encode_menu(const std::vector<MenuItem>& items) {
  Out o;
  encode_items(o, items);
  return o.s;
}

bool decode_menu(std::string_view data, std::vector<MenuItem>& out) {
  In in{data};
  out.clear();
  return decode_items(in, out, 0) && in.s.empty();
}

std::string encode_accelerators(const std::vector<Accelerator>& items) {
  Out o;
  o.u16(static_cast<unsigned>(items.size()));
  for (const auto& a : items) o.u8(a.flags), o.u16(a.key), o.u16(a.cmd);
  return o.s;
}

bool decode_accelerators(std::string_view data, std::vector<Accelerator>& out) {
  In in{data};
  out.clear();
  size_t n = in.u16();
  // Five bytes are flags 1, key 2 and cmd 2. The size must match exactly, so two entries need 2 +
  // 10 bytes and the loop cannot run short.
  if (!in.ok || n * 5 != in.s.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    Accelerator a;
    a.flags = static_cast<BYTE>(in.u8());
    a.key = static_cast<WORD>(in.u16());
    a.cmd = static_cast<WORD>(in.u16());
    out.push_back(a);
  }
  return in.ok;
}

// Writes one record in the form parse reads: a MENU with id 7, language 1033 and bytes 01 AB gives
// RES, MENU, 7, 0409 and 01ab, parted by tabs.
std::string ResourceFile::line(ResType type, UINT id, WORD lang, std::string_view data) {
  static const char digits[] = "0123456789abcdef";
  std::string out = std::string("RES\t") + res_type_name(type) + "\t" + std::to_string(id) + "\t";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(lang >> shift) & 0xF];
  out += '\t';
  size_t at = out.size();
  out.resize(at + 2 * data.size() + 1);
  for (unsigned char c : data) out[at++] = digits[c >> 4], out[at++] = digits[c & 0xF];
  out[at] = '\n';
  return out;
}

// All or nothing: the first bad record empties the map and reports its line, counted from 1. Lines
// without the RES tag are passed over.
bool ResourceFile::parse(std::string_view text, std::string* error) {
  items_.clear();
  size_t lineNo = 0;
  auto fail = [&](const char* why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    items_.clear();
    return false;
  };
  while (!text.empty()) {
    ++lineNo;
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 4) != "RES\t") continue;  // strings, comments
    line.remove_prefix(4);
    std::string_view f[4];
    for (int i = 0; i < 3; ++i) {
      size_t tab = line.find('\t');
      if (tab == std::string_view::npos) return fail("too few fields");
      f[i] = line.substr(0, tab);
      line.remove_prefix(tab + 1);
    }
    f[3] = line;
    ResType type;
    if (!res_type_of(f[0], type)) return fail("unknown resource type");
    // Five digits at most keep id below 100000, so it cannot overflow before the range check.
    if (f[1].empty() || f[1].size() > 5) return fail("bad id");
    UINT id = 0;
    for (char c : f[1]) {
      if (c < '0' || c > '9') return fail("bad id");
      id = id * 10 + static_cast<UINT>(c - '0');
    }
    if (id > 65535) return fail("id beyond 65535");
    if (f[2].size() != 4) return fail("bad language");
    WORD lang = 0;
    for (char c : f[2]) {
      int v = hex_digit(c);
      if (v < 0) return fail("bad language");
      lang = static_cast<WORD>(lang << 4 | v);
    }
    if (f[3].size() % 2) return fail("odd hex data");
    std::string data(f[3].size() / 2, '\0');
    for (size_t i = 0; i < data.size(); ++i) {
      int hi = hex_digit(f[3][2 * i]), lo = hex_digit(f[3][2 * i + 1]);
      if (hi < 0 || lo < 0) return fail("bad hex data");
      data[i] = static_cast<char>(hi << 4 | lo);
    }
    // emplace does not replace, so a second record with the same type, id and language is refused.
    if (!items_.emplace(std::make_tuple(static_cast<int>(type), id, lang), std::move(data)).second)
      return fail("repeated resource");
  }
  return true;
}

bool ResourceFile::load(const std::string& path, std::string* error) {
  // Whole, in one piece as large as the file (a stream copies it twice more).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  std::string text;
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return parse(text, error);
}

const std::string* ResourceFile::find_exact(ResType type, UINT id, WORD lang) const {
  auto it = items_.find(std::make_tuple(static_cast<int>(type), id, lang));
  return it == items_.end() ? nullptr : &it->second;
}

// Tries the exact language first, then for language 0 the user's language and English, then the
// neutral entry, and last the lowest language number the resource has.
const std::string* ResourceFile::find(ResType type, UINT id, WORD lang) const {
  auto it = items_.find(std::make_tuple(static_cast<int>(type), id, lang));
  if (it != items_.end()) return &it->second;
  if (lang == 0) {
    // No language asked: the user's locale's, its language in another
    // territory, then English, before whatever the module holds first.
    const WORD user = GetUserDefaultLangID();
    // Keys sort by type, id and language, so a resource's languages lie side by side. The mask
    // keeps the primary language: 0x0407 and 0x0807 both give 7.
    for (it = items_.lower_bound(std::make_tuple(static_cast<int>(type), id, WORD(1)));
         it != items_.end() && std::get<0>(it->first) == static_cast<int>(type) && std::get<1>(it->first) == id; ++it)
      if ((std::get<2>(it->first) & 0x3FF) == (user & 0x3FF)) return &it->second;
    if (const std::string* english = find_exact(type, id, 1033)) return english;
  }
  it = items_.find(std::make_tuple(static_cast<int>(type), id, WORD(0)));
  if (it != items_.end()) return &it->second;
  it = items_.lower_bound(std::make_tuple(static_cast<int>(type), id, WORD(0)));
  if (it != items_.end() && std::get<0>(it->first) == static_cast<int>(type) && std::get<1>(it->first) == id)
    return &it->second;
  return nullptr;
}

// Loads a module's resource file once and shares it afterwards. libx.so is looked up as libx.res,
// and prog as prog.res.
std::shared_ptr<const ResourceFile> module_resources(void* module) {
  char path[4096];
  DWORD n = GetModuleFileNameA(static_cast<HMODULE>(module), path, sizeof path);
  if (n == 0 || n >= sizeof path) return nullptr;
  std::string file(path, n);
  size_t slash = file.find_last_of('/');
  if (file.size() > 3 && file.compare(file.size() - 3, 3, ".so") == 0) file.replace(file.size() - 3, 3, ".res");
  else if (file.size() < 4 || file.compare(file.size() - 4, 4, ".res") != 0 || slash == file.size() - 5)
    file += ".res";
  static std::mutex lock;
  static auto* cache = new std::map<std::string, std::shared_ptr<const ResourceFile>>;
  // Held through the load, so two threads cannot read the same file at once.
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache->find(file);
  if (it != cache->end()) return it->second;
  auto r = std::make_shared<ResourceFile>();
  // A failure is not remembered, so the next call tries the file again.
  if (!r->load(file)) return nullptr;
  cache->emplace(file, r);
  return r;
}

}  // namespace pel
