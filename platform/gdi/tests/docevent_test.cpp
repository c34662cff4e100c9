// The configuration module's document events around the DC and document
// calls: where each falls among the spooler's calls, what a refusal stops,
// and the device mode a module hands back.
#include <gtest/gtest.h>

#include <algorithm>

#include "gdi_test_util.h"
#include "platform/winddiui.h"

using namespace gditest;

namespace {

const char* event_name(int e) {
  static const char* const names[] = {"?",        "CREATEDCPRE", "CREATEDCPOST", "RESETDCPRE", "RESETDCPOST",
                                      "STARTDOC", "STARTPAGE",   "ENDPAGE",      "ENDDOC",     "ABORTDOC",
                                      "DELETEDC", "ESCAPE",      "ENDDOCPOST",   "STARTDOCPOST"};
  return e >= 1 && e <= 13 ? names[e] : "?";
}

// What the fake module does: the event it refuses, the device mode it hands
// back at CREATEDCPRE and RESETDCPRE, and what CREATEDCPOST/RESETDCPOST got.
struct FakeModule {
  int refuse = 0;
  DEVMODEW mine{};
  bool hand_back = false;
  DEVMODEW* post_in = nullptr;
  SHORT pre_copies = 0;
};

FakeModule& module() {
  static FakeModule m;
  return m;
}

class DocEvents : public ::testing::Test {
 protected:
  Driver drv{"pel_recdrv.so"};
  void SetUp() override {
    ASSERT_TRUE(drv.ok());
    drv.set(800, 1000, 0, 0x40002410, 0x42B);
    module() = FakeModule{};
    GdiSpoolHooks h = GdiGetSpoolHooks();
    h.document_event = [](HANDLE, PelGdiDc* dc, int event, ULONG, void* in, ULONG cbOut, void* out) -> int {
      FakeModule& m = module();
      spool().events.push_back(std::string("ev ") + event_name(event) + (dc ? "" : " no dc"));
      if (event == m.refuse) return DOCUMENTEVENT_FAILURE;
      if (event == DOCUMENTEVENT_CREATEDCPRE)
        m.pre_copies = static_cast<DOCEVENT_CREATEDCPRE*>(in)->pdm->dmCopies;
      if ((event == DOCUMENTEVENT_CREATEDCPRE || event == DOCUMENTEVENT_RESETDCPRE) && m.hand_back &&
          cbOut >= sizeof(DEVMODEW*))
        *static_cast<DEVMODEW**>(out) = &m.mine;
      if (event == DOCUMENTEVENT_CREATEDCPOST || event == DOCUMENTEVENT_RESETDCPOST)
        m.post_in = *static_cast<DEVMODEW**>(in);
      return DOCUMENTEVENT_SUCCESS;
    };
    GdiSetSpoolHooks(h);
    spool().events.clear();
  }
  SHORT copies() const {
    return reinterpret_cast<SHORT (*)()>(GetProcAddress(drv.module(), "TestDrv_Copies"))();
  }
};

TEST_F(DocEvents, TwoPagesInWindowsOrderAroundTheSpooler) {
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  ASSERT_TRUE(DeleteDC(dc));
  const std::vector<std::string> want = {
      "open",         "ev CREATEDCPRE no dc", "ev CREATEDCPOST", "ev STARTDOC",  "start",        "ev STARTDOCPOST",
      "ev STARTPAGE", "startpage",            "ev ENDPAGE",      "endpage",      "ev STARTPAGE", "startpage",
      "ev ENDPAGE",   "endpage",              "ev ENDDOC",       "end",          "ev ENDDOCPOST", "ev DELETEDC",
      "close"};
  EXPECT_EQ(spool().events, want);
}

// -1 fails the call before it changes anything: the spooler hears nothing
// of it and the driver makes no device, page or document step.
TEST_F(DocEvents, RefusalFailsTheCallBeforeItActs) {
  struct Case {
    int event;
    const char* unseen;  // the spooler or driver call that must not happen
  } cases[] = {
      {DOCUMENTEVENT_CREATEDCPRE, "DrvEnablePDEV"}, {DOCUMENTEVENT_RESETDCPRE, "DrvResetPDEV"},
      {DOCUMENTEVENT_STARTDOCPRE, "start"},         {DOCUMENTEVENT_STARTPAGE, "startpage"},
      {DOCUMENTEVENT_ENDPAGE, "endpage"},           {DOCUMENTEVENT_ENDDOCPRE, "end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(event_name(c.event));
    module().refuse = c.event;
    drv.clear();
    spool().events.clear();
    HDC dc = make_dc();
    if (c.event == DOCUMENTEVENT_CREATEDCPRE) {
      EXPECT_EQ(dc, nullptr);
      EXPECT_TRUE(drv.lines("DrvEnablePDEV").empty());
      // The printer handle opened for it is closed again, with no POST.
      EXPECT_EQ(spool().events, (std::vector<std::string>{"open", "ev CREATEDCPRE no dc", "close"}));
      continue;
    }
    ASSERT_NE(dc, nullptr);
    drv.clear();
    DOCINFOW di{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
    bool failed = false;
    if (c.event == DOCUMENTEVENT_RESETDCPRE) {
      DEVMODEW dm{};
      dm.dmSize = sizeof dm;
      failed = ResetDCW(dc, &dm) == nullptr;
      EXPECT_TRUE(drv.lines("DrvEnablePDEV").empty());
    } else if (StartDocW(dc, &di) <= 0) {
      failed = c.event == DOCUMENTEVENT_STARTDOCPRE;
      EXPECT_TRUE(drv.lines("DrvStartDoc").empty());
    } else if (StartPage(dc) <= 0) {
      failed = c.event == DOCUMENTEVENT_STARTPAGE;
      EXPECT_TRUE(drv.lines("DrvStartPage").empty());
    } else if (EndPage(dc) <= 0) {
      failed = c.event == DOCUMENTEVENT_ENDPAGE;
      EXPECT_TRUE(drv.lines("DrvSendPage").empty());
    } else {
      failed = c.event == DOCUMENTEVENT_ENDDOCPRE && EndDoc(dc) <= 0;
      EXPECT_TRUE(drv.lines("DrvEndDoc").empty());
    }
    EXPECT_TRUE(failed);
    std::vector<std::string> seen = drv.log();
    seen.insert(seen.end(), spool().events.begin(), spool().events.end());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), c.unseen), 0);
    // The document a refusal left open is aborted when the DC goes.
    DeleteDC(dc);
  }
}

TEST_F(DocEvents, RefusedStartAfterTheSpoolerAbortsTheJob) {
  module().refuse = DOCUMENTEVENT_STARTDOCPOST;
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  spool().events.clear();
  DOCINFOW di{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
  EXPECT_LE(StartDocW(dc, &di), 0);
  const std::vector<std::string> want = {"ev STARTDOC", "start", "ev STARTDOCPOST", "ev ABORTDOC", "abort"};
  EXPECT_EQ(spool().events, want);
  EXPECT_EQ(drv.lines("DrvEndDoc"), std::vector<std::string>{"DrvEndDoc fl=1"});
  EXPECT_LE(StartPage(dc), 0);
  DeleteDC(dc);
}

// The device mode a module hands back at CREATEDCPRE or RESETDCPRE is the
// one the device is enabled on, and the matching POST gets it to free.
TEST_F(DocEvents, HandedBackDeviceModeIsTheDcs) {
  FakeModule& m = module();
  m.hand_back = true;
  m.mine.dmSize = sizeof m.mine;
  m.mine.dmFields = DM_COPIES;
  m.mine.dmCopies = 4;
  DEVMODEW asked{};
  asked.dmSize = sizeof asked;
  asked.dmFields = DM_COPIES;
  asked.dmCopies = 2;
  HDC dc = CreateDCW(nullptr, u"Test Printer", nullptr, &asked);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(m.pre_copies, 2);
  EXPECT_EQ(copies(), 4);
  EXPECT_EQ(m.post_in, &m.mine);

  m.post_in = nullptr;
  m.mine.dmCopies = 5;
  EXPECT_EQ(ResetDCW(dc, &asked), dc);
  EXPECT_EQ(copies(), 5);
  EXPECT_EQ(m.post_in, &m.mine);

  // A record that is not a device mode is refused, and POST still comes.
  m.post_in = nullptr;
  m.mine.dmSize = 20;
  EXPECT_EQ(CreateDCW(nullptr, u"Test Printer", nullptr, &asked), nullptr);
  EXPECT_EQ(m.post_in, &m.mine);
  EXPECT_EQ(spool().events.back(), "close");
  DeleteDC(dc);
}

}  // namespace
