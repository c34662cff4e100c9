// AddPortW with a window: the built-in monitors' own dialogs, driven as a
// user would, add their kind of port; Cancel, a refused name and a missing
// window add nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../tests/common/temp_folder.h"
#include "platform/present.h"
#include "platform/spoolerror.h"
#include "platform/tcpxcv.h"
#include "platform/winerror.h"
#include "platform/winmsgbox.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace {

// Control ids inside the monitors' dialogs; they must match the ids the dialogs use, or the steps
// below would fill in nothing.
constexpr int kPortName = 1001, kAddress = 1002, kQueue = 1003;

std::vector<std::string> g_boxes;

// Keeps the low byte of each character, so it is right for ASCII text only. A null pointer gives
// an empty string.
std::string n(const char16_t* s) {
  std::string out;
  for (; s && *s; ++s) out += static_cast<char>(*s);
  return out;
}

// Stands in for the user at message boxes: it records "caption: text" and answers OK at once, so
// no box waits for input.
int box(HWND, LPCWSTR text, LPCWSTR caption, UINT, int) {
  g_boxes.push_back(n(caption) + ": " + n(text));
  return IDOK;
}

void click(HWND dialog, int id) {
  RECT r, d;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  GetWindowRect(dialog, &d);
  // Both rectangles are in screen coordinates, so the dialog's corner is subtracted. A button from
  // 200 to 280 in a dialog at 100 is pressed at 240 - 100 = 140.
  const int x = (r.left + r.right) / 2 - d.left, y = (r.top + r.bottom) / 2 - d.top;
  pel_input_mouse(dialog, WM_LBUTTONDOWN, x, y);
  pel_input_mouse(dialog, WM_LBUTTONUP, x, y);
}

// Each idle call of the dialog's modal loop runs the next step.
void script(std::vector<std::function<void(HWND)>> steps) {
  // The steps run later, inside the modal loop of AddPortW when script() has long returned, so
  // they are kept in statics. Each call of script() replaces the steps and starts again at the
  // first.
  static std::vector<std::function<void(HWND)>> held;
  static size_t next;
  held = std::move(steps);
  next = 0;
  pel_set_idle_script([](HWND modal) {
    if (next >= held.size()) return false;
    // The index moves on before the step's body runs, so a step that opens another modal loop is
    // not started a second time from there.
    held[next++](modal);
    return true;
  });
}

// "PORT DESCRIPTION" of every port.
std::vector<std::string> ports() {
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  std::vector<std::string> out;
  // A failed call gives an empty list, so callers see no ports and not half-read records.
  if (!EnumPortsW(nullptr, 2, buf.data(), needed, &needed, &count)) return out;
  const auto* p = reinterpret_cast<const PORT_INFO_2W*>(buf.data());
  for (DWORD i = 0; i < count; ++i) out.push_back(n(p[i].pPortName) + " " + n(p[i].pDescription));
  return out;
}

bool listed(const std::string& entry) {
  const auto all = ports();
  return std::find(all.begin(), all.end(), entry) != all.end();
}

class AddPortUi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    // The root is set before any spooler call, so that ports are added in the temporary folder of
    // this test.
    setenv("PEL_ROOT", (dir_ / "root").c_str(), 1);
    std::filesystem::create_directories(dir_ / "root");
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    pel_set_msgbox_agent(box);
    g_boxes.clear();
    owner_ = CreateWindowExW(0, u"STATIC", u"Owner", WS_POPUP | WS_CAPTION, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  // The message box agent, the idle script and the environment belong to the whole process and
  // would reach into the next test if left set.
  void TearDown() override {
    DestroyWindow(owner_);
    pel_set_msgbox_agent(nullptr);
    pel_set_idle_script(nullptr);
    unsetenv("PEL_ROOT");
  }
  BOOL add(const char16_t* monitor) { return AddPortW(nullptr, owner_, const_cast<LPWSTR>(monitor)); }

  pel_test::TempFolder dir_;
  HWND owner_ = nullptr;
};

TEST_F(AddPortUi, EachMonitorsDialogAddsItsPort) {
  struct Case {
    const char16_t* monitor;
    std::vector<std::pair<int, const char16_t*>> fields;
    std::string port;  // "NAME DESCRIPTION" listed afterwards
  };
  // The rows also cover two rules of the input: blanks around a typed name are cut off, and the
  // monitor's name is found whatever its case.
  const Case cases[] = {
      {u"Local Port", {{kPortName, u"  Plotter Out:  "}}, "Plotter Out: Local Port"},
      // The name follows the address.
      {u"standard tcp/ip port", {{kAddress, u"127.0.0.9"}}, "IP_127.0.0.9 Standard TCP/IP Port"},
      // A name of the user's own stays.
      {u"Standard TCP/IP Port", {{kPortName, u"Lab"}, {kAddress, u"printer.lab"}}, "Lab Standard TCP/IP Port"},
      {u"LPR Port", {{kAddress, u"lpdhost"}, {kQueue, u"raw"}}, "lpdhost:raw LPR Port"},
  };
  for (const Case& c : cases) {
    // Starts as true, so the check below also fails if the first step never ran. The steps may
    // hold references to locals because add() returns only when the dialog is gone.
    bool okBefore = true;
    script({[&](HWND d) { okBefore = IsWindowEnabled(GetDlgItem(d, IDOK)) != FALSE; },
            [&](HWND d) {
              for (const auto& [id, text] : c.fields) SetDlgItemTextW(d, id, text);
            },
            [](HWND d) { click(d, IDOK); }});
    EXPECT_TRUE(add(c.monitor)) << c.port << ": " << GetLastError();
    EXPECT_FALSE(okBefore) << c.port << ": OK with empty fields";
    EXPECT_TRUE(listed(c.port)) << c.port;
  }
  // The TCP/IP port sends to the address typed.
  HANDLE xcv = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  ASSERT_TRUE(OpenPrinterW(u",XcvPort IP_127.0.0.9", &xcv, &access));
  WCHAR address[64] = {};
  // XcvDataW answers twice: its return value tells whether the call got through, and status holds
  // the monitor's own result. Starting at 1, the 0 below must have been written.
  DWORD needed = 0, status = 1;
  EXPECT_TRUE(XcvDataW(xcv, u"IPAddress", nullptr, 0, reinterpret_cast<BYTE*>(address), sizeof address, &needed, &status));
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(n(address), "127.0.0.9");
  ClosePrinter(xcv);
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(AddPortUi, RefusedCancelledOrWithoutWindow) {
  const size_t before = ports().size();
  // A name that is taken: the monitor's answer in a box, the dialog stays
  // until Cancel.
  script({[](HWND d) { SetDlgItemTextW(d, kPortName, u"FILE:"); }, [](HWND d) { click(d, IDOK); },
          [](HWND d) { click(d, IDCANCEL); }});
  EXPECT_FALSE(add(u"Local Port"));
  EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
  // Exactly one box: the refused name was reported once, and Cancel brought up no further one.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].rfind("Port Name: ", 0), 0u) << g_boxes[0];
  // Blanks only keep OK disabled.
  bool ok = true;
  script({[](HWND d) { SetDlgItemTextW(d, kAddress, u"   "); },
          [&](HWND d) {
            ok = IsWindowEnabled(GetDlgItem(d, IDOK)) != FALSE;
            click(d, IDCANCEL);
          }});
  EXPECT_FALSE(add(u"Standard TCP/IP Port"));
  EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
  EXPECT_FALSE(ok);
  // The next call has no window and must fail without showing a dialog, so no steps are left
  // waiting for one.
  pel_set_idle_script(nullptr);
  EXPECT_FALSE(AddPortW(nullptr, nullptr, const_cast<LPWSTR>(u"LPR Port")));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(add(u"PEL Language Monitor"));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINT_MONITOR);
  // The count is the same as at the start, so none of the four attempts left a port behind.
  EXPECT_EQ(ports().size(), before);
}

}  // namespace
