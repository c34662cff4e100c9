// Named kernel objects shared between processes: each name is one small file
// in a folder of its namespace, whose open handles hold a shared lock on its
// first byte. Not part of the platform's interface.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>

#include "kernel_internal.h"

namespace pel::kernel {

// The object file of a handle. Every handle of the name in any process holds
// a shared open-file lock on byte 0, so "the object exists" means "someone
// holds byte 0"; the last one to close removes the file.
struct NamedObject : KernelObject {
  enum class Kind : uint32_t { Mutex = 0x5854554Du, Event = 0x544E5645u };
  // Kind tag at offset 0, the object's own data from offset 8.
  static constexpr off_t kDataOffset = 8;
  static constexpr off_t kFileSize = 4096;

  Kind kind;
  std::string path;
  int fd = -1;
  explicit NamedObject(Kind k) : kind(k) {}
  ~NamedObject() override;
  // Called once the file is open: `fresh` when this handle created it (its
  // data is all zero, and the object sets it up). False fails the open.
  virtual bool attach(bool fresh) = 0;
};

// An open-file-description lock on the one byte at `at` of fd (F_RDLCK,
// F_WRLCK or F_UNLCK); `block` waits for it. Such locks belong to the open
// file, so threads of one process contend as processes do, and the kernel
// drops them when the process dies.
bool lock_byte(int fd, short type, off_t at, bool block);

// Finds or makes the object `name` of `made->kind` for a new handle. Handles
// of one name in this process share one object; `existed` tells whether the
// name was there before. `made` is the object to use when it was not open in
// this process. Answers null with the last error set: ERROR_INVALID_NAME for
// a bad name, ERROR_FILE_NOT_FOUND when `create` is false and nobody holds
// the name, ERROR_INVALID_HANDLE for a name of another kind of object,
// ERROR_ACCESS_DENIED for a namespace folder this user may not use.
std::shared_ptr<NamedObject> named_object(LPCWSTR name, bool create, std::shared_ptr<NamedObject> made,
                                          bool& existed);

// The folder of a namespace ("Global\" names: machine-wide; others: this
// user's). Made when missing; false with the last error set when it is
// unusable (a link, someone else's, open to others).
bool named_object_folder(bool global, std::string& folder);

}  // namespace pel::kernel
