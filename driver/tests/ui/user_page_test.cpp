// The printer properties' user page on the real driver: the name source
// combo picks what the name box shows, and a name kept there is the owner
// the next job names.
#include <gtest/gtest.h>

#include <string>

#include "test_env.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/winspool.h"
#include "platform/winsysinfo.h"
#include "platform/winuser.h"

namespace user_page_test {

// The demo printer of the scripts, its model with the four name sources
// and the items of the two names.
class OwnerPrinter {
 public:
  OwnerPrinter() {
    work_ = root_.root() + "/..";
    bin_ = std::string(PEL_PELPRINT).substr(0, std::string(PEL_PELPRINT).rfind('/'));
    const std::string top = PEL_SOURCE_DIR;
    int rc = -1;
    Shell("bash <<'PEL_SETUP'\ncd '" + work_ + "' && export LD_LIBRARY_PATH='" + bin_ + "' && . '" + top +
              "/scripts/driver_setup.sh' && pel_driver_folder '" + top + "' '" + bin_ + "' '" + work_ + "' &&\n" +
              "/usr/bin/python3 - model.json <<'PY' &&\n"
              "import json, sys\n"
              "d = json.load(open(sys.argv[1]))\n"
              "choices = d['records']['14']\n"
              "first = len(choices) + 1\n"
              "for name, value in (('Logon name', '0000'), ('Name below', '0100'), ('Second name', '0500'),\n"
              "                    ('No name', '0200')):\n"
              "    choices.append({'id': len(choices) + 1, 'name': name, 'linkedKind': 0, 'linkedId': 0, 'rule': 0,\n"
              "                    'a': [], 'b': [], 'value': {'type': 3, 'value': value}, 'link': 0})\n"
              "d['records']['4'].append({'id': 4615, 'name': 'Owner', 'attr': 0, 'default': 1, 'rule': 0,\n"
              "                          'choices': list(range(first, first + 4)), 'a': [], 'b': [], 'link': 0})\n"
              "# The two names the sources pick: texts of 1 to 31 bytes, empty at first.\n"
              "for item, name in ((4609, 'Owner name'), (4638, 'Second owner name')):\n"
              "    first = len(choices) + 1\n"
              "    for kind, value in ((3, '0100'), (3, '1f00'), (6, '')):\n"
              "        choices.append({'id': len(choices) + 1, 'name': name, 'linkedKind': 0, 'linkedId': 0, 'rule': 0,\n"
              "                        'a': [], 'b': [], 'value': {'type': kind, 'value': value}, 'link': 0})\n"
              "    d['records']['4'].append({'id': item, 'name': name, 'attr': 6, 'default': 3, 'rule': 0,\n"
              "                              'choices': [first, first + 1, first + 2], 'a': [], 'b': [], 'link': 0})\n"
              "json.dump(d, open(sys.argv[1], 'w'))\n"
              "PY\n"
              "/usr/bin/python3 '" + top + "/driver/tools/ddd/dddgen.py' model.json driver >/dev/null &&\n"
              "pel_driver_printer '" + bin_ + "' '" + work_ + "' 'PEL Owner' FILE: >/dev/null 2>&1\nPEL_SETUP\n",
          &rc);
    const char* oldTmp = getenv("TMPDIR");
    hadTmp_ = oldTmp != nullptr;
    if (oldTmp) oldTmp_ = oldTmp;
    setenv("TMPDIR", work_.c_str(), 1);
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    std::u16string name = u"PEL Owner";
    ok_ = rc == 0 && OpenPrinterW(name.data(), &printer_, nullptr);
  }
  ~OwnerPrinter() {
    pel_set_idle_script(nullptr);
    if (printer_) ClosePrinter(printer_);
    if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  bool ok() const { return ok_; }
  HANDLE handle() const { return printer_; }
  // The header lines of the next job (read by the PJL checker).
  std::string NextJobHeader() const {
    const std::string top = PEL_SOURCE_DIR, job = work_ + "/job.prn";
    int rc = -1;
    Shell("LD_LIBRARY_PATH='" + bin_ + "' '" + PEL_PELPRINT + "' --printer 'PEL Owner' --output '" + job + "' '" +
              top + "/examples/demo.pgs' >/dev/null 2>&1",
          &rc);
    if (rc != 0) return "no job";
    return Shell("/usr/bin/python3 '" + top + "/driver/tests/pjl/pjl_check.py' '" + job +
                 "' | /usr/bin/python3 -c 'import json,sys; print(\"\".join(json.load(sys.stdin)[\"header\"]), end=\"\")'");
  }

 private:
  TestRoot root_;
  std::string work_, bin_, oldTmp_;
  bool hadTmp_ = false, ok_ = false;
  HANDLE printer_ = nullptr;
};

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::u16string TextOf(HWND w) {
  WCHAR buffer[128] = {};
  GetWindowTextW(w, buffer, 128);
  return buffer;
}

// The source picked in combo 1062 as the user does; false when it has no such row.
bool Pick(HWND page, const char16_t* source) {
  HWND combo = GetDlgItem(page, 1062);
  const LRESULT row = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(source));
  if (row < 0) return false;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(1062, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
  return true;
}

// What the name box is: shown or hidden, writable or read-only, and its text.
std::string BoxState(HWND page) {
  HWND box = GetDlgItem(page, 1343);
  if (!box) return "none";
  if (!(GetWindowLongPtrW(box, GWL_STYLE) & WS_VISIBLE)) return "hidden";
  std::string s = (GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) ? "read-only" : "writable";
  if (!IsWindowEnabled(box)) s += " disabled";
  return s + " \"" + Narrow(TextOf(box)) + "\"";
}

std::string g_seen;

// Each source in turn, then back to the logged-on user and Cancel (the
// second name's default is "User").
TEST(UserPage, NameSourcePicksWhatTheNameBoxShows) {
  OwnerPrinter printer;
  ASSERT_TRUE(printer.ok());
  g_seen.clear();
  pel_set_idle_script([](HWND sheet) {
    HWND page = CurrentPage(sheet);
    if (page) {
      g_seen += "shown: " + BoxState(page) + "|";
      for (const char16_t* source : {u"Name below", u"Second name", u"No name", u"Logon name"})
        g_seen += Narrow(source) + ": " + (Pick(page, source) ? BoxState(page) : std::string("no row")) + "|";
    }
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return true;
  });
  PrinterPropertiesW(nullptr, printer.handle());
  WCHAR user[64] = {};
  DWORD n = 64;
  ASSERT_TRUE(GetUserNameW(user, &n));
  const std::string me = "read-only \"" + Narrow(user) + "\"";
  EXPECT_EQ(g_seen, "shown: " + me + "|Name below: writable \"\"|Second name: writable \"User\"|No name: hidden|Logon name: " +
                        me + "|");
}

// A name typed under the source "Name below" is the next job's owner.
TEST(UserPage, NameKeptOnThePrinterIsTheNextJobsOwner) {
  OwnerPrinter printer;
  ASSERT_TRUE(printer.ok());
  static int step;
  step = 0;
  g_seen.clear();
  pel_set_idle_script([](HWND sheet) {
    HWND page = CurrentPage(sheet);
    if (step++ == 0 && page) {
      if (!Pick(page, u"Name below")) g_seen += "no row|";
      SetDlgItemTextW(page, 1343, u"alice");
    } else {
      SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    }
    return true;
  });
  EXPECT_TRUE(PrinterPropertiesW(nullptr, printer.handle()));
  EXPECT_EQ(g_seen, "");
  const std::string header = printer.NextJobHeader();
  EXPECT_NE(header.find("@PJL DEFAULT OWNER = \"alice\"\n"), std::string::npos) << header;
}

}  // namespace user_page_test
