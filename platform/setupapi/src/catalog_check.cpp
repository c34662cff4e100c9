/*
 * Holds a package to its manifest. The manifest is read whole into memory, then taken line by
 * line: the line is split into a digest and a name, the name is checked, and the file it names is
 * opened, hashed and compared. The copy under `staged` is tried first, the one under `package`
 * when that cannot be opened. The first line that fails ends the check with its reason in `why`,
 * and a manifest without entries fails as well.
 */
#include "catalog_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "digest.h"
#include "platform/winerror.h"
// Last: libcrypto is called through the functions bound on first use.
#include "crypto_calls.h"

namespace pel::setup {

namespace {

// A catalog lists a package's files: a line each, far below this.
constexpr off_t kMaxCatalog = 1 << 20;

DWORD fail(DWORD code, std::string* why, const std::string& text) {
  if (why) *why = text;
  return code;
}

// A name inside the package: relative, no "." or ".." step, no backslash,
// and no NUL, past which the file opened would not be the one named.
bool package_name(const std::string& name) {
  // The explicit length 2 keeps the NUL in the set; built from the bare literal, the string would
  // end after the backslash.
  if (name.empty() || name[0] == '/' || name.find_first_of(std::string("\\\0", 2)) != std::string::npos)
    return false;
  size_t at = 0;
  // `<=` lets a trailing slash be seen: for "a/" `at` reaches 2, the size, and the empty step
  // found there refuses the name.
  while (at <= name.size()) {
    size_t end = name.find('/', at);
    if (end == std::string::npos) end = name.size();
    const std::string step = name.substr(at, end - at);
    if (step.empty() || step == "." || step == "..") return false;
    at = end + 1;
  }
  return true;
}

int open_regular(const std::string& path, off_t* size) {
  // O_NOFOLLOW refuses a symbolic link as the path's last step. The type is then taken from the
  // open descriptor, so it describes the very file that is read later.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  struct stat st;
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  if (fd >= 0 && size) *size = st.st_size;
  return fd;
}

// The file's SHA-256 in lower-case hex; empty when it cannot be read.
std::string digest_of(int fd) {
  std::unique_ptr<EVP_MD_CTX, decltype(EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!md || EVP_DigestInit_ex(md.get(), pel::sha256_md(), nullptr) != 1) return {};
  std::vector<unsigned char> buf(1 << 16);
  for (;;) {
    ssize_t got = ::read(fd, buf.data(), buf.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {};
    if (got == 0) break;
    if (EVP_DigestUpdate(md.get(), buf.data(), static_cast<size_t>(got)) != 1) return {};
  }
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(md.get(), out, &n) != 1) return {};
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < n; ++i) {
    // High half first: the byte 0xa5 becomes "a5".
    text += hex[out[i] >> 4];
    text += hex[out[i] & 15];
  }
  return text;
}

}  // namespace

DWORD check_catalog(const std::string& staged, const std::string& package, const std::string& catalog,
                    std::string* why) {
  if (!package_name(catalog) || catalog.find('/') != std::string::npos)
    return fail(ERROR_INVALID_DATA, why, "the catalog \"" + catalog + "\" is not a file name");
  off_t size = 0;
  int fd = open_regular(package + "/" + catalog, &size);
  if (fd < 0) return fail(ERROR_FILE_NOT_FOUND, why, "no catalog " + catalog);
  if (size > kMaxCatalog) {
    ::close(fd);
    return fail(ERROR_INVALID_DATA, why, "the catalog " + catalog + " is too large");
  }
  std::string text(static_cast<size_t>(size), '\0');
  size_t at = 0;
  while (at < text.size()) {
    ssize_t got = ::read(fd, text.data() + at, text.size() - at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    at += static_cast<size_t>(got);
  }
  ::close(fd);
  // Cut to what was really read; otherwise a file that became shorter after fstat would leave NUL
  // bytes to be parsed as a line.
  text.resize(at);
  size_t line_start = 0;
  int listed = 0;
  while (line_start < text.size()) {
    size_t end = text.find('\n', line_start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(line_start, end - line_start);
    line_start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // "DIGEST  NAME" or, binary mode, "DIGEST *NAME".
    if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*') ||
        line.find_first_not_of("0123456789abcdef") < 64)
      return fail(ERROR_INVALID_DATA, why, "a line of " + catalog + " is not a digest and a name");
    // Columns 0 to 63 hold the digest, 64 and 65 the separator, and the name starts at 66. That is
    // why 67 is the shortest length accepted: a name of one character. Upper-case digits are
    // refused above, since digest_of writes lower case.
    const std::string digest = line.substr(0, 64), name = line.substr(66);
    if (!package_name(name)) return fail(ERROR_INVALID_DATA, why, catalog + " names \"" + name + "\"");
    int file = open_regular(staged + "/" + name, nullptr);
    if (file < 0) file = open_regular(package + "/" + name, nullptr);
    if (file < 0) return fail(ERROR_FILE_NOT_FOUND, why, catalog + " lists " + name + ", which is not there");
    const std::string actual = digest_of(file);
    ::close(file);
    // A file that cannot be read has an empty digest here, which cannot equal 64 digits, so it is
    // refused too.
    if (actual != digest) return fail(ERROR_INVALID_DATA, why, "the digest of " + name + " differs from " + catalog);
    ++listed;
  }
  if (!listed) return fail(ERROR_INVALID_DATA, why, "the catalog " + catalog + " lists nothing");
  return ERROR_SUCCESS;
}

}  // namespace pel::setup
