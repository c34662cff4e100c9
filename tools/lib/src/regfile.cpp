// Registry text files of the settings store's exports.
#include "lu/regfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lu/files.h"
#include "lu/registry.h"
#include "platform/codepage.h"
#include "platform/regtree.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "wide.h"

namespace {

// No export of a driver's settings comes near this; a larger file is refused
// before it is read.
constexpr DWORD kFileCap = 64u * 1024 * 1024;
constexpr size_t kMaxKeyName = 255;

// A name in the ANSI code page; false when the code page cannot hold it
// (it would come back as another name).
bool ansi(std::u16string_view s, std::string& out) {
  out.clear();
  if (s.empty()) return true;
  // Plain ASCII is the same bytes in every ANSI code page.
  if (std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; })) {
    out.assign(s.begin(), s.end());
    return true;
  }
  bool lost = false;
  return pel::wide_to_multibyte(CP_ACP, s, out, &lost) && !lost;
}

std::u16string from_ansi(std::string_view s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::u16string out(n > 0 ? n : 0, u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

// The quoted, escaped name of a value line, or "@" for the default value.
std::u16string name_part(std::u16string_view name) {
  if (name.empty()) return u"@=";
  std::u16string out = u"\"";
  for (char16_t c : name) {
    if (c == u'\\' || c == u'"') out += u'\\';
    out += c;
  }
  return out + u"\"=";
}

void hex_list(std::string& out, const BYTE* data, size_t size, size_t running) {
  static const char digits[] = "0123456789abcdef";
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
    if (i + 1 == size) break;
    out += ',';
    running += 3;
    if (running > 76) {
      out += "\\\r\n  ";
      running = 2;
    }
  }
  out += "\r\n";
}

bool value_line(std::string& out, std::u16string_view name, DWORD type, const std::vector<BYTE>& data) {
  const std::u16string head = name_part(name);
  std::string text;
  if (!ansi(head, text)) return false;
  out += text;
  if (type == REG_DWORD) {
    DWORD v = 0;
    std::memcpy(&v, data.data(), std::min<size_t>(data.size(), 4));
    char b[24];
    std::snprintf(b, sizeof b, "dword:%08x\r\n", static_cast<unsigned>(v));
    out += b;
    return true;
  }
  std::string prefix;
  if (type == REG_BINARY) {
    prefix = "hex:";
  } else if (type != REG_SZ) {
    char b[24];
    std::snprintf(b, sizeof b, "hex(%x):", static_cast<unsigned>(type));
    prefix = b;
  }
  out += prefix;
  hex_list(out, data.data(), data.size(), text.size() + prefix.size());
  return true;
}

std::u16string wide_of(const std::string& utf8) {
  std::u16string out;
  pel::utf8_to_utf16(utf8, out);
  return out;
}

std::string utf8_of(std::u16string_view wide) {
  std::string out;
  pel::utf16_to_utf8(wide, out);
  return out;
}

// Dumps the key at `at` of the hive (relative path `path`, empty for the
// saved key itself) and its subkeys, from one reading of the hive. A name
// the code page cannot hold fails the dump and is left in `lost`.
LONG dump(const pel::RegTree& tree, const std::string& at, const std::u16string& path,
          const std::vector<std::u16string>& excluded, std::string& out, std::u16string& lost) {
  if (!path.empty()) {
    std::string line;
    if (!ansi(u"[" + path + u"]", line)) {
      lost = path;
      return ERROR_NO_UNICODE_TRANSLATION;
    }
    out += line + "\r\n";
  }
  for (const pel::RegValue& v : tree.values(at)) {
    const std::u16string n = wide_of(v.name);
    if (std::find(excluded.begin(), excluded.end(), n) != excluded.end()) continue;
    const std::vector<BYTE> data(v.data.begin(), v.data.end());
    if (!value_line(out, n, v.type, data)) {
      lost = path.empty() ? n : path + u"\\" + n;
      return ERROR_NO_UNICODE_TRANSLATION;
    }
    if (out.size() > kFileCap) return ERROR_NOT_ENOUGH_MEMORY;
  }
  for (const std::string& s : tree.subkeys(at)) {
    const std::u16string name = wide_of(s);
    const LONG rc = dump(tree, at.empty() ? s : at + "\\" + s, path.empty() ? name : path + u"\\" + name, excluded,
                         out, lost);
    if (rc != ERROR_SUCCESS) return rc;
  }
  return ERROR_SUCCESS;
}

// The hive and the path below its root of `subkey` under an open key.
bool tree_path(HKEY root, const WCHAR* subkey, HKEY& hive, std::string& path) {
  if (!pel::registry_key_path(root, hive, path)) return false;
  const std::string sub = utf8_of(lu::view(subkey ? subkey : u""));
  if (!sub.empty()) path += (path.empty() ? "" : "\\") + sub;
  return true;
}

// One parsed line of a file: a key line or a value.
struct Op {
  bool key = false;
  std::u16string path_or_name;
  DWORD type = REG_SZ;
  std::vector<BYTE> data;
};

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view strip(std::u16string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

int hex_digit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Two-digit items separated by single commas, and nothing else: a list
// with a bad item would load shorter data without a word.
bool parse_hex_list(std::u16string_view s, std::vector<BYTE>& out) {
  for (size_t at = 0; at < s.size();) {
    if (at + 2 > s.size()) return false;
    const int hi = hex_digit(s[at]), lo = hex_digit(s[at + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<BYTE>(hi * 16 + lo));
    at += 2;
    if (at == s.size()) break;
    if (s[at] != u',' || at + 1 == s.size()) return false;
    ++at;
  }
  return true;
}

// A relative key path whose every level is a key name.
bool good_path(std::u16string_view p) {
  if (p.empty()) return false;
  size_t start = 0;
  while (true) {
    const size_t end = p.find(u'\\', start);
    const size_t n = (end == std::u16string_view::npos ? p.size() : end) - start;
    if (n == 0 || n > kMaxKeyName) return false;
    const std::u16string_view level = p.substr(start, n);
    if (level == u"." || level == u"..") return false;
    if (end == std::u16string_view::npos) return true;
    start = end + 1;
  }
}

bool parse_value(std::u16string_view line, Op& op) {
  size_t at = 0;
  if (line.substr(0, 2) == u"@=") {
    at = 2;
  } else {
    if (line.empty() || line[0] != u'"') return false;
    bool closed = false;
    for (at = 1; at < line.size(); ++at) {
      if (line[at] == u'\\' && at + 1 < line.size()) {
        op.path_or_name += line[++at];
      } else if (line[at] == u'"') {
        closed = true;
        ++at;
        break;
      } else {
        op.path_or_name += line[at];
      }
    }
    if (!closed || at >= line.size() || line[at] != u'=') return false;
    ++at;
  }
  std::u16string_view data = line.substr(at);
  if (data.substr(0, 6) == u"dword:") {
    std::u16string_view digits = strip(data.substr(6));
    if (digits.empty() || digits.size() > 8) return false;
    DWORD v = 0;
    for (char16_t c : digits) {
      const int d = hex_digit(c);
      if (d < 0) return false;
      v = v * 16 + static_cast<DWORD>(d);
    }
    op.type = REG_DWORD;
    op.data.resize(4);
    std::memcpy(op.data.data(), &v, 4);
    return true;
  }
  if (data.substr(0, 4) == u"hex:") {
    op.type = REG_BINARY;
    data.remove_prefix(4);
  } else if (data.substr(0, 4) == u"hex(") {
    // Any type the dump wrote as "hex(%x):" comes back as that type.
    const size_t close = data.find(u"):");
    if (close == std::u16string_view::npos || close == 4 || close > 12) return false;
    DWORD t = 0;
    for (char16_t c : data.substr(4, close - 4)) {
      const int d = hex_digit(c);
      if (d < 0) return false;
      t = t * 16 + static_cast<DWORD>(d);
    }
    op.type = t;
    data.remove_prefix(close + 2);
  }
  return parse_hex_list(strip(data), op.data);
}

bool parse(std::u16string_view text, std::vector<Op>& ops) {
  std::vector<std::u16string_view> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(u'\n', at);
    if (end == std::u16string_view::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u16string_view line = strip(lines[i]);
    if (line.empty()) continue;
    Op op;
    if (line.front() == u'[') {
      if (line.back() != u']') return false;
      const std::u16string_view path = strip(line.substr(1, line.size() - 2));
      if (!good_path(path)) return false;
      op.key = true;
      op.path_or_name = path;
      ops.push_back(std::move(op));
      continue;
    }
    std::u16string whole(line);
    while (!whole.empty() && whole.back() == u'\\' && i + 1 < lines.size()) {
      whole.pop_back();
      whole += strip(lines[++i]);
    }
    if (!parse_value(whole, op)) return false;
    ops.push_back(std::move(op));
  }
  return true;
}

}  // namespace

int CRegFile::fail(LONG error) {
  error_ = error ? error : static_cast<LONG>(ERROR_INVALID_DATA);
  SetLastError(static_cast<DWORD>(error_));
  return 0;
}

int CRegFile::SetExcludedValues(const WCHAR* const* names, int count) {
  excluded_.clear();
  for (int i = 0; names && i < count; ++i)
    if (names[i]) excluded_.emplace_back(lu::view(names[i]));
  return 1;
}

int CRegFile::SaveKey(HKEY root, const WCHAR* subkey, const WCHAR* path) {
  if (!path || !*path) return fail(ERROR_INVALID_PARAMETER);
  HKEY hive = nullptr;
  std::string at;
  if (!tree_path(root, subkey, hive, at)) return fail(ERROR_INVALID_HANDLE);
  std::string text;
  failed_name_.clear();
  // One reading of the hive for the whole subtree.
  const LONG rc = pel::registry_read(hive, [&](const pel::RegTree& tree) -> LONG {
    if (!tree.has_key(at)) return ERROR_FILE_NOT_FOUND;
    return dump(tree, at, u"", excluded_, text, failed_name_);
  });
  if (rc != ERROR_SUCCESS) return fail(rc);
  DeleteFileW(path);
  HANDLE f = TzLu_OpenFile(path, TRUE, FALSE);
  if (!f) return fail(static_cast<LONG>(GetLastError()));
  const int ok = text.empty() || TzLu_WriteFile(f, text.data(), static_cast<DWORD>(text.size()));
  DWORD err = GetLastError();
  const int closed = TzLu_CloseFile(f);
  if (!closed && ok) err = GetLastError();
  if (ok && closed) return 1;
  DeleteFileW(path);
  return fail(static_cast<LONG>(err));
}

int CRegFile::LoadKey(HKEY root, const WCHAR* subkey, const WCHAR* path) {
  if (!path || !*path) return fail(ERROR_INVALID_PARAMETER);
  HANDLE f = TzLu_OpenFile(path, FALSE, FALSE);
  if (!f) return fail(static_cast<LONG>(GetLastError()));
  DWORD high = 0;
  const DWORD size = GetFileSize(f, &high);
  if ((size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || high != 0 || size > kFileCap) {
    TzLu_CloseFile(f);
    return fail(ERROR_INVALID_DATA);
  }
  std::string bytes(size, '\0');
  const int read = size == 0 || TzLu_ReadFile(f, bytes.data(), size);
  const DWORD err = GetLastError();
  TzLu_CloseFile(f);
  if (!read) return fail(static_cast<LONG>(err));
  std::vector<Op> ops;
  if (!parse(from_ansi(bytes), ops)) return fail(ERROR_INVALID_DATA);

  HKEY hive = nullptr;
  std::string base;
  if (!tree_path(root, subkey, hive, base)) return fail(ERROR_INVALID_HANDLE);
  // The whole file in one change of the hive: another reader sees all of it
  // or none, and a write that fails leaves the registry as it was.
  const LONG rc = pel::registry_edit(hive, [&](pel::RegTree& tree) -> LONG {
    if (!tree.create_key(base)) return ERROR_INVALID_PARAMETER;
    std::string current = base;
    for (const Op& op : ops) {
      if (op.key) {
        // A key of the file replaces the one there, values and all.
        current = (base.empty() ? "" : base + "\\") + utf8_of(op.path_or_name);
        if (tree.has_key(current) && !tree.delete_tree(current)) return ERROR_ACCESS_DENIED;
        if (!tree.create_key(current)) return ERROR_INVALID_PARAMETER;
        continue;
      }
      if (op.data.size() > kFileCap ||
          !tree.set_value(current, utf8_of(op.path_or_name), op.type,
                          std::string(reinterpret_cast<const char*>(op.data.data()), op.data.size())))
        return ERROR_INVALID_PARAMETER;
    }
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return fail(rc);
  return 1;
}

int CRegFile::GetSavedFileSize(const WCHAR* path, DWORD* size) {
  if (!path || !size) return fail(ERROR_INVALID_PARAMETER);
  HANDLE f = TzLu_OpenFile(path, FALSE, FALSE);
  if (!f) return fail(static_cast<LONG>(GetLastError()));
  DWORD high = 0;
  const DWORD low = GetFileSize(f, &high);
  const DWORD err = GetLastError();
  TzLu_CloseFile(f);
  if (low == INVALID_FILE_SIZE && err != ERROR_SUCCESS) return fail(static_cast<LONG>(err));
  if (high != 0) return fail(ERROR_INVALID_DATA);
  *size = low;
  return 1;
}
