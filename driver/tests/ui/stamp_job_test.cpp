// A stamp made as a new user makes it: the preferences of the fixture
// model's printer (its model data given the stamp page and the stamp
// items), the stamp page's editor for a new stamp filled in and stored,
// and the next job through pelprint, whose page carries the stamp's ink
// where the layout puts it and nowhere else.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TZUD.h"
#include "test_env.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/winddiui.h"
#include "platform/winmsgbox.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace stamp_job {

using Lines = std::vector<std::string>;
const WCHAR kPrinter[] = u"PEL Stamps";

// Returns what the command writes to standard output and leaves the raw wait status of pclose in
// *rc, which is 0 only when the command exits with 0. If popen fails, *rc is not written, so the
// constructor and the print step preset theirs to -1.
std::string Shell(const std::string& command, int* rc) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[512];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  *rc = pclose(p);
  return out;
}

// The stamp page (model flag 0x800000) and the items its editor binds.
const char kModelEdit[] = R"(import json,sys
p=sys.argv[1]; d=json.load(open(p)); r=d['records']; c=r['14']; items=r['4']
def choice(name,kind,value):
  c.append({'id':len(c)+1,'name':name,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],
            'value':{'type':kind,'value':value},'link':0}); return len(c)
def item(i,attr,default,cs):
  ids=[choice(*x) for x in cs]
  items[:]=[x for x in items if x['id']!=i]
  items.append({'id':i,'name':'Item %d'%i,'attr':attr,'default':default,'rule':0,'choices':ids,'a':[],'b':[],'link':0})
item(297,6,3,[('Least',3,'0000'),('Most',3,'2000'),('Text',6,'')])
item(299,6,3,[('Least',3,'0000'),('Most',3,'4000'),('Text',6,'')])
item(306,4,3,[('Least',10,7),('Most',10,600)])
item(311,4,3,[('Least',10,0),('Most',10,3600)])
item(301,4,3,[('Least',5,'00000000'),('Most',5,'ffffff00')])
item(300,0,7,[('Colour %d'%n,8,'%02x'%n) for n in range(1,9)])
item(302,0,1,[('None',8,'00'),('Rectangle',8,'01'),('Ellipse',8,'02')])
item(303,0,5,[('At',3,'%02x%02x'%(h,v)) for v in range(1,4) for h in range(1,4)])
item(307,0,1,[('Normal',10,400),('Bold',10,700)])
item(308,0,1,[('Upright',8,'00'),('Italic',8,'01')])
item(404,0,1,[('One',8,'00')])
for i in (1287,1288,1299,1300,1301,1304): item(i,0,1,[('Off',1,0),('On',1,1)])
d['tables']['26']=[d['tables']['26'][0] | 0x800000]
json.dump(d,open(p,'w'))
)";

// Owns the printer under test and the folder it lives in. root_ is declared first and so destroyed
// last, after the destructor body has closed the handle. Check ok() before using printer().
class StampPrinter {
 public:
  StampPrinter() {
    const std::string pelprint = PEL_PELPRINT, top = PEL_SOURCE_DIR;
    bin_ = pelprint.substr(0, pelprint.rfind('/'));
    work_ = root_.root() + "/..";
    std::ofstream(work_ + "/stamp_model.py") << kModelEdit;
    int rc = -1;
    // The quoted heredoc tag keeps the outer shell from expanding the body, so bash itself expands
    // $PWD after the cd. The steps are joined by &&, so the first failure skips the rest and makes
    // rc nonzero. The order matters: dddgen.py reads model.json only after stamp_model.py has
    // rewritten it, and add-driver needs the generated files in the driver folder.
    Shell("bash <<'PEL_SETUP'\ncd '" + work_ + "' && export LD_LIBRARY_PATH='" + bin_ + "' && . '" + top +
              "/scripts/driver_setup.sh' && pel_driver_folder '" + top + "' '" + bin_ + "' '" + work_ +
              "' && /usr/bin/python3 stamp_model.py model.json && /usr/bin/python3 '" + top +
              "/driver/tools/ddd/dddgen.py' model.json driver && cp '" + bin_ +
              "/pelescrec.so' driver/ && : > driver/pelescrec.dll && '" + bin_ +
              "/pelspool' add-driver 'PEL Wide 7905' \"$PWD/driver\" --driver pelescrec.dll --data PW7905.DDD --config "
              "pelui.dll && pel_printer '" + bin_ + "' '" + work_ + "' 'PEL Stamps' FILE: >/dev/null 2>&1\n"
              "PEL_SETUP\n",
          &rc);
    // A failed setup short-circuits the open and leaves printer_ null, which the destructor tests
    // for.
    ok_ = rc == 0 && OpenPrinterW(const_cast<WCHAR*>(kPrinter), &printer_, nullptr);
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
  }
  // The test sets the message box agent and nothing but this destructor clears it, so it is
  // removed even when a failed ASSERT leaves the test early.
  ~StampPrinter() {
    pel_set_idle_script(nullptr);
    pel_set_msgbox_agent(nullptr);
    if (printer_) ClosePrinter(printer_);
  }
  bool ok() const { return ok_; }
  HANDLE printer() const { return printer_; }
  const std::string& work() const { return work_; }
  const std::string& bin() const { return bin_; }

 private:
  TestRoot root_;
  std::string bin_, work_;
  HANDLE printer_ = nullptr;
  bool ok_ = false;
};

// Sends the parent the notification a button would send; the button itself gets no message, so its
// check state does not change. The editor's choices are made with BM_CLICK instead, where the
// control does its own part.
void Click(HWND window, INT id) {
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// Acts as a user who types and then leaves the field: the dialog is told of the change, and the
// move of the focus to next makes the box lose it, which an edit control reports to its parent. So
// next must name another control than id.
void Type(HWND dialog, INT id, const char16_t* text, INT next) {
  HWND box = GetDlgItem(dialog, id);
  SetFocus(box);
  SetWindowTextW(box, text);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(box));
  SetFocus(GetDlgItem(dialog, next));
}

std::vector<std::string> g_boxes;
// Stands in for the user at a message box: it records the text, with ? for each non-ASCII unit and
// an empty string for a null text, and answers OK so that no box holds up the modal loop.
int Answer(HWND, LPCWSTR text, LPCWSTR, UINT, int) {
  std::string s;
  for (; text && *text; ++text) s += static_cast<char>(*text < 128 ? *text : '?');
  g_boxes.push_back(s);
  return IDOK;
}

// Rectangle 1 of the last sheet layout the module answered at a page end.
bool LayoutRect(const Lines& trace, float* rect) {
  // Each matching line overwrites the one before, so the last answer in the trace wins.
  std::string layout;
  for (const std::string& l : trace)
    if (l.rfind("esc 0x5001 in=00000000 rc=1 out=", 0) == 0) layout = l.substr(l.find("out=") + 4);
  // 88 hex digits are 44 bytes. The check also keeps the substr calls below in range, as they read
  // digits 24 to 55: the four floats that follow the first 12 bytes.
  if (layout.size() != 88) return false;
  for (int i = 0; i < 4; ++i) {
    uint32_t bits = 0;
    // The dump lists bytes in memory order, lowest first, so they are gathered from the last to
    // the first: 0000c842 gives 0x42C80000, which is 100.0f.
    for (int b = 3; b >= 0; --b) bits = bits << 8 | std::stoul(layout.substr(24 + 8 * i + 2 * b, 2), nullptr, 16);
    std::memcpy(&rect[i], &bits, 4);
  }
  return true;
}

// Text "CONFIDENTIAL", centred, at 45 degrees in an ellipse, colour 3, made
// in the stamp editor the stamp page opens; the sheet's OK keeps it for
// the printer's next job.
TEST(StampJob, MadeInTheEditorPrintedOnTheNextJob) {
  StampPrinter p;
  ASSERT_TRUE(p.ok());
  pel_set_msgbox_agent(Answer);
  // The same bytes serve as a DEVMODEW for the spooler calls and as job settings for the TzUD
  // calls, hence the size.
  std::vector<BYTE> dm(TZ_JOBSETTINGS_BYTES, 0), out(TZ_JOBSETTINGS_BYTES, 0);
  // Without DM_IN_PROMPT no sheet is shown; this only fills dm with the settings the sheet will
  // start from.
  ASSERT_EQ(DocumentPropertiesW(nullptr, p.printer(), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                                DM_OUT_BUFFER),
            IDOK);
  HWND sheet = nullptr;
  int step = 0;
  bool edited = false;
  // Called with the modal window whenever its loop is idle. The first window seen is taken for the
  // sheet, any other for the stamp editor. Each call on the sheet takes one step: select page 3
  // (counted from 0), click the button that opens the editor, then press OK.
  pel_set_idle_script([&](HWND modal) {
    if (!sheet) sheet = modal;
    // Handled before the steps and without touching step, so the editor's own idle calls cannot
    // advance the sheet's sequence.
    if (modal != sheet) {
      Type(modal, 1388, u"CONFIDENTIAL", 1369);
      SendMessageW(GetDlgItem(modal, 1441), BM_CLICK, 0, 0);  // centre
      SendMessageW(GetDlgItem(modal, 1392), BM_CLICK, 0, 0);  // ellipse
      SendMessageW(GetDlgItem(modal, 1412), BM_CLICK, 0, 0);  // colour 3
      Type(modal, 1397, u"45", 1388);
      edited = true;
      Click(modal, 1408);
      return true;
    }
    if (step == 0) SendMessageW(modal, PSM_SETCURSEL, 3, 0);
    if (step == 1) Click(reinterpret_cast<HWND>(SendMessageW(modal, PSM_GETCURRENTPAGEHWND, 0, 0)), 1454);
    // With >= the press is repeated on any further idle call until the sheet closes.
    if (step >= 2) SendMessageW(modal, PSM_PRESSBUTTON, PSBTN_OK, 0);
    ++step;
    return true;
  });
  // Blocks until the script has closed the sheet. The input comes from dm and the result goes to
  // out, so IDOK means that out holds the edited settings.
  const LONG shown = DocumentPropertiesW(nullptr, p.printer(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()),
                                         reinterpret_cast<DEVMODEW*>(dm.data()),
                                         DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
  // The script holds references to locals of this test, so it is removed before an ASSERT below
  // can return.
  pel_set_idle_script(nullptr);
  ASSERT_EQ(shown, IDOK);
  ASSERT_TRUE(edited);
  // The message is evaluated only on failure, when g_boxes has at least one entry, so index 0
  // exists.
  EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
  WCHAR text[66] = {}, name[34] = {};
  TzUD_GetText(out.data(), nullptr, 299, text, 66);
  // The script types no name; item 297 is expected to take over the stamp's text.
  TzUD_GetText(out.data(), nullptr, 297, name, 34);
  EXPECT_EQ(std::u16string(text), u"CONFIDENTIAL");
  EXPECT_EQ(std::u16string(name), u"CONFIDENTIAL");
  // One byte per axis, each 1 to 3 as in the model's choices; 2 and 2 is the middle of the page.
  EXPECT_EQ(TzUD_GetNumber(out.data(), nullptr, 303), 0x202);
  EXPECT_EQ(TzUD_GetNumber(out.data(), nullptr, 302), 2);
  // The item counts tenths of a degree: the 45 typed is stored as 450, within the model's range of
  // 0 to 3600.
  EXPECT_EQ(TzUD_GetNumber(out.data(), nullptr, 311), 450);
  EXPECT_EQ(TzUD_GetNumber(out.data(), nullptr, 300), 3);
  // A COLORREF has red in its low byte, so this is red FF, green CC, blue 00: yellow.
  EXPECT_EQ(TzUD_GetNumber(out.data(), nullptr, 301), 0x00CCFF);

  // The next job of the printer's user.
  PRINTER_INFO_9W keep{reinterpret_cast<DEVMODEW*>(out.data())};
  // Level 9 sets the current user's default DEVMODE for the printer. pelprint gets no settings on
  // its command line, so this is how the stamp reaches the job.
  ASSERT_TRUE(SetPrinterW(p.printer(), 9, reinterpret_cast<LPBYTE>(&keep), 0));
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // pelprint reads it. The page draws nothing, so any ink found later comes from the stamp.
  std::ofstream(p.work() + "/blank.pgs") << "paper 210 297\nstartdoc \"blank\"\nstartpage\nendpage\nenddoc\n";
  const std::string job = p.work() + "/stamped.prn", log = p.work() + "/stamped.txt";
  int rc = -1;
  Shell("PEL_ESCREC_TRACE='" + log + "' LD_LIBRARY_PATH='" + p.bin() + "' '" + PEL_PELPRINT +
            "' --printer 'PEL Stamps' --output '" + job + "' '" + p.work() + "/blank.pgs' >/dev/null 2>&1",
        &rc);
  ASSERT_EQ(rc, 0);
  Lines trace;
  std::ifstream in(log);
  for (std::string l; std::getline(in, l);) trace.push_back(l);
  float rect[4];
  ASSERT_TRUE(LayoutRect(trace, rect));
  // The ink of the whole page: one circle (the turned ellipse of the
  // text's diagonal) centred on the layout's rectangle.
  const std::string ink = Shell("/usr/bin/python3 '" + std::string(PEL_SOURCE_DIR) +
                                    "/driver/tests/ui/data/page_ink.py' '" + job + "' 0 100000",
                                &rc);
  ASSERT_EQ(rc, 0);
  long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Anything but four numbers, such as an error text, stops the test here and is printed.
  ASSERT_EQ(sscanf(ink.c_str(), "%ld %ld %ld %ld", &x0, &y0, &x1, &y1), 4) << ink;
  EXPECT_NEAR((x0 + x1) / 2.0, (rect[0] + rect[2]) / 2, 2) << ink;
  EXPECT_NEAR((y0 + y1) / 2.0, (rect[1] + rect[3]) / 2, 2) << ink;
  EXPECT_NEAR(x1 - x0, y1 - y0, 2) << ink;
  // A speck at the centre would satisfy the three checks above; this one demands a stamp of real
  // size.
  EXPECT_GT(x1 - x0, 300) << ink;
}

}  // namespace stamp_job
