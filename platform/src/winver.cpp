#include "platform/winver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "kernel_internal.h"
#include "platform/winerror.h"

namespace {

constexpr size_t kMaxSectionTable = 4u << 20;  // 65535 entries of 64 bytes
constexpr size_t kMaxNames = 1u << 20;
constexpr size_t kMaxBlock = 0xFFFF;  // lengths are 16-bit
constexpr int kMaxDepth = 8;

// Reads `n` bytes at `offset`; false when the file holds fewer.
using ReadAt = std::function<bool(uint64_t offset, size_t n, std::string& out)>;

uint64_t le(const std::string& b, size_t at, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

WORD word_at(const unsigned char* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

size_t align4(size_t v) { return (v + 3) & ~size_t{3}; }

// One node of the block: its key, value and children, all inside [at, at + length).
struct Node {
  size_t at = 0, length = 0, valueAt = 0, valueBytes = 0, childrenAt = 0;
  WORD valueLength = 0, type = 0;
  std::u16string key;
};

bool read_node(const unsigned char* b, size_t at, size_t limit, Node& n) {
  if (at > limit || limit - at < 6) return false;
  n.at = at;
  n.length = word_at(b + at);
  n.valueLength = word_at(b + at + 2);
  n.type = word_at(b + at + 4);
  if (n.length < 6 || n.length > limit - at || n.type > 1) return false;
  const size_t end = at + n.length;
  size_t p = at + 6;
  n.key.clear();
  for (;;) {
    if (end - p < 2) return false;
    WORD c = word_at(b + p);
    p += 2;
    if (!c) break;
    n.key.push_back(static_cast<char16_t>(c));
  }
  n.valueAt = align4(p);
  n.valueBytes = n.type == 1 ? size_t{n.valueLength} * 2 : n.valueLength;
  if (n.valueAt > end || n.valueBytes > end - n.valueAt) {
    // A node without children may end before its padding.
    if (n.valueBytes != 0) return false;
    n.valueAt = end;
  }
  n.childrenAt = std::min(align4(n.valueAt + n.valueBytes), end);
  return true;
}

bool valid_tree(const unsigned char* b, size_t at, size_t limit, int depth) {
  Node n;
  if (depth > kMaxDepth || !read_node(b, at, limit, n)) return false;
  // A text value ends with its terminator.
  if (n.type == 1 && n.valueLength && word_at(b + n.valueAt + n.valueBytes - 2) != 0) return false;
  const size_t end = n.at + n.length;
  for (size_t c = n.childrenAt; c < end;) {
    Node child;
    if (!read_node(b, c, end, child) || !valid_tree(b, c, end, depth + 1)) return false;
    c = align4(c + child.length);
  }
  return true;
}

bool same_key(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool check_block(const std::string& block, std::string* why) {
  const auto* b = reinterpret_cast<const unsigned char*>(block.data());
  Node root;
  const char* problem = nullptr;
  if (!read_node(b, 0, block.size(), root) || root.length != block.size()) problem = "its length does not match";
  else if (root.key != u"VS_VERSION_INFO") problem = "it is not a VS_VERSION_INFO block";
  else if (root.valueLength && (root.valueLength != sizeof(VS_FIXEDFILEINFO) ||
                                le(block, root.valueAt, 4) != VS_FFI_SIGNATURE))
    problem = "its fixed part is damaged";
  else if (!valid_tree(b, 0, block.size(), 0)) problem = "its tree is damaged";
  if (problem && why) *why = std::string("version block: ") + problem;
  return problem == nullptr;
}

// 0, ERROR_RESOURCE_TYPE_NOT_FOUND (no section) or ERROR_BAD_FORMAT.
DWORD find_section(const ReadAt& read, std::string& block, std::string* why) {
  auto bad = [why](const char* text) {
    if (why) *why = text;
    return ERROR_BAD_FORMAT;
  };
  std::string h;
  if (!read(0, 52, h) || h.compare(0, 4, "\x7f" "ELF") != 0) return bad("not an ELF file");
  const bool wide = h[4] == 2;
  if ((h[4] != 1 && h[4] != 2) || h[5] != 1) return bad("not a little-endian ELF file");
  if (wide && !read(0, 64, h)) return bad("ELF header cut short");
  const uint64_t shoff = wide ? le(h, 40, 8) : le(h, 32, 4);
  const size_t entsize = wide ? le(h, 58, 2) : le(h, 46, 2);
  const size_t count = wide ? le(h, 60, 2) : le(h, 48, 2);
  const size_t names = wide ? le(h, 62, 2) : le(h, 50, 2);
  if (count == 0) return ERROR_RESOURCE_TYPE_NOT_FOUND;
  if (entsize < (wide ? 64u : 40u) || names >= count || count * entsize > kMaxSectionTable)
    return bad("bad section table");
  std::string table;
  if (!read(shoff, count * entsize, table)) return bad("section table beyond the end");
  auto field = [&](size_t index, size_t off64, size_t off32, bool big) {
    return le(table, index * entsize + (wide ? off64 : off32), wide && big ? 8 : 4);
  };
  const uint64_t namesAt = field(names, 24, 16, true), namesSize = field(names, 32, 20, true);
  if (namesSize > kMaxNames) return bad("section names too long");
  std::string nameText;
  if (!read(namesAt, static_cast<size_t>(namesSize), nameText)) return bad("section names beyond the end");
  static const char kName[] = ".pelversion";
  for (size_t i = 0; i < count; ++i) {
    const uint64_t nameOff = field(i, 0, 0, false);
    if (nameOff >= nameText.size() || nameText.compare(nameOff, sizeof kName, kName, sizeof kName) != 0) continue;
    if (field(i, 4, 4, false) == 8) return bad("version section without contents");  // SHT_NOBITS
    const uint64_t at = field(i, 24, 16, true), size = field(i, 32, 20, true);
    if (size > kMaxBlock) return bad("version section too large");
    if (!read(at, static_cast<size_t>(size), block)) return bad("version section beyond the end");
    return check_block(block, why) ? ERROR_SUCCESS : ERROR_BAD_FORMAT;
  }
  return ERROR_RESOURCE_TYPE_NOT_FOUND;
}

// The file a Windows name stands for: as named, else "NAME.dll" as "NAME.so".
bool open_named(LPCWSTR path, int& fd) {
  std::string native;
  if (!pel::kernel::native_path(path, native)) return false;
  fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    const std::string so = pel::kernel::shared_object_name(native.c_str());
    if (so != native) fd = ::open(so.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    SetLastError(pel::kernel::error_from_errno(errno));
    return false;
  }
  return true;
}

DWORD read_block(LPCWSTR path, std::string& block) {
  int fd = -1;
  if (!open_named(path, fd)) return GetLastError();
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ERROR_BAD_FORMAT;
  }
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  ReadAt read = [fd, fileSize](uint64_t offset, size_t n, std::string& out) {
    if (offset > fileSize || n > fileSize - offset) return false;
    out.assign(n, '\0');
    size_t got = 0;
    while (got < n) {
      ssize_t r = ::pread(fd, out.data() + got, n - got, static_cast<off_t>(offset + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      got += static_cast<size_t>(r);
    }
    return true;
  };
  const DWORD e = find_section(read, block, nullptr);
  ::close(fd);
  return e;
}

}  // namespace

namespace pel {

bool read_version_section(const unsigned char* file, size_t size, std::string& block, std::string* why) {
  ReadAt read = [file, size](uint64_t offset, size_t n, std::string& out) {
    if (offset > size || n > size - offset) return false;
    out.assign(reinterpret_cast<const char*>(file) + offset, n);
    return true;
  };
  const DWORD e = find_section(read, block, why);
  if (e == ERROR_RESOURCE_TYPE_NOT_FOUND && why) *why = "no version section";
  return e == ERROR_SUCCESS;
}

}  // namespace pel

DWORD GetFileVersionInfoSizeW(LPCWSTR path, DWORD* handle) {
  if (handle) *handle = 0;
  std::string block;
  if (DWORD e = read_block(path, block)) {
    SetLastError(e);
    return 0;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(block.size());
}

BOOL GetFileVersionInfoW(LPCWSTR path, DWORD, DWORD size, void* data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string block;
  if (DWORD e = read_block(path, block)) {
    SetLastError(e);
    return FALSE;
  }
  // A cut block would let a later query read past the caller's buffer.
  if (size < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL VerQueryValueW(const void* block, LPCWSTR subBlock, void** buffer, UINT* length) {
  if (!block || !subBlock || !buffer || !length) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *buffer = nullptr;
  *length = 0;
  const auto* b = static_cast<const unsigned char*>(block);
  Node n;
  if (!read_node(b, 0, word_at(b), n) || n.key != u"VS_VERSION_INFO") {
    SetLastError(ERROR_BAD_FORMAT);
    return FALSE;
  }
  std::u16string path(subBlock);
  size_t at = 0;
  while (at < path.size()) {
    size_t sep = path.find(u'\\', at);
    if (sep == std::u16string::npos) sep = path.size();
    const std::u16string part = path.substr(at, sep - at);
    at = sep + 1;
    if (part.empty()) continue;
    const size_t end = n.at + n.length;
    bool found = false;
    for (size_t c = n.childrenAt; c < end;) {
      Node child;
      if (!read_node(b, c, end, child)) break;
      if (same_key(child.key, part)) {
        n = child;
        found = true;
        break;
      }
      c = align4(c + child.length);
    }
    if (!found) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return FALSE;
    }
  }
  if (n.valueBytes == 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  *buffer = const_cast<unsigned char*>(b + n.valueAt);
  *length = n.type == 1 ? n.valueLength : static_cast<UINT>(n.valueBytes);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
