// While the "Spooler" service is stopped, a client gets the answer of an
// unreachable spooler from every call, and nothing changes.
#include <functional>

#include "platform/winsvc.h"
#include "spool_fixture.h"

namespace {

// Adds to the spool fixture a way to declare the service's state: a file under the test's root
// that can be rewritten while handles are open.
class StoppedSpooler : public SpoolTest {
 protected:
  void set_state(const char* state) {
    // The folder may already exist from an earlier call, which create_directories accepts, so the
    // state can be changed several times in one test.
    std::filesystem::create_directories(root_ + "/services");
    write_all(root_ + "/services/Spooler", std::string("DisplayName=Print Spooler\nState=") + state + "\n");
  }
};

TEST_F(StoppedSpooler, EveryCallFailsWithServerUnavailable) {
  // The handle is opened while the spooler still serves. The calls below then fail because of the
  // service and not because of a bad handle.
  HANDLE h = open();
  ASSERT_NE(h, nullptr);
  set_state("Stopped");
  BYTE buffer[4096];
  DWORD need = 0, count = 0, type = 0;
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"doc"), nullptr, const_cast<LPWSTR>(u"RAW")};
  DWORD value = 5;
  struct Call {
    const char* what;
    // Brings three ways of reporting to one code: BOOL calls are read through GetLastError, the
    // printer-data calls return the code themselves, and the package calls return an HRESULT that
    // is compared with the wrapped code.
    std::function<DWORD()> call;  // the error it reports
  } calls[] = {
      {"OpenPrinterW", [&] { HANDLE o = nullptr; return OpenPrinterW(u"Plotter A", &o, nullptr) ? 0 : GetLastError(); }},
      {"EnumPrintersW", [&] { return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer, sizeof buffer, &need, &count) ? 0 : GetLastError(); }},
      {"EnumPortsW", [&] { return EnumPortsW(nullptr, 1, buffer, sizeof buffer, &need, &count) ? 0 : GetLastError(); }},
      {"GetPrinterW", [&] { return GetPrinterW(h, 2, buffer, sizeof buffer, &need) ? 0 : GetLastError(); }},
      {"GetPrinterDriverW", [&] { return GetPrinterDriverW(h, nullptr, 3, buffer, sizeof buffer, &need) ? 0 : GetLastError(); }},
      {"EnumPrinterDriversW", [&] { return EnumPrinterDriversW(nullptr, nullptr, 2, buffer, sizeof buffer, &need, &count) ? 0 : GetLastError(); }},
      {"GetPrinterDriverDirectoryW", [&] { return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, buffer, sizeof buffer, &need) ? 0 : GetLastError(); }},
      {"UploadPrinterDriverPackageW", [&] { ULONG n = 260; return UploadPrinterDriverPackageW(nullptr, u"/no/such.inf", nullptr, 0, nullptr, reinterpret_cast<LPWSTR>(buffer), &n) == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) ? RPC_S_SERVER_UNAVAILABLE : GetLastError(); }},
      {"InstallPrinterDriverFromPackageW", [&] { return InstallPrinterDriverFromPackageW(nullptr, nullptr, u"PEL Wide 7905", nullptr, 0) == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) ? RPC_S_SERVER_UNAVAILABLE : GetLastError(); }},
      {"EnumFormsW", [&] { return EnumFormsW(h, 1, buffer, sizeof buffer, &need, &count) ? 0 : GetLastError(); }},
      {"SetPrinterDataW", [&] { return SetPrinterDataW(h, u"Key", REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4); }},
      {"GetPrinterDataW", [&] { return GetPrinterDataW(h, u"Key", &type, buffer, sizeof buffer, &need); }},
      {"StartDocPrinterW", [&] { return StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)) ? 0 : GetLastError(); }},
      {"ClosePrinter", [&] { return ClosePrinter(h) ? 0 : GetLastError(); }},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.what);
    // All rows expect the same code, so without this reset a call that sets no error could pass on
    // the one left by the row before.
    SetLastError(0);
    EXPECT_EQ(c.call(), RPC_S_SERVER_UNAVAILABLE);
  }
  // Nothing was written while it was down.
  set_state("Running");
  HANDLE again = open();
  ASSERT_NE(again, nullptr);
  // The table tried to store "Key" while the service was stopped; its absence now shows that the
  // refused call did not write it after all.
  EXPECT_EQ(GetPrinterDataW(again, u"Key", &type, buffer, sizeof buffer, &need), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(ClosePrinter(again));
}

TEST_F(StoppedSpooler, ARunningOrUndeclaredSpoolerServes) {
  // The order matters: a file written by set_state stays for the following rounds, so the
  // undeclared case has to come before the declared one.
  for (const char* state : {"", "Running"}) {
    SCOPED_TRACE(state);
    if (*state) set_state(state);
    HANDLE h = open();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(ClosePrinter(h));
  }
}

}  // namespace
