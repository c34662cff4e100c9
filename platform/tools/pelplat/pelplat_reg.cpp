// pelplat reg: reads and changes the registry hives.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pelplat.h"
#include "platform/utf.h"
#include "platform/winreg.h"

namespace {

// A hive and the path below it, without a leading backslash; an empty sub means the hive's root
// key.
struct KeyPath {
  HKEY root;
  std::u16string sub;
};

// Splits at the first backslash: "hklm\Software\X" gives HKEY_LOCAL_MACHINE and "Software\X". The
// hive name is matched in any case, while the path keeps the case it was typed in. False means an
// unknown hive or a path that could not be converted from UTF-8.
bool parse_key(const std::string& text, KeyPath& out) {
  size_t bs = text.find('\\');
  std::string root = text.substr(0, bs);
  for (char& c : root) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (root == "HKLM" || root == "HKEY_LOCAL_MACHINE") out.root = HKEY_LOCAL_MACHINE;
  else if (root == "HKCU" || root == "HKEY_CURRENT_USER") out.root = HKEY_CURRENT_USER;
  else return false;
  return pel::utf8_to_utf16(bs == std::string::npos ? "" : text.substr(bs + 1), out.sub);
}

struct TypeName {
  const char* name;
  DWORD type;
};
// Serves both directions, type_name for output and parse_type for input. A type added here is
// shown and read as hex until show and encode get a case for it.
constexpr TypeName kTypes[] = {{"REG_NONE", REG_NONE},         {"REG_SZ", REG_SZ},
                               {"REG_EXPAND_SZ", REG_EXPAND_SZ}, {"REG_BINARY", REG_BINARY},
                               {"REG_DWORD", REG_DWORD},       {"REG_MULTI_SZ", REG_MULTI_SZ},
                               {"REG_QWORD", REG_QWORD}};

std::string type_name(DWORD type) {
  for (const auto& t : kTypes)
    if (t.type == type) return t.name;
  // For display only: parse_type does not read this form back.
  return "REG_TYPE_" + std::to_string(type);
}

std::u16string wide_of(const std::string& data) {
  // An odd last byte would be dropped, so callers check for an even size first.
  std::u16string w(data.size() / 2, u'\0');
  std::memcpy(w.data(), data.data(), w.size() * 2);
  return w;
}

std::string utf8_of(std::u16string_view w) {
  std::string out;
  if (!pel::utf16_to_utf8(w, out)) out = "<not UTF-16>";
  return out;
}

// The data as one line: texts as they are, numbers in decimal, others in hex.
std::string show(DWORD type, const std::string& data) {
  // Data of an odd size cannot be UTF-16 and falls through to the hex form, as do numbers of the
  // wrong size below.
  if ((type == REG_SZ || type == REG_EXPAND_SZ) && data.size() % 2 == 0) {
    std::u16string w = wide_of(data);
    while (!w.empty() && w.back() == 0) w.pop_back();
    return utf8_of(w);
  }
  if (type == REG_MULTI_SZ && data.size() % 2 == 0) {
    std::u16string w = wide_of(data);
    while (!w.empty() && w.back() == 0) w.pop_back();
    // Items are joined with the two characters "\0", the form encode reads: a, NUL, b, NUL, NUL is
    // shown as a\0b. The trailing NULs are gone already, so the last item ends at npos.
    std::string out;
    size_t start = 0;
    for (;;) {
      size_t z = w.find(u'\0', start);
      out += utf8_of(std::u16string_view(w).substr(start, z == std::u16string::npos ? std::u16string::npos : z - start));
      if (z == std::u16string::npos) break;
      out += "\\0";
      start = z + 1;
    }
    return out;
  }
  if (type == REG_DWORD && data.size() == 4) {
    uint32_t v;
    std::memcpy(&v, data.data(), 4);
    return std::to_string(v);
  }
  if (type == REG_QWORD && data.size() == 8) {
    uint64_t v;
    std::memcpy(&v, data.data(), 8);
    return std::to_string(v);
  }
  std::string out;
  // Just fits a comma, two digits and the terminator.
  char b[4];
  for (size_t i = 0; i < data.size(); ++i) {
    // Without the cast a byte from 0x80 up could be sign-extended and print as more than two
    // digits.
    std::snprintf(b, sizeof b, i ? ",%02x" : "%02x", static_cast<unsigned char>(data[i]));
    out += b;
  }
  return out;
}

// Base 0 takes decimal, 0x hex and octal with a leading 0, so "010" is 8. A leading minus is
// refused because strtoull would wrap it to a large positive number; errno is cleared because
// strtoull sets it on overflow but never resets it.
bool unsigned_number(const char* s, unsigned long long max, unsigned long long& v) {
  char* end = nullptr;
  errno = 0;
  v = std::strtoull(s, &end, 0);
  return s[0] && s[0] != '-' && !*end && errno == 0 && v <= max;
}

// Bytes for `reg set` from the command-line text of a type.
bool encode(DWORD type, const std::string& text, std::string& data) {
  data.clear();
  auto wide_bytes = [&](const std::u16string& w) {
    data.append(reinterpret_cast<const char*>(w.data()), w.size() * 2);
  };
  std::u16string w;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      if (!pel::utf8_to_utf16(text, w)) return false;
      // The terminator is part of the stored data: "ab" becomes 6 bytes.
      w += u'\0';
      wide_bytes(w);
      return true;
    case REG_MULTI_SZ: {
      // Items separated by the two characters "\0".
      size_t start = 0;
      for (;;) {
        size_t sep = text.find("\\0", start);
        std::u16string item;
        if (!pel::utf8_to_utf16(text.substr(start, sep == std::string::npos ? std::string::npos : sep - start), item))
          return false;
        wide_bytes(item + u'\0');
        if (sep == std::string::npos) break;
        start = sep + 2;
      }
      // Each item has its own NUL and this one ends the list, so a\0b becomes five characters, 10
      // bytes.
      wide_bytes(std::u16string(1, u'\0'));
      return true;
    }
    case REG_DWORD:
    case REG_QWORD: {
      unsigned long long v;
      if (!unsigned_number(text.c_str(), type == REG_DWORD ? 0xFFFFFFFFull : ~0ull, v)) return false;
      // Lowest byte first, whatever the host's order: 258 as REG_DWORD is 02 01 00 00.
      for (int i = 0; i < (type == REG_DWORD ? 4 : 8); ++i) data += static_cast<char>((v >> (8 * i)) & 0xFF);
      return true;
    }
    // Takes REG_BINARY and REG_NONE. Separators are dropped before the digits are paired, so
    // "0a,ff" and "0aff" give the same two bytes, and "1,2" is the single byte 12.
    default: {
      // Hex bytes, optionally separated by commas or blanks.
      std::string digits;
      for (char c : text) {
        if (c == ',' || c == ' ') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        digits += c;
      }
      if (digits.size() % 2) return false;
      for (size_t i = 0; i < digits.size(); i += 2)
        data += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
      return true;
    }
  }
}

bool parse_type(const std::string& s, DWORD& type) {
  for (const auto& t : kTypes)
    if (s == t.name) return type = t.type, true;
  return false;
}

// Answers 0 with out open, which the caller must close, or the exit status after printing the
// message under the name in what.
int open_key(const KeyPath& k, REGSAM access, HKEY& out, const std::string& what) {
  LONG r = RegOpenKeyExW(k.root, k.sub.c_str(), 0, access, &out);
  return r == ERROR_SUCCESS ? 0 : pelplat_fail(what.c_str(), static_cast<unsigned long>(r));
}

int reg_get(const KeyPath& k, const std::string& keyText, const std::string& name) {
  HKEY h;
  if (int r = open_key(k, KEY_READ, h, keyText)) return r;
  std::u16string wname;
  pel::utf8_to_utf16(name, wname);
  DWORD type = 0, size = 0;
  // Asked twice: without a buffer for type and size, then for the data. An empty name reads the
  // unnamed value.
  LONG r = RegQueryValueExW(h, wname.c_str(), nullptr, &type, nullptr, &size);
  std::string data(size, '\0');
  if (r == ERROR_SUCCESS) r = RegQueryValueExW(h, wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  RegCloseKey(h);
  if (r != ERROR_SUCCESS) return pelplat_fail((keyText + " " + name).c_str(), static_cast<unsigned long>(r));
  // The second call sets size to what it really delivered, which may be less than was reserved.
  data.resize(size);
  std::printf("%s\n", show(type, data).c_str());
  return 0;
}

int reg_set(const KeyPath& k, const std::string& keyText, const std::string& name, const std::string& typeText,
            const std::string& value) {
  DWORD type;
  std::string data;
  // Type and data are checked before the key is touched, so a mistyped command does not leave a
  // new empty key behind.
  if (!parse_type(typeText, type)) {
    std::fprintf(stderr, "pelplat: reg set: unknown type %s\n", typeText.c_str());
    return 64;
  }
  if (!encode(type, value, data)) {
    std::fprintf(stderr, "pelplat: reg set: %s is no %s value\n", value.c_str(), typeText.c_str());
    return 64;
  }
  HKEY h;
  // Opens the key or creates it if it does not exist, so set needs no separate step to make one.
  LONG r = RegCreateKeyExW(k.root, k.sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  if (r != ERROR_SUCCESS) return pelplat_fail(keyText.c_str(), static_cast<unsigned long>(r));
  std::u16string wname;
  pel::utf8_to_utf16(name, wname);
  r = RegSetValueExW(h, wname.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
  RegCloseKey(h);
  return r == ERROR_SUCCESS ? 0 : pelplat_fail((keyText + " " + name).c_str(), static_cast<unsigned long>(r));
}

// A null name deletes the key itself; a name that is present but empty deletes only the key's
// unnamed value. The two must not be confused.
int reg_delete(const KeyPath& k, const std::string& keyText, const std::string* name) {
  LONG r;
  if (name) {
    HKEY h;
    if (int e = open_key(k, KEY_ALL_ACCESS, h, keyText)) return e;
    std::u16string wname;
    pel::utf8_to_utf16(*name, wname);
    r = RegDeleteValueW(h, wname.c_str());
    RegCloseKey(h);
  } else {
    r = RegDeleteKeyW(k.root, k.sub.c_str());
  }
  return r == ERROR_SUCCESS ? 0 : pelplat_fail(keyText.c_str(), static_cast<unsigned long>(r));
}

// Prints subkeys first, each with a trailing backslash, then values as name, type and data split
// by tabs. Lines appear as they are read, so a failure midway leaves a partial list on stdout.
int reg_list(const KeyPath& k, const std::string& keyText) {
  HKEY h;
  if (int r = open_key(k, KEY_READ, h, keyText)) return r;
  for (DWORD i = 0;; ++i) {
    // Key names have at most 255 characters, plus the terminator. n goes in as the capacity and
    // comes back as the length without it.
    WCHAR name[256];
    DWORD n = 256;
    LONG r = RegEnumKeyExW(h, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    // The comma closes the key before the message is printed and its status returned.
    if (r != ERROR_SUCCESS) return RegCloseKey(h), pelplat_fail(keyText.c_str(), static_cast<unsigned long>(r));
    std::printf("%s\\\n", utf8_of(std::u16string_view(name, n)).c_str());
  }
  for (DWORD i = 0;; ++i) {
    // Value names can reach 16383 characters, plus the terminator.
    std::vector<WCHAR> name(16384);
    DWORD n = static_cast<DWORD>(name.size()), type = 0, size = 0;
    LONG r = RegEnumValueW(h, i, name.data(), &n, nullptr, &type, nullptr, &size);
    if (r == ERROR_NO_MORE_ITEMS) break;
    std::string data(size, '\0');
    // The first call replaced the capacity in n with the name's length; left so, the second call
    // would find no room for the terminator.
    n = static_cast<DWORD>(name.size());
    if (r == ERROR_SUCCESS)
      r = RegEnumValueW(h, i, name.data(), &n, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (r != ERROR_SUCCESS) return RegCloseKey(h), pelplat_fail(keyText.c_str(), static_cast<unsigned long>(r));
    data.resize(size);
    std::printf("%s\t%s\t%s\n", utf8_of(std::u16string_view(name.data(), n)).c_str(), type_name(type).c_str(),
                show(type, data).c_str());
  }
  RegCloseKey(h);
  return 0;
}

int reg_export(const KeyPath& k, const std::string& keyText) {
  HKEY h;
  if (int r = open_key(k, KEY_READ, h, keyText)) return r;
  std::string text;
  // The text is complete before any of it is printed, so a failed export leaves stdout empty.
  LONG r = pel::registry_export(h, text);
  RegCloseKey(h);
  if (r != ERROR_SUCCESS) return pelplat_fail(keyText.c_str(), static_cast<unsigned long>(r));
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

int usage() {
  std::fputs(
      "usage: pelplat reg get KEY [NAME] | set KEY NAME TYPE DATA | delete KEY [NAME] | list KEY | export [KEY]\n"
      "TYPE: REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ (items split by \\0), REG_DWORD, REG_QWORD, REG_BINARY (hex)\n",
      stderr);
  return 64;
}

}  // namespace

int pelplat_reg(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string cmd = argv[1];
  // Only export has a default key; for the other commands a missing key ends in the usage text.
  const std::string keyText = argc > 2 ? argv[2] : (cmd == "export" ? "HKLM" : "");
  KeyPath k;
  if (keyText.empty() || !parse_key(keyText, k)) {
    if (!keyText.empty()) std::fprintf(stderr, "pelplat: reg: %s: the key must start with HKLM or HKCU\n", keyText.c_str());
    return usage();
  }
  // argc counts the group name and the command too, so 3 means a key alone and 4 a key with a
  // value name.
  if (cmd == "get" && (argc == 3 || argc == 4)) return reg_get(k, keyText, argc == 4 ? argv[3] : "");
  if (cmd == "set" && argc == 6) return reg_set(k, keyText, argv[3], argv[4], argv[5]);
  if (cmd == "delete" && (argc == 3 || argc == 4)) {
    std::string name = argc == 4 ? argv[3] : "";
    // The pointer keeps an omitted name apart from one given as "", which names the unnamed value.
    return reg_delete(k, keyText, argc == 4 ? &name : nullptr);
  }
  if (cmd == "list" && argc == 3) return reg_list(k, keyText);
  if (cmd == "export" && argc <= 3) return reg_export(k, keyText);
  return usage();
}
