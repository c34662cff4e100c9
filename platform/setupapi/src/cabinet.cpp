// Cabinets over libmspack, with the refusals of platform/cabinet.h.
#include "platform/cabinet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "kernel_internal.h"
#include "mspack_io.h"
#include "platform/expand.h"
#include "platform/winerror.h"

namespace pel::setup {

namespace {

// Lets callers write `return fail(...)`: the code passes through unchanged, and an empty `text`
// falls back to the code's general sentence.
DWORD fail(DWORD code, std::string* why, const std::string& text = {}) {
  if (why) *why = text.empty() ? expand_error_text(code) : text;
  return code;
}

// Folds only ASCII A to Z, so "A.TXT" matches "a.txt", while bytes of non-ASCII UTF-8 letters must
// be identical.
bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool valid_member_name(const std::string& name) {
  // ".." is refused anywhere in the name, so "a..b" fails as well as "..".
  if (name.empty() || name.find("..") != std::string::npos || name == ".") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  return true;
}

// One opened cabinet: read_directory fills it, find turns a name into an index, and run expands
// that index into whatever output the caller has set on io.
struct Cabinet::State {
  MspackIo io;
  int fd = -1;
  mscab_decompressor* decoder = nullptr;
  mscabd_cabinet* cab = nullptr;
  std::vector<CabinetMember> members;
  std::vector<mscabd_file*> files;

  ~State() { reset(); }
  void reset() {
    // The cabinet is released through its decoder, so it must go first. Clearing each handle lets
    // reset run again, as it does on reopening, after a failure and in the destructor.
    if (cab) decoder->close(decoder, cab);
    cab = nullptr;
    if (decoder) mspack_destroy_cab_decompressor(decoder);
    decoder = nullptr;
    if (fd >= 0) ::close(fd);
    fd = -1;
    members.clear();
    files.clear();
  }

  DWORD read_directory(std::string* why) {
    decoder = mspack_create_cab_decompressor(io.system());
    if (!decoder) return fail(ERROR_NOT_ENOUGH_MEMORY, why);
    cab = decoder->open(decoder, MspackIo::kInput);
    if (!cab) return io.error_of(decoder->last_error(decoder), why);
    if (cab->prevname || cab->nextname || cab->next)
      return fail(ERROR_NOT_SUPPORTED, why, "the cabinet is one of a set, which is not supported");
    // The cap is tested below by division, so no product can overflow. For a 10-byte cabinet, a
    // total of 10000 gives 10 remainder 0 and passes, while 10001 leaves remainder 1 and is
    // refused.
    uint64_t total = 0;
    for (mscabd_file* f = cab->files; f; f = f->next) {
      std::string name = f->filename ? f->filename : "";
      if (!valid_member_name(name))
        return fail(ERROR_BAD_PATHNAME, why, "the cabinet's member \"" + name + "\" holds a separator or \"..\"");
      // Names are found without case: two members of one name would be ambiguous.
      for (const auto& m : members)
        if (same_name(m.name, name))
          return fail(ERROR_INVALID_DATA, why, "the cabinet holds \"" + name + "\" twice");
      if (f->length > kExpandMaxBytes) return fail(ERROR_FILE_TOO_LARGE, why);
      total += f->length;
      members.push_back({name, f->length});
      // files[i] must stay paired with members[i], since run uses one index for both. The pointers
      // belong to cab and die with it in reset.
      files.push_back(f);
    }
    // The members' sizes are known before anything is expanded: each at
    // most 256 MiB, all together at most 1000 times the cabinet.
    if (total / kExpandMaxRatio > io.input_size() ||
        (total / kExpandMaxRatio == io.input_size() && total % kExpandMaxRatio != 0))
      return fail(ERROR_FILE_TOO_LARGE, why);
    return ERROR_SUCCESS;
  }

  // Expands member `index` into the output already set on io.
  DWORD run(size_t index, std::string* why) {
    // Each run starts a fresh budget from the size the directory declared, with nothing used yet.
    io.budget() = ExpandBudget{members[index].size, 0, false};
    int e = decoder->extract(decoder, files[index], MspackIo::kOutput);
    // The flush comes first in the condition so it runs even after a failed extraction; its own
    // failure counts only when the decoder reported none.
    if (!io.flush() && e == MSPACK_ERR_OK) e = MSPACK_ERR_WRITE;
    if (e != MSPACK_ERR_OK) return io.error_of(e, why);
    // A decoder success is not enough: a member declared as 100 bytes that yields 60 fails here.
    if (io.budget().used != members[index].size) return fail(ERROR_HANDLE_EOF, why);
    return ERROR_SUCCESS;
  }

  // The first match is the only one, because read_directory refuses names that differ only in
  // ASCII case.
  std::optional<size_t> find(const std::string& member) const {
    for (size_t i = 0; i < members.size(); ++i)
      if (same_name(members[i].name, member)) return i;
    return std::nullopt;
  }
};

Cabinet::Cabinet() : state_(std::make_unique<State>()) {}
Cabinet::~Cabinet() = default;

DWORD Cabinet::open(const std::string& path, std::string* why) {
  state_->reset();
  state_->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  struct stat st;
  if (state_->fd < 0 || ::fstat(state_->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // errno is read before reset, whose close could change it. A folder or device opens but still
    // ends as ERROR_FILE_NOT_FOUND.
    DWORD code = state_->fd < 0 ? kernel::error_from_errno(errno) : ERROR_FILE_NOT_FOUND;
    state_->reset();
    return fail(code, why, "cannot open the cabinet " + path);
  }
  state_->io.set_input(state_->fd, static_cast<uint64_t>(st.st_size));
  DWORD rc = state_->read_directory(why);
  // Drops members listed before the failure, so members() is empty rather than partial.
  if (rc != ERROR_SUCCESS) state_->reset();
  return rc;
}

DWORD Cabinet::open_bytes(const std::string& bytes, std::string* why) {
  state_->reset();
  state_->io.set_input(&bytes);
  DWORD rc = state_->read_directory(why);
  if (rc != ERROR_SUCCESS) state_->reset();
  return rc;
}

// The reference points into the state, and the next open or open_bytes clears the list behind it.
const std::vector<CabinetMember>& Cabinet::members() const { return state_->members; }

// The temporary file lies beside the target so the final rename stays within one folder; until
// then an existing target is untouched.
DWORD Cabinet::extract(const std::string& member, const std::string& target, std::string* why) {
  auto index = state_->find(member);
  if (!index) return fail(ERROR_FILE_NOT_FOUND, why, "the cabinet holds no \"" + member + "\"");
  std::string temp;
  int out = kernel::create_sibling_temp(target, 0644, temp);
  if (out < 0) return fail(kernel::error_from_errno(errno), why, "cannot create a file beside " + target);
  state_->io.set_output(out);
  DWORD rc = state_->run(*index, why);
  // Detaches io before the descriptor is closed, so it keeps no stale output.
  state_->io.set_output(static_cast<std::string*>(nullptr));
  // Closing can report a late write error, which must stop the rename; an earlier error keeps its
  // own code.
  if (::close(out) != 0 && rc == ERROR_SUCCESS) rc = fail(ERROR_WRITE_FAULT, why);
  if (rc == ERROR_SUCCESS && ::rename(temp.c_str(), target.c_str()) != 0)
    rc = fail(kernel::error_from_errno(errno), why, "cannot rename the expanded file onto " + target);
  if (rc != ERROR_SUCCESS) ::unlink(temp.c_str());
  return rc;
}

DWORD Cabinet::extract_bytes(const std::string& member, std::string* out, std::string* why) {
  out->clear();
  auto index = state_->find(member);
  if (!index) return fail(ERROR_FILE_NOT_FOUND, why, "the cabinet holds no \"" + member + "\"");
  state_->io.set_output(out);
  DWORD rc = state_->run(*index, why);
  state_->io.set_output(static_cast<std::string*>(nullptr));
  // Discards the bytes written before the failure, so callers never see part of a member.
  if (rc != ERROR_SUCCESS) out->clear();
  return rc;
}

}  // namespace pel::setup
