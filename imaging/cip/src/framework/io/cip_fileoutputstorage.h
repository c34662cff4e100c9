// An output storage that writes a file.
#pragma once
#include <cstdio>

#include "framework/container/cip_basicstring.h"
#include "framework/io/cip_namableimpl.h"
#include "framework/io/cip_outputstorage.h"
#include "framework/io/cip_posixlowlevelfile.h"
#include "framework/io/cip_posixstorage.h"

namespace cip {

// put() and write() hand their bytes straight to file_, and the position comes from it too; the
// storage keeps no count of its own. name_ is kept so that create_input() can open the same file
// for reading.
class CIP_FileOutputStorage : public CIP_OutputStorage, public CIP_NamableImpl<CIP_BasicString<char>> {
 public:
  explicit CIP_FileOutputStorage(CIP_Manager* manager) : CIP_OutputStorage(manager), file_(manager), name_(manager) {}

  bool terminate() override;
  bool is_null() const override { return !file_.is_open(); }
  int put(uint8_t byte) override { return file_.put(byte); }
  int64_t write(const void* data, int64_t n) override { return file_.write(data, n); }
  int64_t skip(int64_t n) override;
  CIP_InputStorage* create_input() override;
  int64_t move(int64_t delta) override;
  int64_t position() const override { return file_.position(); }
  int64_t size() const override;
  // seek() answers the new position, so success here is exactly 0, while to_end() takes any answer
  // that is not negative.
  bool to_begin() override { return file_.seek(0, SEEK_SET) == 0; }
  bool to_end() override { return file_.seek(0, SEEK_END) >= 0; }

  // Creates or truncates path; a null path leaves a storage without a file.
  bool initiate(const char* path);

  CIP_BasicString<char> name() const override { return name_; }

 private:
  mutable CIP_PosixStorage<CIP_PosixLowLevelFile> file_;
  CIP_BasicString<char> name_;
  // Nonzero makes terminate() close the file, zero makes it detach the file.
  uint8_t owns_ = 1;
};

}  // namespace cip
