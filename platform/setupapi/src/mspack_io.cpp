#include "mspack_io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/expand.h"
#include "platform/winerror.h"

namespace pel::setup {

namespace {

// No decoder of these formats needs more than a few MiB of state.
constexpr size_t kMaxAllocation = size_t(64) << 20;
// Bytes gathered before a descriptor output is written.
constexpr size_t kOutputBuffer = size_t(256) << 10;

struct File {
  MspackIo* io;
  bool writing;
  uint64_t pos = 0;
};

}  // namespace

MspackIo::MspackIo() {
  std::memset(&sys_, 0, sizeof sys_);
  sys_.base.open = &MspackIo::open;
  sys_.base.close = &MspackIo::close;
  sys_.base.read = &MspackIo::read;
  sys_.base.write = &MspackIo::write;
  sys_.base.seek = &MspackIo::seek;
  sys_.base.tell = &MspackIo::tell;
  sys_.base.message = &MspackIo::message;
  sys_.base.alloc = &MspackIo::alloc;
  sys_.base.free = &MspackIo::free;
  sys_.base.copy = &MspackIo::copy;
  sys_.base.null_ptr = nullptr;
  sys_.owner = this;
}

void MspackIo::set_input(int fd, uint64_t size) {
  in_fd_ = fd;
  in_bytes_ = nullptr;
  input_size_ = size;
}

void MspackIo::set_input(const std::string* bytes) {
  in_fd_ = -1;
  in_bytes_ = bytes;
  input_size_ = bytes->size();
}

mspack_file* MspackIo::open(mspack_system* self, const char* name, int mode) {
  MspackIo* io = reinterpret_cast<System*>(self)->owner;
  // Only the two names we hand out: a cabinet naming its neighbours in a set
  // opens nothing.
  if (std::strcmp(name, kInput) == 0 && mode == MSPACK_SYS_OPEN_READ)
    return reinterpret_cast<mspack_file*>(new File{io, false});
  if (std::strcmp(name, kOutput) == 0 && mode == MSPACK_SYS_OPEN_WRITE)
    return reinterpret_cast<mspack_file*>(new File{io, true});
  return nullptr;
}

// The decoders close their output when done: what is gathered goes out then,
// and a failure shows in write_failed().
void MspackIo::close(mspack_file* file) {
  File* f = reinterpret_cast<File*>(file);
  if (f && f->writing) f->io->flush();
  delete f;
}

bool MspackIo::flush() {
  if (fill_ == 0) return !write_failed_;
  if (out_string_) {
    out_string_->append(pending_.get(), fill_);
    fill_ = 0;
    return true;
  }
  const char* p = pending_.get();
  size_t left = fill_;
  while (left > 0 && !write_failed_) {
    ssize_t w = ::write(out_fd_, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      write_failed_ = true;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  fill_ = 0;
  return !write_failed_;
}

// libmspack may hand a null file, as for a folder that claims data in a
// cabinet of a set that was never opened: it is refused as a read error.
int MspackIo::read(mspack_file* file, void* buffer, int bytes) {
  File* f = reinterpret_cast<File*>(file);
  if (!f || f->writing || bytes < 0) return -1;
  MspackIo* io = f->io;
  if (f->pos >= io->input_size_ || bytes == 0) return 0;
  size_t n = static_cast<size_t>(std::min<uint64_t>(uint64_t(bytes), io->input_size_ - f->pos));
  if (io->in_bytes_) {
    std::memcpy(buffer, io->in_bytes_->data() + f->pos, n);
  } else {
    ssize_t got;
    do {
      got = ::pread(io->in_fd_, buffer, n, static_cast<off_t>(f->pos));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return -1;
    n = static_cast<size_t>(got);
  }
  f->pos += n;
  return static_cast<int>(n);
}

int MspackIo::write(mspack_file* file, void* buffer, int bytes) {
  // libmspack's LZSS decoder's one byte a call (KWAJ's), into room that is
  // there: this path is most of such an expansion's time, so it saves
  // nothing the rest needs.
  File* f = reinterpret_cast<File*>(file);
  if (f && bytes == 1 && f->writing) {
    MspackIo* io = f->io;
    ExpandBudget& b = io->budget_;
    if ((io->out_fd_ >= 0 || io->out_string_) && io->fill_ < kOutputBuffer && io->pending_ && b.used < b.keep &&
        b.used < b.limit && !io->write_failed_) {
      io->pending_[io->fill_++] = *static_cast<const char*>(buffer);
      ++b.used;
      ++f->pos;
      return 1;
    }
  }
  return write_slowly(file, buffer, bytes);
}

int MspackIo::write_slowly(mspack_file* file, void* buffer, int bytes) {
  File* f = reinterpret_cast<File*>(file);
  if (!f || !f->writing || bytes < 0) return -1;
  size_t taken = 0;
  if (!f->io->put(static_cast<const char*>(buffer), static_cast<size_t>(bytes), &taken)) return -1;
  f->pos += uint64_t(taken);
  return bytes;
}

bool MspackIo::put(const char* p, size_t bytes, size_t* taken) {
  ExpandBudget& b = budget_;
  *taken = 0;
  if (b.used >= b.keep) return true;
  if (uint64_t(bytes) > b.keep - b.used) bytes = static_cast<size_t>(b.keep - b.used);
  if (uint64_t(bytes) > b.limit - b.used) {
    b.exceeded = true;
    return false;
  }
  b.used += uint64_t(bytes);
  if (out_string_ && fill_ == 0 && bytes > 1) {
    // A piece with nothing gathered before it goes to the string at once,
    // not through the buffer (a second copy of every byte); single bytes
    // (KWAJ's decoder) are still gathered.
    out_string_->append(p, bytes);
  } else if (out_string_ || out_fd_ >= 0) {
    if (write_failed_) return false;
    if (!pending_) pending_ = std::make_unique<char[]>(kOutputBuffer);
    size_t n = bytes;
    while (n > 0) {
      const size_t room = std::min(n, kOutputBuffer - fill_);
      std::memcpy(pending_.get() + fill_, p, room);
      fill_ += room;
      p += room;
      n -= room;
      if (fill_ == kOutputBuffer && !flush()) return false;
    }
  }
  *taken = bytes;
  return true;
}

int MspackIo::expand_lzss(uint64_t offset, unsigned lead) {
  // The window is the output itself, after 4096 spaces: the byte at `at`
  // sits at window position (first + at) % 4096, so a match is a copy from
  // a distance back, and gathered pieces move down by whole windows.
  constexpr size_t kWindow = 4096, kPiece = size_t(64) << 10, kLongestMatch = 18,
                   kMostPerControl = 8 * kLongestMatch, kMostInPerControl = 1 + 8 * 2;
  const size_t first = (kWindow - lead) & (kWindow - 1);
  auto buf = std::make_unique<char[]>(kWindow + kPiece + kMostPerControl + kLongestMatch);
  std::memset(buf.get(), ' ', kWindow);
  size_t at = kWindow, from = kWindow, taken = 0;
  // The input: the bytes in memory, or pieces read from the descriptor.
  std::unique_ptr<unsigned char[]> piece;
  const unsigned char* in = nullptr;
  const unsigned char* end = nullptr;
  uint64_t next = offset;
  if (in_bytes_) {
    if (offset < input_size_) {
      in = reinterpret_cast<const unsigned char*>(in_bytes_->data()) + offset;
      end = reinterpret_cast<const unsigned char*>(in_bytes_->data()) + input_size_;
    }
  } else {
    piece = std::make_unique<unsigned char[]>(kPiece);
  }
  int error = MSPACK_ERR_OK;
  bool over = false;
  // The next input byte; false from the data's end (or a read error, kept)
  // on.
  auto take = [&](unsigned& c) {
    if (in == end) [[unlikely]] {
      if (over || in_bytes_ || next >= input_size_) return false;
      const size_t want = static_cast<size_t>(std::min<uint64_t>(kPiece, input_size_ - next));
      ssize_t got;
      do {
        got = ::pread(in_fd_, piece.get(), want, static_cast<off_t>(next));
      } while (got < 0 && errno == EINTR);
      if (got <= 0) {
        if (got < 0) error = MSPACK_ERR_READ;
        over = true;
        return false;
      }
      in = piece.get();
      end = in + got;
      next += uint64_t(got);
    }
    c = *in++;
    return true;
  };
  // A string output grows once: to the stated length, or at most what the
  // data can make (a control byte and 16 more make 144 bytes).
  if (out_string_ && budget_.keep != std::numeric_limits<uint64_t>::max()) {
    const uint64_t data = input_size_ - std::min(input_size_, offset);
    out_string_->reserve(static_cast<size_t>(std::min<uint64_t>(budget_.keep, data * 9)));
  }
  char* const out = buf.get();
  // One match: `c` and `second` name where it starts in the window and its
  // length.
  auto match = [&](unsigned c, unsigned second) {
    const size_t source = c | ((second & 0xF0) << 4), len = (second & 0x0F) + 3;
    size_t back = (first + at - source) & (kWindow - 1);
    if (back == 0) back = kWindow;
    if (back >= kLongestMatch) {
      // Apart by more than the longest match: a copy of that many bytes
      // (the room behind the piece takes the excess) needs no length.
      std::memcpy(out + at, out + at - back, kLongestMatch);
    } else if (back >= len) {
      std::memcpy(out + at, out + at - back, len);
    } else {
      // Overlapping: the bytes just written repeat.
      for (size_t i = 0; i < len; ++i) out[at + i] = out[at + i - back];
    }
    at += len;
  };
  for (;;) {
    if (end - in >= static_cast<ptrdiff_t>(kMostInPerControl)) [[likely]] {
      // A whole control byte's items in hand: no byte is asked for alone.
      const unsigned control = *in++;
      if (control == 0xFF) {
        std::memcpy(out + at, in, 8);
        in += 8;
        at += 8;
      } else {
        for (unsigned bit = 1; bit & 0xFF; bit <<= 1) {
          if (control & bit) {
            out[at++] = static_cast<char>(*in++);
          } else {
            match(in[0], in[1]);
            in += 2;
          }
        }
      }
    } else {
      // Near the end of what is in hand: byte by byte, the data ending
      // anywhere.
      unsigned control = 0;
      if (!take(control)) break;
      bool ended = false;
      for (unsigned bit = 1; bit & 0xFF; bit <<= 1) {
        unsigned c = 0;
        if (!take(c)) {
          ended = true;
          break;
        }
        if (control & bit) {
          out[at++] = static_cast<char>(c);
          continue;
        }
        unsigned second = 0;
        if (!take(second)) {
          ended = true;
          break;
        }
        match(c, second);
      }
      if (ended) break;
    }
    if (at >= kWindow + kPiece) {
      if (!put(out + from, at - from, &taken)) return MSPACK_ERR_WRITE;
      const size_t shift = (at - kWindow) & ~(kWindow - 1);
      std::memmove(out, out + shift, at - shift);
      at -= shift;
      from = at;
    }
  }
  if (error != MSPACK_ERR_OK) return error;
  return put(out + from, at - from, &taken) ? MSPACK_ERR_OK : MSPACK_ERR_WRITE;
}

int MspackIo::seek(mspack_file* file, off_t offset, int mode) {
  File* f = reinterpret_cast<File*>(file);
  if (!f || f->writing) return -1;
  int64_t base = 0;
  if (mode == MSPACK_SYS_SEEK_CUR) base = static_cast<int64_t>(f->pos);
  else if (mode == MSPACK_SYS_SEEK_END) base = static_cast<int64_t>(f->io->input_size_);
  else if (mode != MSPACK_SYS_SEEK_START) return -1;
  int64_t to = base + static_cast<int64_t>(offset);
  if (to < 0 || uint64_t(to) > f->io->input_size_) return -1;
  f->pos = uint64_t(to);
  return 0;
}

off_t MspackIo::tell(mspack_file* file) {
  File* f = reinterpret_cast<File*>(file);
  return f ? static_cast<off_t>(f->pos) : -1;
}

void* MspackIo::alloc(mspack_system*, size_t bytes) {
  if (bytes > kMaxAllocation) return nullptr;
  // Zeroed: libmspack frees a KWAJ header's name pointers on a short header
  // before it has set them.
  return std::calloc(1, bytes);
}

void MspackIo::free(void* p) { std::free(p); }

void MspackIo::copy(void* src, void* dst, size_t bytes) { std::memmove(dst, src, bytes); }

DWORD MspackIo::error_of(int e, std::string* why) const {
  DWORD code = ERROR_INVALID_DATA;
  if (budget_.exceeded || (e == MSPACK_ERR_WRITE && !write_failed_)) code = ERROR_FILE_TOO_LARGE;
  else if (e == MSPACK_ERR_WRITE) code = ERROR_WRITE_FAULT;
  else if (e == MSPACK_ERR_CHECKSUM) code = ERROR_CRC;
  else if (e == MSPACK_ERR_READ || e == MSPACK_ERR_SEEK) code = ERROR_HANDLE_EOF;
  else if (e == MSPACK_ERR_NOMEMORY) code = ERROR_NOT_ENOUGH_MEMORY;
  else if (e == MSPACK_ERR_SIGNATURE) code = ERROR_BAD_FORMAT;
  if (why) *why = expand_error_text(code);
  return code;
}

}  // namespace pel::setup
