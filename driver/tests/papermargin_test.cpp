// Paper margins per user, seeded from the machine's defaults, and who may
// change machine-wide settings.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CrUsrReg.h"
#include "PrnId.h"
#include "UM/PpMgnReg.h"
#include "UiSubsFt.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

using Margins = std::array<LONG, 4>;
const Margins kDefaults = {46, 46, 46, 46};

// A 7905 printer with an identity; base() is the model's machine-wide base
// path (string 31 of its data file).
class MarginPrinter : public DddFixture {
 public:
  MarginPrinter() : DddFixture("7905") {
    printer_ = std::make_unique<FixturePrinter>(*this, "PW7905.DDD", "Margin printer");
    BYTE id[16];
    hasId_ = printer_->ok() && PRNID_Create(handle(), id) && PRNID_Store(handle(), id);
    WORD st = 0;
    if (CDDDFINFO* data = CdddFInf_OpenPath(wide(mainPath()).c_str(), &st)) {
      WCHAR* base = nullptr;
      if (DAccess_GetTableString(data->main, 31, 0, &base) == DF_OK && base) {
        base_ = base;
        psmem_memfree(base, __FILE__, __LINE__);
      }
      CdddFInf_Close(data);
    }
  }
  bool ready() const { return ok() && hasId_ && !base_.empty(); }
  HANDLE handle() const { return printer_->handle(); }
  const WCHAR* base() const { return base_.c_str(); }

  // Writes a raw value into the machine's or the user's margin key.
  bool Put(HKEY root, const char16_t* name, DWORD type, const void* bytes, DWORD size) const {
    std::u16string path = base_ + u"Paper Margin";
    if (root == HKEY_CURRENT_USER) {
      WCHAR user[260];
      if (!CrUsrReg_GetPaperMarginKeyPath(handle(), user, 260)) return false;
      path = user;
    }
    HKEY key = nullptr;
    if (RegCreateKeyW(root, path.c_str(), &key) != ERROR_SUCCESS) return false;
    const bool ok = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(bytes), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
  }
  // The user's stored record of a paper, empty when there is none.
  std::string Stored(const char16_t* name) const {
    WCHAR user[260];
    HKEY key = nullptr;
    if (!CrUsrReg_GetPaperMarginKeyPath(handle(), user, 260) ||
        RegOpenKeyW(HKEY_CURRENT_USER, user, &key) != ERROR_SUCCESS)
      return "";
    BYTE b[64] = {};
    DWORD type = 0, size = sizeof b;
    const bool ok = RegQueryValueExW(key, name, nullptr, &type, b, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok ? std::string(reinterpret_cast<char*>(b), size) : "";
  }

 private:
  std::unique_ptr<FixturePrinter> printer_;
  std::u16string base_;
  bool hasId_ = false;
};

std::string Record(WORD paper, const Margins& m) {
  std::string r(20, '\0');
  std::memcpy(r.data(), &paper, 2);
  std::memcpy(r.data() + 4, m.data(), 16);
  return r;
}

Margins Read(const MarginPrinter& p, WORD paper, int* rc) {
  Margins m = {-1, -1, -1, -1};
  *rc = PpMgnReg_ReadMargins(p.handle(), p.base(), paper, m.data());
  return m;
}

TEST(PaperMargins, WhatAReadFinds) {
  const Margins machine = {10, 20, 30, 40}, mine = {1, 2, 3, 4};
  const std::string machineRecord = Record(9, machine), mineRecord = Record(9, mine);
  const std::string longer = mineRecord + "x";
  struct Row {
    const char* what;
    bool machineKey;                  // the machine's defaults hold paper 9
    const std::string* user;          // the user's stored value of paper 9, if any
    DWORD type;
    size_t size;
    Margins read;
  } rows[] = {
      {"no value anywhere: the defaults", false, nullptr, 0, 0, kDefaults},
      {"a new user key starts from the machine's", true, nullptr, 0, 0, machine},
      {"the user's own", true, &mineRecord, REG_BINARY, 20, mine},
      {"a shorter value is unreadable", false, &mineRecord, REG_BINARY, 19, kDefaults},
      {"a longer value is unreadable", false, &longer, REG_BINARY, 21, kDefaults},
      {"another type is unreadable", false, &mineRecord, REG_DWORD, 20, kDefaults},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MarginPrinter p;
    ASSERT_TRUE(p.ready());
    if (r.machineKey) {
      ASSERT_TRUE(p.Put(HKEY_LOCAL_MACHINE, u"9", REG_BINARY, machineRecord.data(), 20));
    }
    if (r.user) {
      ASSERT_TRUE(p.Put(HKEY_CURRENT_USER, u"9", r.type, r.user->data(), static_cast<DWORD>(r.size)));
    }
    int rc = 0;
    EXPECT_EQ(Read(p, 9, &rc), r.read);
    EXPECT_EQ(rc, 1);
    // What was read is what is stored now: one whole record.
    EXPECT_EQ(p.Stored(u"9"), Record(9, r.read));
  }
}

TEST(PaperMargins, StoreResetAndOrder) {
  MarginPrinter p;
  ASSERT_TRUE(p.ready());
  const Margins machine = {10, 20, 30, 40};
  ASSERT_TRUE(p.Put(HKEY_LOCAL_MACHINE, u"8", REG_BINARY, Record(8, machine).data(), 20));
  struct Row {
    int kind;
    Margins given;
    Margins stored;
  } rows[] = {{1, {1, 2, 3, 4}, {1, 2, 4, 3}}, {2, {1, 2, 3, 4}, {3, 4, 1, 2}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    ASSERT_EQ(PpMgnReg_StoreMargins(p.handle(), 262, r.given.data(), p.base(), r.kind), 1);
    EXPECT_EQ(p.Stored(u"262"), Record(262, r.stored));
    Margins back = {};
    ASSERT_EQ(PpMgnReg_LoadMargins(p.handle(), 262, back.data(), p.base(), r.kind), 1);
    EXPECT_EQ(back, r.given);
  }
  Margins m = {};
  EXPECT_EQ(PpMgnReg_StoreMargins(p.handle(), 262, m.data(), p.base(), 3), -7);
  EXPECT_EQ(PpMgnReg_LoadMargins(p.handle(), 262, m.data(), p.base(), 0), -7);
  EXPECT_EQ(PpMgnReg_GetDefaultMargins(m.data(), 2), 1);
  EXPECT_EQ(m, kDefaults);
  // Reset: an empty key, not the machine's defaults again.
  ASSERT_EQ(PpMgnReg_ResetUserMargins(p.handle(), p.base()), 1);
  EXPECT_EQ(p.Stored(u"262"), "");
  int rc = 0;
  EXPECT_EQ(Read(p, 262, &rc), kDefaults);
  EXPECT_EQ(Read(p, 8, &rc), kDefaults);
}

// The margin key path is whole or none: a capacity without room for the
// identifier or the sub-key gives no path, never the key of another level.
TEST(PaperMargins, KeyPathIsWholeOrNone) {
  MarginPrinter p;
  ASSERT_TRUE(p.ready());
  WCHAR full[260];
  ASSERT_EQ(CrUsrReg_GetPaperMarginKeyPath(p.handle(), full, 260), 1);
  const std::u16string path(full);
  ASSERT_EQ(path.substr(path.size() - 13), u"\\Paper Margin");
  const size_t whole = path.size() + 1, withoutSub = whole - 13;
  struct Row {
    size_t capacity;
    int rc;
  } rows[] = {{whole, 1}, {whole - 1, 0}, {withoutSub, 0}, {withoutSub - 32, 0}, {1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.capacity);
    std::vector<WCHAR> out(r.capacity + 1, u'#');
    EXPECT_EQ(CrUsrReg_GetPaperMarginKeyPath(p.handle(), out.data(), r.capacity), r.rc);
    if (r.rc == 1) {
      EXPECT_EQ(std::u16string(out.data()), path);
    }
    EXPECT_EQ(out[r.capacity], u'#') << "written past the capacity";
  }
}

struct HiveState {
  std::string bytes;
  ino_t inode = 0;
  bool operator==(const HiveState& o) const { return bytes == o.bytes && inode == o.inode; }
};
HiveState Hive(const std::string& root) {
  const std::string path = root + "/registry/HKLM.reg";
  const std::vector<BYTE> bytes = DddFixture::read(path);
  HiveState s;
  s.bytes.assign(bytes.begin(), bytes.end());
  struct stat st{};
  if (stat(path.c_str(), &st) == 0) s.inode = st.st_ino;
  return s;
}

// A margin read asks the registry whether the machine may be changed and
// never writes there: the machine hive is the same file with the same bytes,
// for its owner and for a user without machine-wide rights.
TEST(PaperMargins, AReadLeavesTheMachineHive) {
  const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
  struct Row {
    const char* what;
    const passwd* as;
    int admin;
    const char* userRecord;  // "stored" when the defaults went into the user's key
  } rows[] = {{"the machine's owner", nullptr, 1, "stored"}, {"another user", nobody, 0, "none"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.admin == 0 && !r.as) {
      GTEST_SKIP() << "needs root to become nobody";
    }
    MarginPrinter p;
    ASSERT_TRUE(p.ready());
    ASSERT_TRUE(p.Put(HKEY_LOCAL_MACHINE, u"8", REG_BINARY, Record(8, {10, 20, 30, 40}).data(), 20));
    // The test's own folder and root, so the other user reaches the printer.
    chmod(p.root().c_str(), 0755);
    chmod(p.root().substr(0, p.root().find_last_of('/')).c_str(), 0755);
    const HiveState before = Hive(p.root());
    ASSERT_FALSE(before.bytes.empty());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      if (r.as && (setgroups(0, nullptr) != 0 || setgid(r.as->pw_gid) != 0 || setuid(r.as->pw_uid) != 0)) _exit(70);
      Margins m = {};
      const int rc = PpMgnReg_ReadMargins(p.handle(), p.base(), 9, m.data());
      const std::string out = std::to_string(uiSubsFt_IsUserAdmin()) + " " + std::to_string(rc) + " " +
                              std::to_string(m[0]) + " " + (p.Stored(u"9").empty() ? "none" : "stored");
      (void)!write(fds[1], out.data(), out.size());
      _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(out, std::to_string(r.admin) + " 1 46 " + r.userRecord);
    EXPECT_TRUE(Hive(p.root()) == before) << "the machine hive changed";
  }
}

}  // namespace
