// The IP address control: filled and blank fields through the messages
// programs send, and the dotted text it shows.
#include <gtest/gtest.h>

#include "../tests/data/testdlg.h"
#include "harness.h"
#include "platform/commctrl.h"

namespace {

INT_PTR ip_quiet_dialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST(IPAddressControl, FieldsAndCount) {
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, ip_quiet_dialog));
  HWND ip = CreateWindowExW(0, WC_IPADDRESSW, u"", WS_CHILD | WS_VISIBLE, 4, 4, 160, 22, t.dialog(),
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(6002)), nullptr, nullptr);
  ASSERT_TRUE(ip);
  struct Step {
    const char* what;
    UINT msg;
    DWORD set;
    LRESULT answer;  // of the message, then of IPM_GETADDRESS and IPM_ISBLANK
    DWORD address;
    int filled;
    BOOL blank;
  } steps[] = {
      {"new: blank", 0, 0, 0, 0, 0, TRUE},
      {"set", IPM_SETADDRESS, MAKEIPADDRESS(192, 0, 2, 17), TRUE, 0xC0000211u, 4, FALSE},
      {"zero is four filled fields", IPM_SETADDRESS, 0, TRUE, 0, 4, FALSE},
      {"all ones", IPM_SETADDRESS, 0xFFFFFFFFu, TRUE, 0xFFFFFFFFu, 4, FALSE},
      {"cleared", IPM_CLEARADDRESS, 0, 0, 0, 0, TRUE},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.msg) {
      EXPECT_EQ(SendMessageW(ip, s.msg, 0, static_cast<LPARAM>(s.set)), s.answer);
    }
    DWORD got = 0x12345678;
    EXPECT_EQ(SendMessageW(ip, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&got)), s.filled);
    EXPECT_EQ(got, s.address);
    EXPECT_EQ(SendMessageW(ip, IPM_ISBLANK, 0, 0), s.blank);
  }
  EXPECT_EQ(FIRST_IPADDRESS(0xC0000211u), 192);
  EXPECT_EQ(FOURTH_IPADDRESS(0xC0000211u), 17);
  // Without an out pointer the count still comes back.
  SendMessageW(ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(10, 0, 0, 1));
  EXPECT_EQ(SendMessageW(ip, IPM_GETADDRESS, 0, 0), 4);
}

// A filled control draws ink (digits and dots) inside its frame; a blank
// one only its dots.
TEST(IPAddressControl, DrawsItsFields) {
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, ip_quiet_dialog));
  HWND ip = CreateWindowExW(0, WC_IPADDRESSW, u"", WS_CHILD | WS_VISIBLE, 4, 4, 160, 22, t.dialog(),
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(6002)), nullptr, nullptr);
  auto dark = [&] {
    t.Pump();
    PelFrame f = t.Snapshot();
    RECT r, d;
    GetWindowRect(ip, &r);
    GetWindowRect(t.dialog(), &d);
    const POINT at{r.left - d.left, r.top - d.top};
    int n = 0;
    for (int y = at.y + 2; y < at.y + 20; ++y)
      for (int x = at.x + 2; x < at.x + 158; ++x) {
        const uint32_t p = f.pixels[static_cast<size_t>(y) * f.width + x];
        if (((p >> 16) & 255) < 96 && ((p >> 8) & 255) < 96 && (p & 255) < 96) ++n;
      }
    return n;
  };
  const int blank = dark();
  SendMessageW(ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 100, 200));
  const int filled = dark();
  EXPECT_GT(blank, 0);
  EXPECT_GT(filled, blank * 3);
}

}  // namespace
