// The discovery search threads run on the test's thread against the
// scripted stand-in: which hits become rows, with which address and check,
// what the end message carries, and the community request of each thread.
#include "pages/printerdiscoverysearch.h"

#include <gtest/gtest.h>

#include <functional>

#include "discoverytest.h"

namespace {

using namespace discoverytest;

// A page without a window: the threads post to the test's own queue.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}});
    ResetRoad();
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
  }
  // The messages the thread posted, as "number wParam lParam" lines.
  static std::string Posted() {
    std::string out;
    MSG m;
    // Removes each message as it reads it, so a second call reports only what was posted since.
    // The null window takes every message of this thread.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
      out += std::to_string(m.message) + " " + std::to_string(m.wParam) + " " + std::to_string(m.lParam) + "\n";
    return out;
  }
  // The same text form as in the page's test, but read from PrinterListRows, so no list control is
  // needed.
  static std::string Rows() {
    std::string out;
    for (const PrinterListRow& r : PrinterListRows())
      out += Narrow(r.model) + "|" + Narrow(r.address) + "|" + (r.checked ? "x" : "-") + "\n";
    return out;
  }
  // It is never given a window. PostMessage with a null window handle posts to the calling
  // thread's queue, which is where Posted looks.
  CWizardPage page{4100};
};

// The address serves as the port name too, as for a network printer without markers.
WIZARD_TARGET Target(const std::string& model, const std::string& ip) {
  WIZARD_TARGET t{};
  CopyToField(t.szModel, 255, Wide(model));
  CopyToField(t.szIPv4Address, 255, Wide(ip));
  CopyToField(t.szPortName, 512, Wide(ip));
  return t;
}

TEST_F(SearchTest, HitsRowsAndEndMessages) {
  // `ex` picks the thread. The plain one posts 1346 at the start and 1347 at the end, the other
  // 1354 and 1355. The end message's first value is the number of rows; the second is 1 only when
  // the `ex` thread has rows to show. Three rows from a manual search thus give "1355 3 1", and
  // none gives "1355 0 0".
  struct Row {
    const char* what;
    std::string script;
    std::function<void()> before;
    bool ex;
    std::string rows, posted;
  } rows[] = {
      {"three hits, two of configured models (any case)",
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "aa"), Device("Other 100", "10.0.0.6", "bb"),
                  Device("pel wide 2817", "10.0.0.7", "cc")}),
       [] {}, false, "PEL Wide 7905|10.0.0.5|x\npel wide 2817|10.0.0.7|x\n", "1346 0 0\n1347 2 0\n"},
      {"a model name inside a longer text is not configured",
       Hits("*", {Device("PEL Wide 7905 Plus", "10.0.0.5")}), [] {}, false, "", "1346 0 0\n1347 0 0\n"},
      {"one printer over IPv4 and IPv6 with one MAC: one device, one row",
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "00:1B:AA"), Device("PEL Wide 7905", "", "00:1b:aa", "fd00::5")}),
       [] {}, false, "PEL Wide 7905|10.0.0.5|x\n", "1346 0 0\n1347 1 0\n"},
      {"an IPv6 printer of its own is checked; both addresses in one row",
       Hits("*", {Device("PEL Wide 7905", "", "01", "fd00::6"), Device("PEL Wide 2817", "10.0.0.8", "02", "fd00::8")}),
       [] {}, false, "PEL Wide 7905|fd00::6|x\nPEL Wide 2817|10.0.0.8 / fd00::8|x\n", "1346 0 0\n1347 2 0\n"},
      {"a shared printer with a UNC name and no address",
       Hits("*", {Device("PEL Wide 7905", "", "", "", "\\\\srv\\wide", "\\\\srv\\wide/Manual/UNC")}), [] {}, false,
       "PEL Wide 7905|\\\\srv\\wide|x\n", "1346 0 0\n1347 1 0\n"},
      {"no hit: the checks go", "EnumTarget|*|result=0\n", [] { theApp.m_mapListChecks = {{0, 1}}; }, false, "",
       "1346 0 0\n1347 0 0\n"},
      {"a hit whose size query fails is skipped, the next still read",
       "EnumTarget|*|result=2\nGetFirstTarget|*|result=0\nGetNextTarget|*|once;answer=" +
           Device("PEL Wide 7905", "10.0.0.9") + "\n",
       [] {}, false, "PEL Wide 7905|10.0.0.9|x\n", "1346 0 0\n1347 1 0\n"},
      {"a device text claiming more than the cap is skipped",
       "EnumTarget|*|result=1\nGetFirstTarget|*|result=0;needed=4000000000\n", [] {}, false, "",
       "1346 0 0\n1347 0 0\n"},
      {"the network flow's search keeps its hits for later",
       Hits("*", {Device("PEL Wide 7905", "10.0.0.5")}), [] {}, true, "PEL Wide 7905|10.0.0.5|x\n",
       "1354 0 0\n1355 1 1\n"},
      {"a manual-address search: earlier rows first with their checks, the typed printer last and checked",
       Hits("10.1.2.3", {Device("PEL Wide 2817", "10.1.2.3")}),
       [] {
         // Rows 0 and 1 have kept checks, 0 and 1. The typed printer becomes row 2, which the map
         // does not hold, and is expected checked.
         theApp.m_vecSearchTargets = {Target("PEL Wide 7905", "10.0.0.5"), Target("PEL Wide 2817", "10.0.0.7")};
         theApp.m_mapListChecks = {{0, 0}, {1, 1}};
         theApp.m_bKeepListChecks = TRUE;
         theApp.m_bManualAddressSearch = TRUE;
         CopyToField(theApp.m_manualTarget.szIPv4Address, 255, u"10.1.2.3");
       },
       true, "PEL Wide 7905|10.0.0.5|-\nPEL Wide 2817|10.0.0.7|x\nPEL Wide 2817|10.1.2.3|x\n", "1354 0 0\n1355 3 1\n"},
      {"a manual-address search that finds nothing", "EnumTarget|*|result=0\n",
       [] {
         theApp.m_bManualAddressSearch = TRUE;
         CopyToField(theApp.m_manualTarget.szIPv4Address, 255, u"10.1.2.4");
       },
       true, "", "1354 0 0\n1355 0 0\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    PlugIn plugin(row.script);
    row.before();
    // A direct call, not a new thread: when it returns, all its messages are in the queue and the
    // lists are final, so the checks need no waiting.
    row.ex ? DiscoverPrintersExThreadProc(page) : DiscoverPrintersThreadProc(page);
    // Reading also empties the queue, so no message of this row is counted in the next.
    EXPECT_EQ(Posted(), row.posted);
    EXPECT_EQ(Rows(), row.rows);
  }
}

TEST_F(SearchTest, ManualTargetsCarryTheirMarkersAndComeBackAfterEachSearch) {
  // One script answers both searches: the typed address gives a model that is not configured, and
  // "*" gives one that is.
  PlugIn plugin(Hits("10.1.2.3", {Device("Unknown 1", "10.1.2.3", "", "", "", "10.1.2.3")}) +
                Hits("*", {Device("PEL Wide 7905", "10.0.0.5")}));
  theApp.m_bManualAddressSearch = TRUE;
  CopyToField(theApp.m_manualTarget.szIPv4Address, 255, u"10.1.2.3");
  DiscoverPrintersExThreadProc(page);
  // Manual searches keep every hit, configured or not.
  ASSERT_EQ(theApp.m_vecManualTargets.size(), 1u);
  EXPECT_EQ(Field(theApp.m_vecManualTargets[0].szPortName), "10.1.2.3/Manual/Qpu");
  // In the wizard the page clears this flag. There is no page window here, so the test does it,
  // and the next search covers the network again.
  theApp.m_bManualAddressSearch = FALSE;
  DiscoverPrintersThreadProc(page);
  // The network hit comes first and the typed printer is appended after it, though its model is
  // not configured.
  ASSERT_EQ(theApp.m_vecFoundTargets.size(), 2u);
  EXPECT_EQ(Field(theApp.m_vecFoundTargets[1].szModel), "Unknown 1");
  // Nothing has been read until now, so both searches' messages are here in order: one row for the
  // first, two for the second.
  EXPECT_EQ(Posted(), "1354 0 0\n1355 1 1\n1346 0 0\n1347 2 0\n");
}

// A known marker at the end is cut off, but only when something stands before it: "/Manual/Qpu"
// alone comes back whole, as cutting it would leave an empty port name. A name without markers is
// unchanged.
TEST(PlainPortName, MarkersOfAPrinterAddedByHand) {
  const std::pair<const char16_t*, const char*> rows[] = {
      {u"10.1.2.3/Manual/Qpu", "10.1.2.3"},
      {u"\\\\srv\\wide/Manual/UNC", "\\\\srv\\wide"},
      {u"LPT1:/Manual/LPT", "LPT1:"},
      {u"/Manual/Qpu", "/Manual/Qpu"},
      {u"10.1.2.3", "10.1.2.3"},
  };
  for (const auto& [port, plain] : rows) EXPECT_EQ(Narrow(PlainPortName(port)), plain) << Narrow(port);
}

// Each thread's community request: its connection by the WSD mode, the
// SNMP version, the quoted community; the trace never shows the community.
TEST_F(SearchTest, CommunityRequestsEqualTheirGolden) {
  // Kept for the whole test, so its log collects all runs in loop order: 3 modes, 3 communities
  // and 2 threads make 18. Changing the order of the loops changes the golden file.
  PlugIn plugin("EnumTarget|*|result=0\n");
  for (int mode : {0, 1, 2}) {
    Configure({{"PEL Wide 7905", 0x2000}}, mode);
    // The quotes are part of the stored name. The empty one covers a community search with no name
    // given.
    for (const char16_t* community : {u"\"pr1vate\"", u"\"walnut\"", u""}) {
      theApp.m_bCommunitySearch = TRUE;
      theApp.m_strCommunityName = community;
      DiscoverPrintersThreadProc(page);
      DiscoverPrintersExThreadProc(page);
    }
  }
  // Only empties the queue, so that these messages do not turn up in a later test.
  Posted();
  const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/community_requests.txt";
  // With the variable set, the file is rewritten first and the comparison below then passes by
  // itself. The temporary stream closes at the end of the statement, so the text is on disk before
  // it is read; binary mode keeps the line ends as they are.
  if (std::getenv("PEL_RECORD_GOLDEN")) std::ofstream(golden, std::ios::binary) << plugin.Searches();
  EXPECT_EQ(plugin.Searches(), ReadFile(golden));
  // The two names are plain words that should not occur in a trace for another reason, so finding
  // either means that the community was written out.
  EXPECT_EQ(plugin.Trace().find("pr1vate"), std::string::npos);
  EXPECT_EQ(plugin.Trace().find("walnut"), std::string::npos);
}

}  // namespace
