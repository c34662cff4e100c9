// The EXPAND program's work in-process over libmspack.
#include "platform/expand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kernel_internal.h"
#include "mspack_io.h"
#include "platform/lowio.h"
#include "platform/winerror.h"

namespace pel::setup {

namespace {

const unsigned char kSzdd[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
const unsigned char kSzddQBasic[8] = {'S', 'Z', ' ', 0x88, 0xF0, 0x27, 0x33, 0xD1};
const unsigned char kKwaj[8] = {'K', 'W', 'A', 'J', 0x88, 0xF0, 0x27, 0xD1};
const unsigned char kCab[4] = {'M', 'S', 'C', 'F'};

// Returns the code it was given, so a caller can record the message and leave in one statement. A
// null `why` is allowed, and an empty `text` selects the standard wording for the code.
DWORD fail(DWORD code, std::string* why, const std::string& text = {}) {
  if (why) *why = text.empty() ? expand_error_text(code) : text;
  return code;
}

// Runs the SZDD or KWAJ decoder over the input set in `io` into its output.
DWORD run_decoder(MspackIo& io, Packing packing, std::string* why, uint64_t most = kExpandMaxBytes) {
  // The tighter of two caps applies: the one derived from the packed size and the caller's own
  // `most`. It has to be set before the stated length is compared with it below.
  io.budget().limit = std::min(expand_limit(io.input_size()), most);
  int e = MSPACK_ERR_OK;
  // Stays -1 when the header states no length, which switches off the comparison with the bytes
  // produced at the end.
  int64_t declared = -1;
  if (packing == Packing::szdd) {
    msszdd_decompressor* d = mspack_create_szdd_decompressor(io.system());
    if (!d) return fail(ERROR_NOT_ENOUGH_MEMORY, why);
    msszddd_header* h = d->open(d, MspackIo::kInput);
    if (!h) {
      // The error belongs to the decoder object, so it is read before that object is destroyed.
      e = d->last_error(d);
    } else {
      declared = h->length;
      // Refused before a byte is written when the header already says too much.
      if (h->length < 0 || uint64_t(h->length) > io.budget().limit) {
        io.budget().exceeded = true;
        e = MSPACK_ERR_WRITE;
      } else {
        io.budget().keep = uint64_t(h->length);
        // The data follow the header (12 bytes in the QBasic form, 14 in the
        // usual one); libmspack's decoder would hand them one byte a call.
        const bool qbasic = h->format == MSSZDD_FMT_QBASIC;
        e = io.expand_lzss(qbasic ? 12 : 14, qbasic ? 18 : 16);
      }
      // The header is closed through the decoder that opened it, hence before the decoder goes.
      // This also runs when the length was refused.
      d->close(d, h);
    }
    mspack_destroy_szdd_decompressor(d);
  } else {
    mskwaj_decompressor* d = mspack_create_kwaj_decompressor(io.system());
    if (!d) return fail(ERROR_NOT_ENOUGH_MEMORY, why);
    mskwajd_header* h = d->open(d, MspackIo::kInput);
    if (!h) {
      e = d->last_error(d);
    } else {
      if (h->headers & MSKWAJ_HDR_HASLENGTH) declared = h->length;
      // A KWAJ length is optional. Without one, decoding still starts and only the budget bounds
      // the output.
      if (declared > 0 && uint64_t(declared) > io.budget().limit) {
        io.budget().exceeded = true;
        e = MSPACK_ERR_WRITE;
      } else {
        if (declared >= 0) io.budget().keep = uint64_t(declared);
        e = d->extract(d, h, MspackIo::kOutput);
      }
      d->close(d, h);
    }
    mspack_destroy_kwaj_decompressor(d);
  }
  // The last buffered piece is written at close, past the decoder's checks.
  if (!io.flush() && e == MSPACK_ERR_OK) e = MSPACK_ERR_WRITE;
  // A decoder or write error is reported ahead of the length check, since after such a failure the
  // output is usually short too and would be taken for plain truncation.
  if (e != MSPACK_ERR_OK) return io.error_of(e, why);
  // The decoders run to the end of the data, which may hold a stray byte
  // past the stated length (mscompress writes one for an empty file); a
  // short result is a truncated file.
  if (declared >= 0 && io.budget().used != uint64_t(declared))
    return fail(ERROR_HANDLE_EOF, why);
  return ERROR_SUCCESS;
}

// Reads by explicit offset, so the file position of `in` neither matters nor moves. `written` is
// set only on success, to the count actually copied.
DWORD copy_plain(int in, uint64_t size, int out, uint64_t* written, std::string* why) {
  char buf[65536];
  uint64_t at = 0;
  while (at < size) {
    ssize_t got = ::pread(in, buf, sizeof buf, static_cast<off_t>(at));
    // An interrupted read moved nothing, so the loop asks again at the same offset.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(ERROR_CANTREAD, why);
    if (got == 0) break;
    // A short write counts as a failure; the rest of the buffer is not retried.
    if (_write(out, buf, static_cast<size_t>(got)) != got) return fail(ERROR_WRITE_FAULT, why);
    at += static_cast<uint64_t>(got);
  }
  *written = at;
  return ERROR_SUCCESS;
}

}  // namespace

// Each size test guards the memcmp after it, so `head` may hold fewer than 8 bytes. Five bytes
// starting with the cabinet mark are a cabinet, while an empty file or a cut-off SZDD mark is
// plain.
Packing packing_of(const void* head, size_t size) {
  const auto* p = static_cast<const unsigned char*>(head);
  if (size >= 8 && (std::memcmp(p, kSzdd, 8) == 0 || std::memcmp(p, kSzddQBasic, 8) == 0)) return Packing::szdd;
  if (size >= 8 && std::memcmp(p, kKwaj, 8) == 0) return Packing::kwaj;
  if (size >= 4 && std::memcmp(p, kCab, 4) == 0) return Packing::cabinet;
  return Packing::plain;
}

// Dividing first keeps the product from overflowing. With the limits named in the error text,
// 268435 packed bytes may grow to 268435000, and from 268436 on the flat 256 MiB applies. Empty
// input gets a limit of 0.
uint64_t expand_limit(uint64_t packed) {
  if (packed > kExpandMaxBytes / kExpandMaxRatio) return kExpandMaxBytes;
  return packed * kExpandMaxRatio;
}

std::string expand_error_text(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return "expanded";
    case ERROR_FILE_TOO_LARGE:
      return "the expanded data would pass 256 MiB or 1000 times the packed size";
    case ERROR_CRC: return "a checksum of the compressed data does not match";
    case ERROR_HANDLE_EOF: return "the compressed file is truncated";
    case ERROR_BAD_FORMAT: return "the file is not in the format it claims";
    case ERROR_INVALID_DATA: return "the compressed data is damaged";
    case ERROR_NOT_ENOUGH_MEMORY: return "not enough memory to expand";
    case ERROR_WRITE_FAULT: return "the expanded file cannot be written";
    case ERROR_CANTREAD: return "the compressed file cannot be read";
    case ERROR_FILE_NOT_FOUND: return "no such file";
    case ERROR_BAD_PATHNAME: return "a member name holds a separator or \"..\"";
    default: return "expansion failed (error " + std::to_string(code) + ")";
  }
}

// Builds the result in a temporary file beside `to` and renames it over the target at the end, so
// a failure before that leaves an existing target as it was. The caller keeps ownership of `fd`.
DWORD expand_descriptor(int fd, const std::string& to, uint64_t* written, std::string* why) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(ERROR_FILE_NOT_FOUND, why, "not a regular file");
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  unsigned char head[8] = {};
  ssize_t got = ::pread(fd, head, sizeof head, 0);
  if (got < 0) return fail(ERROR_CANTREAD, why);
  // A file shorter than 8 bytes gives a short read, not an error. An empty one counts as plain and
  // ends as an empty copy.
  const Packing packing = packing_of(head, static_cast<size_t>(got));

  std::string temp;
  // A program copied as it is (a driver's preview) stays runnable.
  const mode_t mode = packing == Packing::szdd || packing == Packing::kwaj || !(st.st_mode & S_IXUSR) ? 0644 : 0755;
  // Being a sibling keeps the temporary file in the target's directory, so the later rename need
  // not cross file systems.
  int out = kernel::create_sibling_temp(to, mode, temp);
  if (out < 0) return fail(kernel::error_from_errno(errno), why, "cannot create a file beside " + to);
  uint64_t done = 0;
  DWORD rc;
  if (packing == Packing::szdd || packing == Packing::kwaj) {
    MspackIo io;
    io.set_input(fd, size);
    io.set_output(out);
    rc = run_decoder(io, packing, why);
    done = io.budget().used;
  } else {
    // A cabinet too is copied as it is: EXPAND takes members out only when asked.
    rc = copy_plain(fd, size, out, &done, why);
  }
  // Under a thread's sync batch the file is synced with the batch's others.
  if (rc == ERROR_SUCCESS) (void)kernel::leave_sync_to_batch(out, to);
  // The descriptor is closed whatever happened before, but a failing close is reported only if
  // nothing failed earlier. It can be the first sign of a lost write, so it comes before the
  // rename.
  if (::close(out) != 0 && rc == ERROR_SUCCESS) rc = fail(ERROR_WRITE_FAULT, why);
  if (rc == ERROR_SUCCESS && ::rename(temp.c_str(), to.c_str()) != 0)
    rc = fail(kernel::error_from_errno(errno), why, "cannot rename the expanded file onto " + to);
  // Covers a failed rename as well, when the temporary file still stands under its own name.
  if (rc != ERROR_SUCCESS) {
    ::unlink(temp.c_str());
    return rc;
  }
  if (written) *written = done;
  return ERROR_SUCCESS;
}

// Owns the descriptor that expand_descriptor only borrows, and closes it on success and failure
// alike. O_NOCTTY keeps a path naming a terminal from becoming the controlling one.
DWORD expand_file(const std::string& from, const std::string& to, std::string* why) {
  int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(kernel::error_from_errno(errno), why, "cannot open " + from);
  DWORD rc = expand_descriptor(fd, to, nullptr, why);
  ::close(fd);
  return rc;
}

// `in` and `out` must be different strings, because `out` is emptied before `in` is looked at.
// Data that is neither SZDD nor KWAJ, cabinets included, comes back unchanged, and `most` bounds
// only decoded output.
DWORD expand_bytes(const std::string& in, std::string* out, std::string* why, uint64_t most) {
  out->clear();
  const Packing packing = packing_of(in.data(), in.size());
  if (packing != Packing::szdd && packing != Packing::kwaj) {
    *out = in;
    return ERROR_SUCCESS;
  }
  MspackIo io;
  io.set_input(&in);
  io.set_output(out);
  DWORD rc = run_decoder(io, packing, why, most);
  // Drops what the decoder had already written, so a caller never sees a partial result.
  if (rc != ERROR_SUCCESS) out->clear();
  return rc;
}

// Works out the name from the file's header without expanding the data. A file that cannot be
// opened, or whose header gives no usable name, keeps the path it came with.
std::string expanded_name(const std::string& path) {
  // The folder part keeps its slash: "a/b/SETUP.EX_" splits into "a/b/" and "SETUP.EX_", and only
  // the leaf can change.
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return path;
  struct stat st;
  unsigned char head[8] = {};
  Packing packing = Packing::plain;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    ssize_t got = ::pread(fd, head, sizeof head, 0);
    if (got > 0) packing = packing_of(head, static_cast<size_t>(got));
  }
  std::string name = leaf;
  MspackIo io;
  io.set_input(fd, static_cast<uint64_t>(st.st_size));
  if (packing == Packing::szdd) {
    msszdd_decompressor* d = mspack_create_szdd_decompressor(io.system());
    msszddd_header* h = d ? d->open(d, MspackIo::kInput) : nullptr;
    // No stored character: the '_' was appended (as mscompress does) and goes.
    if (h && name.size() > 1 && name.back() == '_') {
      // With a stored 'E', "SETUP.EX_" becomes "SETUP.EXE". A separator or control character is
      // ignored and the '_' stays. The unsigned cast lets bytes from 0x80 up pass where char is
      // signed.
      const char c = h->missing_char;
      if (c == 0) name.pop_back();
      else if (c != '/' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) name.back() = c;
    }
    if (h) d->close(d, h);
    if (d) mspack_destroy_szdd_decompressor(d);
  } else if (packing == Packing::kwaj) {
    mskwaj_decompressor* d = mspack_create_kwaj_decompressor(io.system());
    mskwajd_header* h = d ? d->open(d, MspackIo::kInput) : nullptr;
    // The stored name replaces the file's own only when it is a plain name.
    if (h && h->filename && *h->filename && std::strchr(h->filename, '/') == nullptr &&
        std::strchr(h->filename, '\\') == nullptr && std::strcmp(h->filename, "..") != 0 &&
        std::strcmp(h->filename, ".") != 0)
      name = h->filename;
    // The stored name belongs to the header, so it had to be copied into `name` before this close.
    if (h) d->close(d, h);
    if (d) mspack_destroy_kwaj_decompressor(d);
  }
  ::close(fd);
  return folder + name;
}

}  // namespace pel::setup

// When a path cannot be converted, the last error is returned as it stands. Otherwise the result
// is both returned and stored as the last error, success included.
DWORD PelExpandFileW(LPCWSTR source, LPCWSTR target) {
  std::string from, to;
  if (!pel::kernel::native_path(source, from) || !pel::kernel::native_path(target, to)) return GetLastError();
  DWORD rc = pel::setup::expand_file(from, to);
  SetLastError(rc);
  return rc;
}
