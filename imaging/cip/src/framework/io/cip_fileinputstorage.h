// An input storage that reads a file.
#pragma once
#include <cstdio>

#include "framework/container/cip_basicstring.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/io/cip_namableimpl.h"
#include "framework/io/cip_posixlowlevelfile.h"
#include "framework/io/cip_posixstorage.h"

namespace cip {

class CIP_FileInputStorage : public CIP_InputStorage, public CIP_NamableImpl<CIP_BasicString<char>> {
 public:
  explicit CIP_FileInputStorage(CIP_Manager* manager) : CIP_InputStorage(manager), file_(manager), name_(manager) {}

  bool terminate() override;
  bool is_null() const override { return !file_.is_open(); }
  int get() override;
  int64_t read(void* dest, int64_t n) override;
  int64_t position() const override { return tracked_ ? pos_ : file_.position(); }
  int64_t move(int64_t delta) override;
  bool seek(int64_t pos) override;
  bool seek_end(int64_t delta) override;
  int64_t size() const override;
  bool to_begin() override;
  bool to_end() override;

  // Reads descriptor fd, closing it at terminate only when owns; fd 0 leaves the
  // storage as it is.
  virtual bool initiate(int fd, bool owns);
  // Opens path for reading; a null path opens nothing.
  virtual bool open(const char* path);
  bool initiate(const char* path) { return open(path); }

  CIP_BasicString<char> name() const override { return name_; }

 private:
  mutable CIP_PosixStorage<CIP_PosixLowLevelFile> file_;
  CIP_BasicString<char> name_;
  uint8_t owns_ = 1;
  // A regular file this storage opened itself has no other user of its
  // descriptor, so the position is kept here and the descriptor is only
  // moved when bytes are read (no system call for position, move or seek).
  bool tracked_ = false;
  int64_t pos_ = 0;         // the position, when tracked
  mutable int64_t at_ = -1; // where the descriptor is, -1 unknown

  // Puts the descriptor at the position before a read.
  bool sync();
};

}  // namespace cip
