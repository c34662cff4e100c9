/*
 * Keeps a Windows-style registry in text files, one hive for the machine and one for each
 * effective user, and answers the Reg* calls from them. A call resolves its handle to a hive and a
 * path, then either reads through `load`, which hands out a shared tree snapshot, or changes the
 * tree through `mutate`, which locks, edits, writes a new file and renames it in. Both share a
 * cache with one parsed tree per hive, matched by file identity. The ANSI forms convert text and
 * call the wide ones, and the `pel` functions at the end offer whole-tree access, export and
 * checking.
 */
#include "platform/winreg.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "casefold.h"
#include "platform/hex.h"
#include "platform/codepage.h"
#include "platform/root.h"
#include "platform/regtree.h"
#include "platform/utf.h"

namespace {

// The first non-empty line of a hive must equal this text exactly, otherwise `parse` refuses the
// hive.
constexpr const char* kHeader = "Windows Registry Editor Version 5.00";
// Both name limits count UTF-16 units without the terminator, as `wide_chars` measures them, not
// UTF-8 bytes. The ANSI enumerators size their buffers from them plus one.
constexpr size_t kMaxKeyNameChars = 255;
constexpr size_t kMaxValueNameChars = 16383;

enum class Hive { Machine, User };

struct Value {
  std::string name;  // UTF-8, spelling as created
  DWORD type = REG_NONE;
  // Strings lie here as UTF-16 little-endian bytes with whatever terminator the caller passed, so
  // the size need not be even or end in a zero unit.
  std::string data;  // exact bytes
};

struct Key {
  std::string name;
  // Held in creation order, which is also the order of the file and of enumeration. Pushing or
  // erasing moves the elements, so a `Value*` must not be kept over such a change.
  std::vector<Value> values;
  // Each subkey is a separate allocation, so a `Key*` stays good while its siblings are added or
  // removed. `TreeView::make` relies on this to remember a key between calls.
  std::vector<std::unique_ptr<Key>> subkeys;
  // This key's own part of the hive text, kept while its values stay, so a
  // change rewrites the file without formatting every other key again.
  // Only a writer that owns the tree alone fills it.
  std::string text;
  bool text_ok = false;
  // Must follow every change to `values`; otherwise the next write would repeat the old section.
  // Adding or deleting subkeys does not need it, because the section names only this key and its
  // values.
  void touched() {
    text_ok = false;
    text.clear();
  }
};

}  // namespace

// An open key: its hive and the path of its key as spelled in the hive.
struct PelRegKey {
  // A handle stores a path and no pointer into a tree, so it outlives cache changes and rewrites
  // by other processes. Each call looks the path up again and reports ERROR_KEY_DELETED when it
  // has gone.
  Hive hive;
  std::vector<std::string> path;
  REGSAM access;
};

namespace {

// Zero means no crash point; 1 to 3 select the places in `mutate` where the process kills itself.
int g_crashPoint = 0;

// Compares names without regard to case by walking both at once. The two indexes may drift apart,
// since two characters that fold alike can take different numbers of UTF-8 bytes.
bool same_name(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Keys are looked up by a walk over their siblings: ASCII without decoding.
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
    // Equal bytes so far: the names agree up to here whatever they encode,
    // so only a difference is decoded (from the start of its character).
    if (x == y && i == j) {
      ++i, ++j;
      continue;
    }
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    // Remembers where the bytes first disagreed, so that a decode which does not reach past this
    // point is noticed below.
    const size_t differs = i;
    if (i == j && (x >= 0x80 || y >= 0x80)) {
      // Back to the lead byte only when the difference lies inside a
      // character both names start alike; a stray continuation byte is
      // compared where it stands (stepping back to the byte before it and
      // forward again would never end).
      size_t k = i;
      while (k > 0 && i - k < 3 && continuation(a[k - 1])) --k;
      if (k > 0) {
        const unsigned char lead = static_cast<unsigned char>(a[k - 1]);
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // With C3 A9 against C3 89 the difference is at index 1; the lead C3 at index 0 spans two
        // bytes and covers it, so both indexes go back to 0 and whole characters are decoded.
        if (lead >= 0xC0 && k - 1 + length > i) i = j = k - 1;
      }
    }
    if (x < 0x80 && y < 0x80) {
      // Setting bit 0x20 folds ASCII letters: 'A' (0x41) and 'a' (0x61) both give 0x61. The next
      // test is needed because '[' (0x5B) and '{' (0x7B) also differ in that bit alone but are not
      // letters.
      if (x != y && (x | 0x20) != (y | 0x20)) return false;
      if (x != y && !((x | 0x20) >= 'a' && (x | 0x20) <= 'z')) return false;
      ++i, ++j;
      continue;
    }
    char32_t ca, cb;
    size_t la = pel::utf8_decode_one(a, i, ca), lb = pel::utf8_decode_one(b, j, cb);
    // Text that does not decode, or a character that ends before the difference, cannot be folded.
    // The answer is then plain byte equality, which also guarantees that the loop ends.
    if (!la || !lb || i + la <= differs) return a == b;
    if (pel::detail::fold_upper(ca) != pel::detail::fold_upper(cb)) return false;
    i += la, j += lb;
  }
  // Both must be used up, otherwise a name would match any longer name that begins with it.
  return i == a.size() && j == b.size();
}

// Names are checked on every lookup and nearly all are ASCII, which needs
// no conversion to be measured or validated.
size_t wide_chars(const std::string& utf8) {
  // An ASCII character is one byte in UTF-8 and one unit in UTF-16, so the byte count is the
  // answer. Others are converted: a character beyond U+FFFF counts as two units.
  if (pel::is_ascii(utf8)) return utf8.size();
  std::u16string w;
  pel::utf8_to_utf16(utf8, w);
  return w.size();
}

// A linear search, ignoring case; the result belongs to `k` and is null when there is no such
// child.
Key* find_child(Key& k, const std::string& name) {
  for (auto& s : k.subkeys)
    if (same_name(s->name, name)) return s.get();
  return nullptr;
}

Value* find_value(Key& k, const std::string& name) {
  for (auto& v : k.values)
    if (same_name(v.name, name)) return &v;
  return nullptr;
}

// An empty path gives the root itself. The walk stops with null at the first part that is missing.
Key* find_path(Key& root, const std::vector<std::string>& path) {
  Key* k = &root;
  for (const auto& p : path)
    if (!(k = find_child(*k, p))) return nullptr;
  return k;
}

// The const forms cast only to reuse the search above, which changes nothing, and hand the result
// back as const.
const Key* find_child(const Key& k, const std::string& name) { return find_child(const_cast<Key&>(k), name); }
const Value* find_value(const Key& k, const std::string& name) { return find_value(const_cast<Key&>(k), name); }
const Key* find_path(const Key& root, const std::vector<std::string>& path) {
  return find_path(const_cast<Key&>(root), path);
}

// Copies the whole subtree, needed because the subkeys are uniquely owned. The kept text is copied
// too, so the first write after a copy still formats only what changed.
std::unique_ptr<Key> clone(const Key& k) {
  auto out = std::make_unique<Key>();
  out->name = k.name;
  out->values = k.values;
  out->text = k.text;
  out->text_ok = k.text_ok;
  out->subkeys.reserve(k.subkeys.size());
  for (const auto& s : k.subkeys) out->subkeys.push_back(clone(*s));
  return out;
}

const char* root_name(Hive h) { return h == Hive::Machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER"; }

// ---- text form ----------------------------------------------------------

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string hex_bytes(const std::string& data) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(data[i]);
    // The comma goes before each byte but the first, since `read_hex_list` refuses a trailing one:
    // bytes 01 AB give 01,ab.
    if (i) out += ',';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// A string value written as text only when reading it back gives the same bytes.
bool as_text(const Value& v, std::string& text) {
  // Two bytes are the least a terminated string can have. Shorter or odd-sized data goes out as
  // hex, so no byte is lost.
  if (v.type != REG_SZ || v.data.size() < 2 || v.data.size() % 2) return false;
  std::u16string w;
  for (size_t i = 0; i < v.data.size(); i += 2)
    w += static_cast<char16_t>(static_cast<unsigned char>(v.data[i]) |
                               static_cast<unsigned char>(v.data[i + 1]) << 8);
  // Reading text back adds exactly one terminator, so the data must end in one. Bytes 41 00 00 00
  // become "A", while 41 00 alone is written as hex(1):41,00.
  if (w.back() != 0) return false;
  w.pop_back();
  // Control characters would break the line-based format, and a zero inside the string, as left by
  // a second terminator, also lands here and sends the value to hex.
  for (char16_t c : w)
    if (c < 0x20 || c == 0x7F) return false;
  return pel::utf16_to_utf8(w, text);
}

void write_value(const Value& v, std::string& out) {
  // The unnamed (default) value is stored with an empty name and written as a bare @. `parse`
  // refuses a quoted empty name, so it has just one spelling.
  out += v.name.empty() ? "@" : quoted(v.name);
  out += '=';
  std::string text;
  if (as_text(v, text)) {
    out += quoted(text);
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    uint32_t d = 0;
    // The data is little-endian, so the bytes are taken from the last to the first: 10 00 00 00
    // gives dword:00000010. A REG_DWORD of another size falls through to the hex(4): form.
    for (int i = 3; i >= 0; --i) d = d << 8 | static_cast<unsigned char>(v.data[i]);
    char buf[16];
    snprintf(buf, sizeof buf, "dword:%08x", d);
    out += buf;
  } else if (v.type == REG_BINARY) {
    out += "hex:" + hex_bytes(v.data);
  } else {
    char buf[24];
    // The general form carries the type number in hex digits, so a type without a form of its own,
    // or a string that failed `as_text`, comes back with the same type and bytes.
    snprintf(buf, sizeof buf, "hex(%x):", v.type);
    out += buf + hex_bytes(v.data);
  }
  out += '\n';
}

// Writes depth first, a key's values directly under its heading and then its subkeys. A heading is
// written for an empty key too, as that is its only trace in the text; the root needs one only
// when it has values.
void write_key(const Key& k, const std::string& path, bool isRoot, std::string& out) {
  if (!isRoot || !k.values.empty()) {
    out += "\n[" + path + "]\n";
    for (const auto& v : k.values) write_value(v, out);
  }
  for (const auto& s : k.subkeys) write_key(*s, path + "\\" + s->name, false, out);
}

// As write_key, keeping each key's text in the tree for the next write.
void write_key_kept(Key& k, std::string& path, bool isRoot, std::string& out) {
  if (!isRoot || !k.values.empty()) {
    if (!k.text_ok) {
      // The section holds the full path in its heading. It can be kept because a key here is never
      // renamed or moved under another parent once it exists.
      k.text = "\n[" + path + "]\n";
      for (const auto& v : k.values) write_value(v, k.text);
      k.text_ok = true;
    }
    out += k.text;
  }
  for (const auto& s : k.subkeys) {
    // One path buffer serves the whole recursion: the child's name is appended, and cutting back
    // to this length afterwards restores it for the next sibling.
    const size_t at = path.size();
    path += '\\';
    path += s->name;
    write_key_kept(*s, path, false, out);
    path.resize(at);
  }
}

// Formats every key afresh and leaves the tree untouched, for trees that are only read.
std::string serialize(Hive h, const Key& root) {
  std::string out = kHeader;
  out += '\n';
  write_key(root, root_name(h), true, out);
  return out;
}

// For a writer that owns the tree alone.
std::string serialize_kept(Hive h, Key& root, size_t size_hint) {
  std::string out;
  // The old file size plus some room is a good guess for the new text, so it seldom has to be
  // moved while it grows.
  out.reserve(size_hint + 4096);
  out = kHeader;
  out += '\n';
  std::string path = root_name(h);
  write_key_kept(root, path, true, out);
  return out;
}

// Refuses control characters, since a line break in a name would split its line in the hive, and
// text that does not convert to UTF-16.
bool valid_name_text(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20) return false;
  if (pel::is_ascii(s)) return true;
  std::u16string w;
  return pel::utf8_to_utf16(s, w);
}

// Reads a quoted text at s[i] (after the opening quote); i ends after the closing one.
bool read_quoted(const std::string& s, size_t& i, std::string& out) {
  out.clear();
  while (i < s.size()) {
    char c = s[i++];
    if (c == '"') return true;
    if (c == '\\') {
      // A backslash may stand only before another backslash or a quote. Any other escape, or a
      // backslash at the end of the text, makes the whole line invalid.
      if (i >= s.size() || (s[i] != '\\' && s[i] != '"')) return false;
      c = s[i++];
    }
    out += c;
  }
  return false;
}

// "01,ab,..." (two digits a byte, commas between): a hive's binary values,
// the larger part of its text, so decoded digit by digit.
bool read_hex_list(const std::string& s, std::string& out) {
  out.clear();
  if (s.empty()) return true;
  // Each byte takes three characters but the last, which has no comma: "01,ab" is five characters,
  // and (5 + 1) / 3 = 2 bytes.
  out.reserve((s.size() + 1) / 3);
  for (size_t i = 0;;) {
    // A missing or non-hex digit yields -1. The second digit is looked at only after the first was
    // good, so the index never passes the end of the text.
    const int high = i + 2 <= s.size() ? pel::hex_digit(s[i]) : -1, low = high >= 0 ? pel::hex_digit(s[i + 1]) : -1;
    if (low < 0) return false;
    out += static_cast<char>(high << 4 | low);
    i += 2;
    // The list may end only after a complete byte. With "01," the loop goes round once more, finds
    // no digits and fails.
    if (i == s.size()) return true;
    if (s[i++] != ',') return false;
  }
}

bool parse_data(const std::string& s, Value& v) {
  if (!s.empty() && s[0] == '"') {
    size_t i = 1;
    std::string text;
    // Nothing may follow the closing quote, so a line with trailing characters is refused, not
    // silently shortened.
    if (!read_quoted(s, i, text) || i != s.size()) return false;
    std::u16string w;
    if (!pel::utf8_to_utf16(text, w)) return false;
    v.type = REG_SZ;
    v.data.clear();
    for (char16_t c : w) {
      v.data += static_cast<char>(c & 0xFF);
      v.data += static_cast<char>(c >> 8);
    }
    // The terminator that `as_text` removed, put back as one zero UTF-16 unit.
    v.data.append(2, '\0');
    return true;
  }
  if (s.rfind("dword:", 0) == 0) {
    std::string d = s.substr(6);
    // Exactly eight digits, as `write_value` prints them; this also keeps the number within 32
    // bits.
    if (d.size() != 8) return false;
    for (char c : d)
      if (!isxdigit(static_cast<unsigned char>(c))) return false;
    uint32_t x = static_cast<uint32_t>(std::stoul(d, nullptr, 16));
    v.type = REG_DWORD;
    v.data.assign(4, '\0');
    for (int k = 0; k < 4; ++k) v.data[k] = static_cast<char>((x >> (8 * k)) & 0xFF);
    return true;
  }
  if (s.rfind("hex:", 0) == 0) {
    v.type = REG_BINARY;
    return read_hex_list(s.substr(4), v.data);
  }
  if (s.rfind("hex(", 0) == 0) {
    size_t close = s.find("):");
    // The type starts at index 4, so a close at 4 means no digits and one past 12 means more than
    // eight. For "hex(2):" the close is at 5 and the type text is "2".
    if (close == std::string::npos || close == 4 || close > 12) return false;
    std::string t = s.substr(4, close - 4);
    for (char c : t)
      if (!isxdigit(static_cast<unsigned char>(c))) return false;
    unsigned long type = std::stoul(t, nullptr, 16);
    if (type > 0xFFFFFFFFul) return false;
    v.type = static_cast<DWORD>(type);
    return read_hex_list(s.substr(close + 2), v.data);
  }
  return false;
}

// Splits a key path at '\'; empty parts are refused.
bool split_path(const std::string& s, std::vector<std::string>& parts) {
  parts.clear();
  size_t start = 0;
  for (;;) {
    size_t bs = s.find('\\', start);
    std::string part = s.substr(start, bs == std::string::npos ? std::string::npos : bs - start);
    // Stricter than `sub_path`, which skips empty parts of a caller's argument: in a hive's
    // heading, a doubled or trailing backslash makes the file invalid.
    if (part.empty()) return false;
    parts.push_back(part);
    if (bs == std::string::npos) return true;
    start = bs + 1;
  }
}

bool parse(Hive h, const std::string& text, Key& root) {
  root = Key();
  // An empty file is an empty hive. `mutate` depends on this, since it creates the file with no
  // content in order to have something to lock.
  if (text.empty()) return true;
  std::vector<std::string> lines;
  size_t pos = 0;
  // A UTF-8 byte order mark at the start is stepped over, otherwise the header line would not
  // match.
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  pos = start;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    // Accepts lines that end in CR LF as well as a bare LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  size_t i = 0;
  while (i < lines.size() && lines[i].empty()) ++i;
  if (i == lines.size() || lines[i] != kHeader) return false;
  Key* current = nullptr;
  const std::string rootPrefix = root_name(h);
  for (++i; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return false;
      std::vector<std::string> parts;
      // The first part must name the root of this very hive, so text exported from one hive is not
      // read into the other.
      if (!split_path(line.substr(1, line.size() - 2), parts) || !same_name(parts[0], rootPrefix)) return false;
      current = &root;
      for (size_t p = 1; p < parts.size(); ++p) {
        if (!valid_name_text(parts[p]) || wide_chars(parts[p]) > kMaxKeyNameChars) return false;
        Key* next = find_child(*current, parts[p]);
        // Missing parents are made on the way, so a heading need not come after its parent's. A
        // heading that appears twice, even in another case, continues the same key.
        if (!next) {
          current->subkeys.push_back(std::make_unique<Key>());
          next = current->subkeys.back().get();
          next->name = parts[p];
        }
        current = next;
      }
      continue;
    }
    // A value line before any heading has no key to belong to.
    if (!current) return false;
    // Hex lists may go on over lines ending in '\'.
    while (!line.empty() && line.back() == '\\' && i + 1 < lines.size()) {
      line.pop_back();
      std::string next = lines[++i];
      size_t k = next.find_first_not_of(" \t");
      // The indentation of a continued line is dropped, so `hex:01,\` followed by `  02` joins to
      // `hex:01,02`.
      line += k == std::string::npos ? "" : next.substr(k);
    }
    Value v;
    size_t k = 0;
    if (line[0] == '@') {
      k = 1;
    } else if (line[0] == '"') {
      k = 1;
      if (!read_quoted(line, k, v.name) || v.name.empty() || !valid_name_text(v.name)) return false;
    } else {
      return false;
    }
    if (k >= line.size() || line[k] != '=') return false;
    if (!parse_data(line.substr(k + 1), v)) return false;
    // Two values whose names differ only in case would make lookups depend on their order, so a
    // duplicate makes the hive invalid.
    if (find_value(*current, v.name)) return false;
    current->values.push_back(std::move(v));
  }
  return true;
}

// ---- files --------------------------------------------------------------

std::string registry_folder() { return pel::root_folder() + "/registry"; }

std::string hive_file(Hive h) {
  if (h == Hive::Machine) return registry_folder() + "/HKLM.reg";
  // Each effective user id has its own file, so the path is worked out on each call and follows a
  // change of user. The cache compares this path for the same reason.
  return registry_folder() + "/HKCU/" + std::to_string(geteuid()) + ".reg";
}

LONG errno_code(int e) {
  switch (e) {
    case EACCES:
    case EPERM:
    // Opening with O_NOFOLLOW reports a symbolic link as ELOOP, which is treated as a refusal.
    case ELOOP:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_CANTWRITE;
  }
}

// The machine hive belongs to whoever owns its file (or, before it exists,
// the registry folder, or the root folder).
bool may_write_machine() {
  struct stat st;
  for (const std::string& p : {hive_file(Hive::Machine), registry_folder(), pel::root_folder()}) {
    // The first of the three that exists decides, and the later ones are not asked. An error other
    // than "does not exist" counts as no.
    if (lstat(p.c_str(), &st) == 0) return st.st_uid == geteuid();
    if (errno != ENOENT) return false;
  }
  return true;
}

bool read_fd(int fd, std::string& out) {
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    // A signal may interrupt the read before any data has come; that is not an error, so it is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

// The parsed hive of each file, kept while the file is the same: same inode,
// size and change times. Writers rename a new file in, so a change by another
// process shows as a new identity and is read again; our own writes put what
// they wrote here. The cached file stays open so its inode number cannot be
// given to a later file while we compare against it.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  int64_t mtime = 0;
  int64_t ctime = 0;
  bool operator==(const FileId&) const = default;
};

FileId file_id(const struct stat& st) {
  // Seconds and nanoseconds are joined into one count: 2 s and 5 ns become 2000000005.
  return FileId{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000ll + st.st_mtim.tv_nsec,
                st.st_ctim.tv_sec * 1000000000ll + st.st_ctim.tv_nsec};
}

struct CachedHive {
  std::string path;
  FileId id;
  std::shared_ptr<Key> root;
  // Owned by the slot and closed by `reset` when the slot is replaced or emptied.
  int fd = -1;
};

struct HiveCache {
  std::mutex lock;
  CachedHive hives[2];
};

HiveCache& hive_cache() {
  // Allocated once and never destroyed, so a registry call made from a static destructor at exit
  // still finds a working cache.
  static HiveCache* c = new HiveCache;
  return *c;
}

// The caller must hold the cache lock for as long as it uses the returned slot.
CachedHive& cached(Hive h) { return hive_cache().hives[h == Hive::Machine ? 0 : 1]; }

void reset(CachedHive& c, CachedHive next) {
  if (c.fd >= 0) close(c.fd);
  c = std::move(next);
}

std::shared_ptr<Key> cache_find(Hive h, const std::string& path, const FileId& id) {
  std::lock_guard<std::mutex> guard(hive_cache().lock);
  CachedHive& c = cached(h);
  // Returns another reference to the same tree. The raised use count is what tells `cache_take`
  // that a reader may still be looking at it.
  if (c.root && c.path == path && c.id == id) return c.root;
  return nullptr;
}

// Takes `fd`, an open descriptor of the file the tree was read from or written to.
void cache_put(Hive h, const std::string& path, const FileId& id, std::shared_ptr<Key> root, int fd) {
  std::lock_guard<std::mutex> guard(hive_cache().lock);
  // Replaces whatever the slot held and closes the old descriptor. Readers of the old tree keep it
  // alive through their own references.
  reset(cached(h), CachedHive{path, id, std::move(root), fd});
}

// For a change: the cached tree itself when no reader holds it, else a copy,
// so a reader's snapshot never changes under it.
std::shared_ptr<Key> cache_take(Hive h, const std::string& path, const FileId& id) {
  std::lock_guard<std::mutex> guard(hive_cache().lock);
  CachedHive& c = cached(h);
  if (!c.root || c.path != path || !(c.id == id)) return nullptr;
  // A count of one means only the slot holds the tree. It cannot rise meanwhile, as `cache_find`
  // makes new references under the same lock.
  std::shared_ptr<Key> out = c.root.use_count() == 1 ? std::move(c.root) : std::shared_ptr<Key>(clone(*c.root));
  // The slot is emptied in both cases: the tree is about to change and would no longer match the
  // file. If the change fails, the next reader parses the file again.
  reset(c, CachedHive{});
  return out;
}

using Snapshot = std::shared_ptr<const Key>;

// The current state of a hive; a missing file is an empty hive.
LONG load(Hive h, Snapshot& root) {
  const std::string path = hive_file(h);
  // The cached tree is asked for first without opening the file: a regular
  // file of the same identity, size and times that this user may read (the
  // cache holds it open, so its inode number is not given to another file).
  struct stat seen;
  if (lstat(path.c_str(), &seen) == 0 && S_ISREG(seen.st_mode)) {
    const uid_t me = geteuid();
    const bool readable = me == 0 || (seen.st_uid == me && (seen.st_mode & S_IRUSR));
    // A cache hit skips `open`, so the checks that opening would have made are repeated here; a
    // user hive must also belong to the caller.
    if (readable && (h != Hive::User || seen.st_uid == me)) {
      if (auto hit = cache_find(h, path, file_id(seen))) {
        root = hit;
        return ERROR_SUCCESS;
      }
    }
  }
  // Non-blocking: a FIFO put in place of a hive must not stop the reader.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      root = std::make_shared<const Key>();
      return ERROR_SUCCESS;
    }
    return errno == EACCES || errno == ELOOP ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
  }
  struct stat st;
  // Checked on the open descriptor, not on the path, so the file examined is the file that is read
  // even if the name is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (h == Hive::User && st.st_uid != geteuid())) {
    close(fd);
    return ERROR_ACCESS_DENIED;
  }
  const FileId id = file_id(st);
  if (auto hit = cache_find(h, path, id)) {
    close(fd);
    root = hit;
    return ERROR_SUCCESS;
  }
  std::string text;
  auto parsed = std::make_shared<Key>();
  if (!read_fd(fd, text)) {
    close(fd);
    return ERROR_CANTREAD;
  }
  if (!parse(h, text, *parsed)) {
    close(fd);
    return ERROR_BADDB;
  }
  // The cache now owns `fd`, so it must not be closed here.
  cache_put(h, path, id, parsed, fd);
  root = parsed;
  return ERROR_SUCCESS;
}

void make_folders() {
  // Results are ignored: the folders usually exist already, and if one could not be made, the open
  // in `mutate` fails and reports it.
  mkdir(pel::root_folder().c_str(), 0755);
  mkdir(registry_folder().c_str(), 0755);
  // Every user puts a file here; sticky, so none can replace another's.
  const std::string users = registry_folder() + "/HKCU";
  // `mkdir` has its mode cut by the process umask, so the mode is set again, and only by the
  // process that made the folder. 01733 lets others create and reach files without listing them.
  if (mkdir(users.c_str(), 01733) == 0) chmod(users.c_str(), 01733);
}

void crash_if(int point) {
  // SIGKILL cannot be caught, so no handlers or destructors run, as in a sudden death of the
  // process.
  if (g_crashPoint == point) raise(SIGKILL);
}

bool write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the data, so the loop goes on from `done`. A result of zero
    // counts as a failure, or the loop might never end.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// New files of a writer that died before its rename.
void remove_stale_temps(const std::string& folder, const std::string& base) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  const std::string prefix = base + ".new-";
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) {
      struct stat st;
      // Only the caller's own files are removed, and a symbolic link is judged by itself, not by
      // its target.
      if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid == geteuid())
        unlinkat(dirfd(d), e->d_name, 0);
    }
  }
  closedir(d);
}

// Read-change-write of a hive under its lock. `change` answers a code and
// sets `changed` when the hive must be written.
LONG mutate(Hive h, const std::function<LONG(Key&, bool&)>& change) {
  if (h == Hive::Machine && !may_write_machine()) return ERROR_ACCESS_DENIED;
  make_folders();
  const std::string path = hive_file(h);
  const mode_t mode = h == Hive::User ? 0600 : 0644;
  int fd = -1;
  // The lock is on the hive file itself; a rename by another writer while we
  // waited means the lock is on an old file, so take it again.
  for (;;) {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return errno_code(errno);
    struct stat own;
    if (fstat(fd, &own) != 0 || !S_ISREG(own.st_mode) || own.st_uid != geteuid()) {
      close(fd);
      return ERROR_ACCESS_DENIED;
    }
    // The lock belongs to this one opening of the file, so it also keeps out other threads of the
    // process. Closing the cache's descriptor of the same file does not release it.
    if (flock(fd, LOCK_EX) != 0) {
      close(fd);
      return ERROR_CANTWRITE;
    }
    struct stat a, b;
    // The lock counts only if the path still names the locked file. A writer that waited behind a
    // rename holds the old inode, and changing that copy would lose the other writer's change.
    if (fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) break;
    close(fd);
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return ERROR_CANTREAD;
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return ERROR_ACCESS_DENIED;
  }
  // Taken after the lock was won, so no other writer can replace the hive between this identity
  // and the read.
  const FileId id = file_id(st);
  std::shared_ptr<Key> root = cache_take(h, path, id);
  if (!root) {
    std::string text;
    if (!read_fd(fd, text)) {
      close(fd);
      return ERROR_CANTREAD;
    }
    root = std::make_shared<Key>();
    if (!parse(h, text, *root)) {
      close(fd);
      return ERROR_BADDB;
    }
  }
  bool changed = false;
  LONG r = change(*root, changed);
  if (r != ERROR_SUCCESS || !changed) {
    // A refused change may have touched the tree before it gave up.
    if (r == ERROR_SUCCESS) {
      // The lock lasts as long as its open file, and the cache may keep that for a long time.
      // Without this, every later writer would wait.
      flock(fd, LOCK_UN);  // the cache keeps the file open, not locked
      cache_put(h, path, id, std::move(root), fd);
    } else {
      close(fd);
    }
    return r;
  }
  const std::string folder = path.substr(0, path.find_last_of('/'));
  const std::string base = path.substr(path.find_last_of('/') + 1);
  remove_stale_temps(folder, base);
  // In the same folder as the hive, because a rename replaces a file in one step only within one
  // file system.
  std::string temp = path + ".new-XXXXXX";
  int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    close(fd);
    return errno_code(errno);
  }
  const std::string data = serialize_kept(h, *root, static_cast<size_t>(st.st_size));
  // `mkostemp` creates the file for its owner only. The final mode is set before the rename, so
  // the hive never appears under its name with the wrong one.
  bool ok = fchmod(out, mode) == 0;
  if (g_crashPoint == 1) {
    // Leaves half a temporary file behind, which shows that readers still see the old hive and
    // that the next writer can remove the rest.
    ok = ok && write_all(out, data.substr(0, data.size() / 2));
    crash_if(1);
  }
  // No fsync per change: the rename alone makes a change whole for every
  // other process, and a sync of file and folder per value made a spooler
  // set-up of some thousand values take minutes. Like the system's own
  // registry, the hive reaches the disk when the kernel writes it back.
  ok = ok && write_all(out, data);
  // Here the new text is complete but not yet in place, so the old hive is still the current one.
  crash_if(2);
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    close(out);
    unlink(temp.c_str());
    close(fd);
    return ERROR_CANTWRITE;
  }
  // After the rename, which sets the file's change time.
  struct stat written;
  if (fstat(out, &written) == 0) {
    // The changed tree and the descriptor of the new file go to the cache together, so the next
    // call in this process needs no parse.
    cache_put(h, path, file_id(written), std::move(root), out);
  } else {
    close(out);
  }
  crash_if(3);
  // Releases the lock only after the rename. A writer waiting on this file then finds another
  // inode at the path and starts over with the new one.
  close(fd);
  return ERROR_SUCCESS;
}

// ---- handles --------------------------------------------------------------

struct Handles {
  std::mutex lock;
  // The handles given out and not yet closed. A handle value is looked up here before it is
  // followed.
  std::unordered_set<PelRegKey*> live;
};

Handles& handles() {
  static Handles* h = new Handles;
  return *h;
}

// A copy of what a handle names, so that no lock is held over file work.
bool resolve(HKEY key, PelRegKey& out) {
  // The two predefined roots are fixed values, not allocated handles, so they are answered first,
  // with all rights and an empty path.
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) {
    out.hive = key == HKEY_LOCAL_MACHINE ? Hive::Machine : Hive::User;
    out.path.clear();
    out.access = KEY_ALL_ACCESS;
    return true;
  }
  Handles& hs = handles();
  std::lock_guard<std::mutex> guard(hs.lock);
  // The pointer is followed only after it was found in the set and while the lock is held, so
  // `RegCloseKey` cannot delete it during the copy.
  if (!key || !hs.live.count(key)) return false;
  out = *key;
  return true;
}

HKEY new_handle(Hive h, std::vector<std::string> path, REGSAM access) {
  auto* k = new PelRegKey{h, std::move(path), access};
  Handles& hs = handles();
  std::lock_guard<std::mutex> guard(hs.lock);
  hs.live.insert(k);
  return k;
}

bool to_utf8(LPCWSTR s, std::string& out) {
  out.clear();
  // A null argument becomes empty text, which means the unnamed value or the key itself.
  return !s || pel::utf16_to_utf8(std::u16string_view(s, pel::wide_length(s)), out);
}

// Parses a subkey argument: '\' separates, empty parts are skipped.
LONG sub_path(LPCWSTR subKey, std::vector<std::string>& parts) {
  std::string s;
  if (!to_utf8(subKey, s)) return ERROR_INVALID_PARAMETER;
  parts.clear();
  size_t start = 0;
  // The `<=` lets the last part through, and setting `bs` to the end then moves `start` past it.
  // "\Software\\Run" gives Software and Run; an empty argument gives no parts.
  while (start <= s.size()) {
    size_t bs = s.find('\\', start);
    if (bs == std::string::npos) bs = s.size();
    std::string part = s.substr(start, bs - start);
    if (!part.empty()) {
      if (!valid_name_text(part) || wide_chars(part) > kMaxKeyNameChars) return ERROR_INVALID_PARAMETER;
      parts.push_back(part);
    }
    start = bs + 1;
  }
  return ERROR_SUCCESS;
}

constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

// The rights a new handle gets; ERROR_ACCESS_DENIED when write rights are
// asked of the machine hive by someone who may not change it.
LONG grant(Hive h, REGSAM asked, REGSAM& granted) {
  bool writable = h == Hive::User || may_write_machine();
  // MAXIMUM_ALLOWED is never refused: on a machine hive the caller may not change, it simply
  // yields read rights.
  if (asked & MAXIMUM_ALLOWED) {
    granted = writable ? KEY_ALL_ACCESS : KEY_READ;
    return ERROR_SUCCESS;
  }
  if ((asked & kWriteRights) && !writable) return ERROR_ACCESS_DENIED;
  // The two WOW64 flags choose a registry view on Windows. There is one tree here, so they are
  // accepted and dropped.
  granted = asked & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
  return ERROR_SUCCESS;
}

// Loads the hive of `k` and finds its key.
LONG load_key(const PelRegKey& k, Snapshot& root, const Key*& key) {
  LONG r = load(k.hive, root);
  if (r != ERROR_SUCCESS) return r;
  key = find_path(*root, k.path);
  return key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Gives the path as the hive spells it, whatever case the caller used. The whole path must exist
// in `root`, as the lookup result is used without a test.
std::vector<std::string> spelled_path(const Key& root, const std::vector<std::string>& path) {
  std::vector<std::string> out;
  const Key* k = &root;
  for (const auto& p : path) {
    k = find_child(*k, p);
    out.push_back(k->name);
  }
  return out;
}

std::string wide_bytes(std::u16string_view w) {
  std::string out;
  for (char16_t c : w) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

LONG copy_name(const std::string& utf8, WCHAR* out, DWORD* chars) {
  std::u16string w;
  pel::utf8_to_utf16(utf8, w);
  // On entry `*chars` counts the room with the terminator, on return the length without it. "Run"
  // needs 4 and reports 3; when the room is too small, the count is left as it was.
  if (w.size() + 1 > *chars) return ERROR_MORE_DATA;
  std::memcpy(out, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
  *chars = static_cast<DWORD>(w.size());
  return ERROR_SUCCESS;
}

LONG copy_data(const std::string& data, BYTE* out, DWORD* bytes) {
  if (!bytes) return ERROR_SUCCESS;
  if (!out) {
    *bytes = static_cast<DWORD>(data.size());
    return ERROR_SUCCESS;
  }
  // The full size is reported whether or not the data fits, so a caller that gets ERROR_MORE_DATA
  // knows what to allocate. Nothing is copied in part.
  bool fits = data.size() <= *bytes;
  if (fits) std::memcpy(out, data.data(), data.size());
  *bytes = static_cast<DWORD>(data.size());
  return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

// Keys have no times of their own, so each one reports when its hive file was last written, or
// zero if there is no file.
FILETIME hive_time(Hive h) {
  FILETIME ft{0, 0};
  struct stat st;
  if (stat(hive_file(h).c_str(), &st) == 0) {
    // FILETIME counts 100 ns steps from 1601, while Unix time counts from 1970. The constant is
    // the number of seconds between them, so Unix second 0 becomes 116444736000000000.
    uint64_t t = (static_cast<uint64_t>(st.st_mtim.tv_sec) + 11644473600ull) * 10000000ull +
                 static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
    ft.dwLowDateTime = static_cast<DWORD>(t);
    ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
  }
  return ft;
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  PelRegKey base;
  if (!resolve(key, base)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> parts;
  if (LONG r = sub_path(subKey, parts)) return r;
  REGSAM granted;
  if (LONG r = grant(base.hive, access, granted)) return r;
  Snapshot root;
  const Key* k;
  // The base key is looked up on its own first, so a handle to a deleted key gives
  // ERROR_KEY_DELETED and only a missing subkey gives ERROR_FILE_NOT_FOUND.
  if (LONG r = load_key(base, root, k)) return r;
  std::vector<std::string> full = base.path;
  full.insert(full.end(), parts.begin(), parts.end());
  if (!find_path(*root, full)) return ERROR_FILE_NOT_FOUND;
  *result = new_handle(base.hive, spelled_path(*root, full), granted);
  return ERROR_SUCCESS;
}

LONG RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  // Opening a predefined root without a subkey returns the root itself, with no allocation;
  // `RegCloseKey` accepts it as well.
  if (result && (!subKey || !subKey[0]) && (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER)) {
    *result = key;
    return ERROR_SUCCESS;
  }
  return RegOpenKeyExW(key, subKey, 0, MAXIMUM_ALLOWED, result);
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, WCHAR* keyClass, DWORD options,
                     REGSAM access, const void* security, PHKEY result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  PelRegKey base;
  if (!resolve(key, base)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> parts;
  if (LONG r = sub_path(subKey, parts)) return r;
  REGSAM granted;
  if (LONG r = grant(base.hive, access, granted)) return r;
  std::vector<std::string> full = base.path;
  full.insert(full.end(), parts.begin(), parts.end());
  {
    // An existing key is only opened and needs no right to change the hive.
    Snapshot root;
    const Key* k;
    if (LONG r = load_key(base, root, k)) return r;
    if (find_path(*root, full)) {
      if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
      *result = new_handle(base.hive, spelled_path(*root, full), granted);
      return ERROR_SUCCESS;
    }
  }
  std::vector<std::string> spelled;
  // Stays "opened" unless a key is really made below: another process may create the path between
  // the read above and the lock taken by `mutate`.
  DWORD how = REG_OPENED_EXISTING_KEY;
  LONG r = mutate(base.hive, [&](Key& root, bool& changed) -> LONG {
    // Searched again, as this is the tree under the lock and may be newer than the snapshot read
    // before.
    Key* k = find_path(root, base.path);
    if (!k) return ERROR_KEY_DELETED;
    for (const auto& p : parts) {
      Key* next = find_child(*k, p);
      if (!next) {
        k->subkeys.push_back(std::make_unique<Key>());
        // No `touched` is needed: the new key starts without kept text, and its parent's section
        // does not list it.
        next = k->subkeys.back().get();
        next->name = p;
        changed = true;
        how = REG_CREATED_NEW_KEY;
      }
      k = next;
    }
    spelled = spelled_path(root, full);
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return r;
  if (disposition) *disposition = how;
  *result = new_handle(base.hive, spelled, granted);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  return RegCreateKeyExW(key, subKey, 0, nullptr, 0, MAXIMUM_ALLOWED, nullptr, result, nullptr);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataBytes) {
  if (data && !dataBytes) return ERROR_INVALID_PARAMETER;
  PelRegKey h;
  if (!resolve(key, h)) return ERROR_INVALID_HANDLE;
  if (!(h.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  std::string n;
  if (!to_utf8(name, n)) return ERROR_INVALID_PARAMETER;
  Snapshot root;
  const Key* k;
  if (LONG r = load_key(h, root, k)) return r;
  const Value* v = find_value(*k, n);
  if (!v) return ERROR_FILE_NOT_FOUND;
  // Set before the data is copied, so the caller learns the type even when its buffer is too
  // small.
  if (type) *type = v->type;
  return copy_data(v->data, data, dataBytes);
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataBytes) {
  if (!data && dataBytes) return ERROR_INVALID_PARAMETER;
  PelRegKey h;
  if (!resolve(key, h)) return ERROR_INVALID_HANDLE;
  if (!(h.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::string n;
  if (!to_utf8(name, n) || !valid_name_text(n) || wide_chars(n) > kMaxValueNameChars)
    return ERROR_INVALID_PARAMETER;
  // The bytes are kept exactly as passed. No terminator is added to a string that lacks one.
  std::string bytes(reinterpret_cast<const char*>(data), data ? dataBytes : 0);
  return mutate(h.hive, [&](Key& root, bool& changed) -> LONG {
    Key* k = find_path(root, h.path);
    if (!k) return ERROR_KEY_DELETED;
    Value* v = find_value(*k, n);
    if (!v) {
      k->values.push_back(Value{n, type, bytes});
    } else {
      // An existing value keeps its spelling and its place in the order; only type and data are
      // replaced.
      v->type = type;
      v->data = bytes;
    }
    k->touched();
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegEnumValueW(HKEY key, DWORD index, WCHAR* name, DWORD* nameChars, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataBytes) {
  if (!name || !nameChars || (data && !dataBytes)) return ERROR_INVALID_PARAMETER;
  PelRegKey h;
  if (!resolve(key, h)) return ERROR_INVALID_HANDLE;
  if (!(h.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Snapshot root;
  const Key* k;
  if (LONG r = load_key(h, root, k)) return r;
  // The index counts values in stored order, and each call looks at the current hive. After a
  // deletion between two calls, the later values have moved down by one.
  if (index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = k->values[index];
  if (LONG r = copy_name(v.name, name, nameChars)) return r;
  if (type) *type = v.type;
  return copy_data(v.data, data, dataBytes);
}

LONG RegEnumKeyExW(HKEY key, DWORD index, WCHAR* name, DWORD* nameChars, DWORD* reserved,
                   WCHAR* keyClass, DWORD* classChars, FILETIME* lastWrite) {
  if (!name || !nameChars || (keyClass && !classChars)) return ERROR_INVALID_PARAMETER;
  PelRegKey h;
  if (!resolve(key, h)) return ERROR_INVALID_HANDLE;
  if (!(h.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  Snapshot root;
  const Key* k;
  if (LONG r = load_key(h, root, k)) return r;
  if (index >= k->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  if (LONG r = copy_name(k->subkeys[index]->name, name, nameChars)) return r;
  if (keyClass) {
    if (*classChars < 1) return ERROR_MORE_DATA;
    // Keys have no class here, so the caller gets an empty string, which still needs room for its
    // terminator.
    keyClass[0] = 0;
    *classChars = 0;
  }
  if (lastWrite) *lastWrite = hive_time(h.hive);
  return ERROR_SUCCESS;
}

LONG RegQueryInfoKeyW(HKEY key, WCHAR* keyClass, DWORD* classChars, DWORD* reserved,
                      DWORD* subKeys, DWORD* maxSubKeyChars, DWORD* maxClassChars, DWORD* values,
                      DWORD* maxValueNameChars, DWORD* maxValueBytes, DWORD* securityBytes,
                      FILETIME* lastWrite) {
  if (keyClass && !classChars) return ERROR_INVALID_PARAMETER;
  PelRegKey h;
  if (!resolve(key, h)) return ERROR_INVALID_HANDLE;
  Snapshot root;
  const Key* k;
  if (LONG r = load_key(h, root, k)) return r;
  if (keyClass) {
    if (*classChars < 1) return ERROR_MORE_DATA;
    keyClass[0] = 0;
  }
  if (classChars) *classChars = 0;
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  // Name lengths are in UTF-16 units without the terminator, so a caller must add one when it
  // allocates. The longest data is in bytes.
  for (const auto& s : k->subkeys) maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(wide_chars(s->name)));
  for (const auto& v : k->values) {
    maxName = std::max<DWORD>(maxName, static_cast<DWORD>(wide_chars(v.name)));
    maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
  }
  if (subKeys) *subKeys = static_cast<DWORD>(k->subkeys.size());
  if (maxSubKeyChars) *maxSubKeyChars = maxKey;
  if (maxClassChars) *maxClassChars = 0;
  if (values) *values = static_cast<DWORD>(k->values.size());
  if (maxValueNameChars) *maxValueNameChars = maxName;
  if (maxValueBytes) *maxValueBytes = maxData;
  if (securityBytes) *securityBytes = 0;
  if (lastWrite) *lastWrite = hive_time(h.hive);
  return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
  PelRegKey h;
  if (!resolve(key, h)) return ERROR_INVALID_HANDLE;
  if (!(h.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::string n;
  if (!to_utf8(name, n)) return ERROR_INVALID_PARAMETER;
  return mutate(h.hive, [&](Key& root, bool& changed) -> LONG {
    Key* k = find_path(root, h.path);
    if (!k) return ERROR_KEY_DELETED;
    for (auto it = k->values.begin(); it != k->values.end(); ++it)
      if (same_name(it->name, n)) {
        k->values.erase(it);
        k->touched();
        changed = true;
        return ERROR_SUCCESS;
      }
    // Any code but success makes `mutate` drop the tree it took, so the next call parses the file
    // again even though nothing was changed.
    return ERROR_FILE_NOT_FOUND;
  });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  PelRegKey h;
  if (!resolve(key, h)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> parts;
  if (LONG r = sub_path(subKey, parts)) return r;
  std::vector<std::string> full = h.path;
  // With an empty subkey the path is the handle's own, so that key itself is deleted.
  full.insert(full.end(), parts.begin(), parts.end());
  if (full.empty()) return ERROR_ACCESS_DENIED;  // a hive's root stays
  return mutate(h.hive, [&](Key& root, bool& changed) -> LONG {
    if (!find_path(root, h.path)) return ERROR_KEY_DELETED;
    std::vector<std::string> parentPath(full.begin(), full.end() - 1);
    Key* parent = find_path(root, parentPath);
    if (!parent) return ERROR_FILE_NOT_FOUND;
    for (auto it = parent->subkeys.begin(); it != parent->subkeys.end(); ++it) {
      if (!same_name((*it)->name, full.back())) continue;
      // Only a key without subkeys can go; its values go with it. `TreeView::delete_tree` is the
      // form that removes a whole branch.
      if (!(*it)->subkeys.empty()) return ERROR_ACCESS_DENIED;
      // Handles to the deleted key stay open, and later calls on them that look the key up answer
      // ERROR_KEY_DELETED.
      parent->subkeys.erase(it);
      changed = true;
      return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  Handles& hs = handles();
  std::lock_guard<std::mutex> guard(hs.lock);
  // Erasing from the set first makes a second close of the same handle fail here and not reach the
  // `delete`.
  if (!key || !hs.live.erase(key)) return ERROR_INVALID_HANDLE;
  delete key;
  return ERROR_SUCCESS;
}

// ---- ANSI forms ------------------------------------------------------------

namespace {

bool ansi_to_wide(LPCSTR s, std::u16string& out) {
  out.clear();
  return !s || pel::multibyte_to_wide(CP_ACP, s, out);
}

bool is_text_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  std::u16string w;
  if (!ansi_to_wide(subKey, w)) return ERROR_INVALID_PARAMETER;
  // A null subkey is passed on as null and not as empty text, so the wide form can tell the two
  // apart.
  return RegOpenKeyExW(key, subKey ? w.c_str() : nullptr, options, access, result);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM access, const void* security, PHKEY result, DWORD* disposition) {
  std::u16string w;
  if (!ansi_to_wide(subKey, w)) return ERROR_INVALID_PARAMETER;
  return RegCreateKeyExW(key, subKey ? w.c_str() : nullptr, reserved, nullptr, options, access, security,
                         result, disposition);
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegCreateKeyExA(key, subKey, 0, nullptr, 0, MAXIMUM_ALLOWED, nullptr, result, nullptr);
}

namespace {

// A value's data as the ANSI forms give it: texts in the ANSI code page.
LONG query_ansi(HKEY key, LPCWSTR wn, DWORD* type, BYTE* data, DWORD* dataBytes) {
  DWORD t = 0, size = 0;
  LONG r = RegQueryValueExW(key, wn, nullptr, &t, nullptr, &size);
  if (r != ERROR_SUCCESS) return r;
  std::string raw(size, '\0');
  r = RegQueryValueExW(key, wn, nullptr, &t, reinterpret_cast<BYTE*>(raw.data()), &size);
  if (r != ERROR_SUCCESS) return r;
  // The value may have become shorter between the two queries, so the text is cut to what the
  // second one delivered.
  raw.resize(size);
  if (type) *type = t;
  if (is_text_type(t)) {
    // Whole UTF-16 units only; an odd last byte of a text value is left out.
    std::u16string text(raw.size() / 2, u'\0');
    std::memcpy(text.data(), raw.data(), text.size() * 2);
    std::string ansi;
    pel::wide_to_multibyte(CP_ACP, text, ansi);
    raw = ansi;
  }
  return copy_data(raw, data, dataBytes);
}

}  // namespace

LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataBytes) {
  if (data && !dataBytes) return ERROR_INVALID_PARAMETER;
  std::u16string w;
  if (!ansi_to_wide(name, w)) return ERROR_INVALID_PARAMETER;
  return query_ansi(key, name ? w.c_str() : nullptr, type, data, dataBytes);
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataBytes) {
  if (!data && dataBytes) return ERROR_INVALID_PARAMETER;
  std::u16string w;
  if (!ansi_to_wide(name, w)) return ERROR_INVALID_PARAMETER;
  std::string bytes(reinterpret_cast<const char*>(data), data ? dataBytes : 0);
  if (is_text_type(type)) {
    std::u16string text;
    pel::multibyte_to_wide(CP_ACP, bytes, text);
    // The caller's byte count takes in the terminator, so it is converted along with the text: the
    // 3 bytes of "ab" with its zero become 6.
    bytes = wide_bytes(text);
  }
  return RegSetValueExW(key, name ? w.c_str() : nullptr, reserved, type,
                        reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
}

LONG RegDeleteValueA(HKEY key, LPCSTR name) {
  std::u16string w;
  if (!ansi_to_wide(name, w)) return ERROR_INVALID_PARAMETER;
  return RegDeleteValueW(key, name ? w.c_str() : nullptr);
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  std::u16string w;
  if (!ansi_to_wide(subKey, w)) return ERROR_INVALID_PARAMETER;
  return RegDeleteKeyW(key, subKey ? w.c_str() : nullptr);
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  std::u16string w;
  if (!ansi_to_wide(subKey, w)) return ERROR_INVALID_PARAMETER;
  return RegOpenKeyW(key, subKey ? w.c_str() : nullptr, result);
}

namespace {

LONG copy_ansi_name(const std::u16string& wide, char* out, DWORD* chars) {
  std::string ansi;
  pel::wide_to_multibyte(CP_ACP, wide, ansi);
  // Here the room is counted in ANSI bytes, so the check has to come after the conversion, when
  // the real length is known.
  if (ansi.size() + 1 > *chars) return ERROR_MORE_DATA;
  std::memcpy(out, ansi.c_str(), ansi.size() + 1);
  *chars = static_cast<DWORD>(ansi.size());
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameChars, DWORD* reserved, char* keyClass,
                   DWORD* classChars, FILETIME* lastWrite) {
  if (!name || !nameChars || (keyClass && !classChars)) return ERROR_INVALID_PARAMETER;
  // Large enough for any stored name, because both `parse` and the creating calls refuse longer
  // ones.
  WCHAR wide[kMaxKeyNameChars + 1];
  DWORD n = kMaxKeyNameChars + 1;
  LONG r = RegEnumKeyExW(key, index, wide, &n, nullptr, nullptr, nullptr, lastWrite);
  if (r != ERROR_SUCCESS) return r;
  if (keyClass) {
    if (*classChars < 1) return ERROR_MORE_DATA;
    keyClass[0] = 0;
    *classChars = 0;
  }
  return copy_ansi_name(std::u16string(wide, n), name, nameChars);
}

LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameChars, DWORD* reserved, DWORD* type,
                   BYTE* data, DWORD* dataBytes) {
  if (!name || !nameChars || (data && !dataBytes)) return ERROR_INVALID_PARAMETER;
  std::u16string wide(kMaxValueNameChars + 1, u'\0');
  DWORD n = static_cast<DWORD>(wide.size());
  LONG r = RegEnumValueW(key, index, wide.data(), &n, nullptr, nullptr, nullptr, nullptr);
  if (r != ERROR_SUCCESS) return r;
  wide.resize(n);
  if (LONG e = copy_ansi_name(wide, name, nameChars)) return e;
  // The index gives the name and the name gives the data, in separate lookups. The empty name of
  // the unnamed value finds that value again.
  return query_ansi(key, wide.c_str(), type, data, dataBytes);
}

LONG RegQueryInfoKeyA(HKEY key, char* keyClass, DWORD* classChars, DWORD* reserved, DWORD* subKeys,
                      DWORD* maxSubKeyChars, DWORD* maxClassChars, DWORD* values, DWORD* maxValueNameChars,
                      DWORD* maxValueBytes, DWORD* securityBytes, FILETIME* lastWrite) {
  if (keyClass && !classChars) return ERROR_INVALID_PARAMETER;
  // The class is answered here because the wide form would write it in wide characters; it is
  // passed null for both class arguments.
  if (keyClass) {
    if (*classChars < 1) return ERROR_MORE_DATA;
    keyClass[0] = 0;
  }
  if (classChars) *classChars = 0;
  return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, subKeys, maxSubKeyChars, maxClassChars, values,
                          maxValueNameChars, maxValueBytes, securityBytes, lastWrite);
}

namespace {

// The hive's tree behind the RegTree calls; changes mark it for writing.
class TreeView final : public pel::RegTree {
 public:
  TreeView(Key& root, bool writable) : root_(root), writable_(writable) {}
  // `registry_edit` uses this to decide whether the file must be written at all.
  bool changed() const { return changed_; }

  bool has_key(const std::string& path) const override { return find(path) != nullptr; }

  std::vector<std::string> subkeys(const std::string& path) const override {
    std::vector<std::string> out;
    // A missing or invalid path gives an empty list, the same answer as for a key with no subkeys.
    if (const Key* k = find(path))
      for (const auto& s : k->subkeys) out.push_back(s->name);
    return out;
  }

  std::vector<pel::RegValue> values(const std::string& path) const override {
    std::vector<pel::RegValue> out;
    if (const Key* k = find(path))
      for (const auto& v : k->values) out.push_back(pel::RegValue{v.name, v.type, v.data});
    return out;
  }

  std::optional<pel::RegValue> value(const std::string& path, const std::string& name) const override {
    const Key* k = find(path);
    const Value* v = k ? find_value(*k, name) : nullptr;
    if (!v) return std::nullopt;
    return pel::RegValue{v->name, v->type, v->data};
  }

  bool create_key(const std::string& path) override { return make(path) != nullptr; }

  bool set_value(const std::string& path, const std::string& name, DWORD type, const std::string& data) override {
    if (!writable_ || !valid_name_text(name) || wide_chars(name) > kMaxValueNameChars) return false;
    Key* k = make(path);
    if (!k) return false;
    if (Value* v = find_value(*k, name)) {
      // Setting what is already there succeeds without marking a change, so an edit that alters
      // nothing does not rewrite the hive.
      if (v->type == type && v->data == data) return true;
      v->type = type;
      v->data = data;
    } else {
      k->values.push_back(Value{name, type, data});
    }
    k->touched();
    changed_ = true;
    return true;
  }

  bool delete_value(const std::string& path, const std::string& name) override {
    Key* k = writable_ ? find(path) : nullptr;
    if (!k) return false;
    for (auto it = k->values.begin(); it != k->values.end(); ++it)
      if (same_name(it->name, name)) {
        k->values.erase(it);
        k->touched();
        changed_ = true;
        return true;
      }
    return false;
  }

  bool delete_tree(const std::string& path) override {
    auto p = parts(path);
    if (!writable_ || !p || p->empty()) return false;  // a hive's root stays
    const std::string last = p->back();
    p->pop_back();
    Key* parent = find_path(root_, *p);
    if (!parent) return false;
    for (auto it = parent->subkeys.begin(); it != parent->subkeys.end(); ++it)
      if (same_name((*it)->name, last)) {
        parent->subkeys.erase(it);
        // The remembered key may lie inside the deleted branch, so it is forgotten before `make`
        // could return a dangling pointer.
        made_ = nullptr;
        changed_ = true;
        return true;
      }
    return false;
  }

 private:
  static std::optional<std::vector<std::string>> parts(const std::string& path) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= path.size()) {
      size_t bs = path.find('\\', start);
      if (bs == std::string::npos) bs = path.size();
      std::string part = path.substr(start, bs - start);
      if (!part.empty()) {
        // One bad part refuses the whole path. `make` splits before it creates anything, so no
        // half-made branch is left.
        if (!valid_name_text(part) || wide_chars(part) > kMaxKeyNameChars) return std::nullopt;
        out.push_back(std::move(part));
      }
      start = bs + 1;
    }
    return out;
  }

  Key* find(const std::string& path) const {
    auto p = parts(path);
    return p ? find_path(root_, *p) : nullptr;
  }

  Key* make(const std::string& path) {
    // A caller writing many values of one key names it again and again.
    if (made_ && path == madePath_) return made_;
    auto p = parts(path);
    if (!writable_ || !p) return nullptr;
    Key* k = &root_;
    for (const auto& name : *p) {
      Key* next = find_child(*k, name);
      if (!next) {
        k->subkeys.push_back(std::make_unique<Key>());
        next = k->subkeys.back().get();
        next->name = name;
        changed_ = true;
      }
      k = next;
    }
    madePath_ = path;
    made_ = k;
    return k;
  }

  Key& root_;
  bool writable_;
  bool changed_ = false;
  // The key `make` found last and its path; a deleted tree forgets it.
  std::string madePath_;
  Key* made_ = nullptr;
};

bool hive_of(HKEY key, Hive& h) {
  if (key != HKEY_LOCAL_MACHINE && key != HKEY_CURRENT_USER) return false;
  h = key == HKEY_LOCAL_MACHINE ? Hive::Machine : Hive::User;
  return true;
}

}  // namespace

namespace pel {

LONG registry_read(HKEY hive, const std::function<LONG(const RegTree&)>& read) {
  Hive h;
  if (!hive_of(hive, h)) return ERROR_INVALID_HANDLE;
  // Holding the snapshot during the callback makes a concurrent writer in this process copy the
  // tree, so `read` sees one unchanging state.
  Snapshot root;
  if (LONG r = load(h, root)) return r;
  // Only the const calls reach it: the view is not writable.
  const TreeView view(const_cast<Key&>(*root), false);
  return read(view);
}

LONG registry_edit(HKEY hive, const std::function<LONG(RegTree&)>& edit) {
  Hive h;
  if (!hive_of(hive, h)) return ERROR_INVALID_HANDLE;
  // All changes of one `edit` share one lock and one file write. If it returns an error, none of
  // them reach the file.
  return mutate(h, [&](Key& root, bool& changed) -> LONG {
    TreeView view(root, true);
    LONG r = edit(view);
    changed = view.changed();
    return r;
  });
}

}  // namespace pel

namespace pel {

std::string registry_hive_path(HKEY root) {
  return hive_file(root == HKEY_LOCAL_MACHINE ? Hive::Machine : Hive::User);
}

bool registry_key_path(HKEY key, HKEY& hive, std::string& path) {
  PelRegKey h;
  if (!resolve(key, h)) return false;
  hive = h.hive == Hive::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  path.clear();
  // The separator goes before every part but the first, so a root handle gives an empty path and
  // others have no leading backslash.
  for (const auto& p : h.path) path += (path.empty() ? "" : "\\") + p;
  return true;
}

LONG registry_export(HKEY key, std::string& text) {
  PelRegKey h;
  if (!resolve(key, h)) return ERROR_INVALID_HANDLE;
  Snapshot root;
  const Key* k;
  if (LONG r = load_key(h, root, k)) return r;
  std::string path = root_name(h.hive);
  for (const auto& p : h.path) path += "\\" + p;
  text = kHeader;
  text += '\n';
  // The heading is built from the full path, so the text of a single branch names its place in the
  // hive. Only a root without values gets no heading of its own.
  write_key(*k, path, h.path.empty(), text);
  return ERROR_SUCCESS;
}

bool registry_check_text(std::string_view text, std::string& normalized) {
  Key root;
  // The text is read as a machine hive, so its headings must begin with HKEY_LOCAL_MACHINE. On
  // failure `normalized` is left untouched.
  if (!parse(Hive::Machine, std::string(text), root)) return false;
  // Writing the parsed tree back gives one fixed form: comments and blank lines are gone,
  // continued lines are joined and repeated headings are merged. Empty text gives the header line
  // alone.
  normalized = serialize(Hive::Machine, root);
  return true;
}

void registry_crash_point_for_tests(int point) { g_crashPoint = point; }

}  // namespace pel
