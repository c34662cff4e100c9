// libmspack's file layer, ours: inputs are read with pread from a descriptor
// or from memory, outputs count what they write against one budget and
// refuse the first byte past it. libmspack's LZSS decoder writes one byte a
// call, so output is gathered in a buffer and written (or appended) in large
// pieces; SZDD's LZSS runs here instead, a piece at a time.
#pragma once
#include <mspack.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/wintypes.h"

namespace pel::setup {

struct ExpandBudget {
  uint64_t limit = 0;
  uint64_t used = 0;
  bool exceeded = false;
  // Bytes past this many are dropped: a header's length ends the file.
  uint64_t keep = std::numeric_limits<uint64_t>::max();
};

class MspackIo {
 public:
  // The names libmspack is handed instead of paths.
  static constexpr const char* kInput = "\x01input";
  static constexpr const char* kOutput = "\x01output";

  MspackIo();
  ~MspackIo() { flush(); }
  MspackIo(const MspackIo&) = delete;
  MspackIo& operator=(const MspackIo&) = delete;
  mspack_system* system() { return &sys_.base; }

  // The input: a descriptor (not owned) or bytes in memory (not copied).
  void set_input(int fd, uint64_t size);
  void set_input(const std::string* bytes);
  uint64_t input_size() const { return input_size_; }
  // The output: a descriptor (not owned), a string, or nothing (counted only).
  void set_output(int fd) { flush(), out_fd_ = fd, out_string_ = nullptr, write_failed_ = false; }
  void set_output(std::string* out) { flush(), out_fd_ = -1, out_string_ = out, write_failed_ = false; }
  ExpandBudget& budget() { return budget_; }
  // Writes (or appends) what is gathered; false (and write_failed) when it
  // cannot.
  bool flush();
  bool write_failed() const { return write_failed_; }
  // SZDD's LZSS over the input from `offset` to its end into the output,
  // byte for byte as libmspack's decoder makes it (a window of spaces whose
  // first byte lands at 4096 - `lead`; the data ending anywhere ends the
  // output), through the same budget: an MSPACK_ERR_ code.
  int expand_lzss(uint64_t offset, unsigned lead);

  // A libmspack error code as a Windows one, with its sentence.
  DWORD error_of(int mspack_error, std::string* why) const;

 private:
  struct System {
    mspack_system base;
    MspackIo* owner;
  };
  static mspack_file* open(mspack_system* self, const char* name, int mode);
  static void close(mspack_file* file);
  static int read(mspack_file* file, void* buffer, int bytes);
  static int write(mspack_file* file, void* buffer, int bytes);
  [[gnu::noinline]] static int write_slowly(mspack_file* file, void* buffer, int bytes);
  // `bytes` gathered within the budget, of which `*taken` count (those past
  // `keep` are dropped); false past the limit or when a write fails.
  bool put(const char* p, size_t bytes, size_t* taken);
  static int seek(mspack_file* file, off_t offset, int mode);
  static off_t tell(mspack_file* file);
  static void message(mspack_file*, const char*, ...) {}
  static void* alloc(mspack_system* self, size_t bytes);
  static void free(void* p);
  static void copy(void* src, void* dst, size_t bytes);

  System sys_;
  int in_fd_ = -1;
  const std::string* in_bytes_ = nullptr;
  uint64_t input_size_ = 0;
  int out_fd_ = -1;
  std::string* out_string_ = nullptr;
  // What is gathered for the descriptor or string: pending_[0, fill_).
  std::unique_ptr<char[]> pending_;
  size_t fill_ = 0;
  ExpandBudget budget_;
  bool write_failed_ = false;
};

}  // namespace pel::setup
