// A fake spooler for the engine's hooks and access to the test modules'
// settings and logs.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdispool.h"
#include "platform/wingdi.h"
#include "platform/winmodule.h"

namespace gditest {

// Gives the executable's directory without a trailing slash, so Driver adds its own "/" before the
// module name. A path holding no slash comes back whole.
inline std::string program_dir() {
  char buf[4096];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  std::string exe(buf, n);
  return exe.substr(0, exe.find_last_of('/'));
}

// The state behind the hooks. Lifecycle calls append to events in call order, while written data
// goes to bytes and leaves no event.
struct FakeSpool {
  std::string module;
  DWORD next_job = 42;
  std::vector<std::string> events;
  std::string bytes;
  // Only the address of this member matters: it serves as the printer handle that open_printer
  // hands out.
  int handle_token = 0;
};

// The hook lambdas capture nothing, so they reach the shared state through this function's single
// static object.
inline FakeSpool& spool() {
  static FakeSpool s;
  return s;
}

inline void install_hooks(const std::string& module) {
  FakeSpool& s = spool();
  // Assigning in place drops the events and bytes of an earlier test, yet keeps the object's
  // address, so references and handles to it stay valid.
  s = FakeSpool{};
  s.module = module;
  GdiSpoolHooks h;
  h.open_printer = [](const std::u16string& name, HANDLE* out) -> BOOL {
    if (name != u"Test Printer") return FALSE;
    *out = &spool().handle_token;
    spool().events.push_back("open");
    return TRUE;
  };
  h.close_printer = [](HANDLE) -> BOOL {
    spool().events.push_back("close");
    return TRUE;
  };
  // Answers the path given to install_hooks. Driver passes the path it loaded itself, so the
  // engine is pointed at the same module whose settings and log the test reads.
  h.driver_files = [](HANDLE, std::string* module, std::string* data) -> BOOL {
    *module = spool().module;
    *data = "";
    return TRUE;
  };
  // The job number is not advanced: every document gets 42 unless a test changes next_job.
  h.start_doc = [](HANDLE, const std::u16string&, const std::u16string&) -> DWORD {
    spool().events.push_back("start");
    return spool().next_job;
  };
  h.start_page = [](HANDLE) -> BOOL {
    spool().events.push_back("startpage");
    return TRUE;
  };
  h.end_page = [](HANDLE) -> BOOL {
    spool().events.push_back("endpage");
    return TRUE;
  };
  // Accepts the whole buffer at once. Appending by length keeps zero bytes in binary output.
  h.write = [](HANDLE, const void* p, DWORD n, DWORD* w) -> BOOL {
    spool().bytes.append(static_cast<const char*>(p), n);
    *w = n;
    return TRUE;
  };
  h.end_doc = [](HANDLE) -> BOOL {
    spool().events.push_back("end");
    return TRUE;
  };
  h.abort_doc = [](HANDLE) -> BOOL {
    spool().events.push_back("abort");
    return TRUE;
  };
  GdiSetSpoolHooks(h);
}

// Holds a test module loaded while a test runs, so its settings and log
// survive the engine's own loads and frees.
class Driver {
 public:
  // The hooks are installed even when the load fails, so a test must check ok() before using the
  // calls that look up exports.
  explicit Driver(const std::string& name) : path_(program_dir() + "/" + name) {
    module_ = LoadLibraryA(path_.c_str());
    install_hooks(path_);
  }
  ~Driver() {
    if (module_) FreeLibrary(module_);
  }
  bool ok() const { return module_ != nullptr; }
  const std::string& path() const { return path_; }
  HMODULE module() const { return module_; }
  // Needs a loaded module that exports TestDrv_Set and TestDrv_Clear, since the pointers are
  // called directly. Clearing last means the log holds only what follows the new settings.
  void set(LONG width, LONG height, LONG band, ULONG caps, ULONG hooks,
           ULONG ht = HT_FORMAT_1BPP) {
    auto f = reinterpret_cast<void (*)(LONG, LONG, LONG, ULONG, ULONG, ULONG)>(
        GetProcAddress(module_, "TestDrv_Set"));
    f(width, height, band, caps, hooks, ht);
    clear();
  }
  void clear() {
    reinterpret_cast<void (*)()>(GetProcAddress(module_, "TestDrv_Clear"))();
  }
  // Copies each line into a string, so the result outlives a later clear().
  std::vector<std::string> log() const {
    auto count = reinterpret_cast<int (*)()>(GetProcAddress(module_, "TestDrv_LogCount"));
    auto line = reinterpret_cast<const char* (*)(int)>(GetProcAddress(module_, "TestDrv_LogLine"));
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i) out.push_back(line(i));
    return out;
  }
  // Log lines starting with `prefix`.
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the very start, so a prefix found further along a
    // line does not count.
    for (const std::string& l : log())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // Answers -1 when the module has no RefDrv_Pixel, which keeps that case apart from a blank
  // pixel's 0.
  int pixel(LONG x, LONG y) const {
    auto f = reinterpret_cast<int (*)(LONG, LONG)>(GetProcAddress(module_, "RefDrv_Pixel"));
    return f ? f(x, y) : -1;
  }

 private:
  std::string path_;
  HMODULE module_ = nullptr;
};

// The name must equal the one open_printer accepts; any other is refused there.
inline HDC make_dc() { return CreateDCW(nullptr, u"Test Printer", nullptr, nullptr); }

// One page with `draw` on it, inside a document.
template <class F>
void one_page(HDC dc, F draw) {
  DOCINFOW di{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
  // A failed ASSERT leaves only this helper, not the calling test: later steps here are skipped,
  // but the caller carries on after one_page.
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  draw();
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
}

inline bool has(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

}  // namespace gditest
