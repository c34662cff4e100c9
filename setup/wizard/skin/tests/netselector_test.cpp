// The network destination selector: the Tab cycle as one table, and in the
// SMB lab (scripts/smblab.sh) the server of the start path with its shares
// (no IPC$), a share's folders, Apply enabled by a share and returning its
// UNC path, folder buttons from what the listing found, and closing while
// the peer hangs within 3.5 seconds; the script
// netselector_xvfb_check.sh plays with xdotool on the gallery's page, headless.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "gallery.h"
#include "listpage.h"
#include "platform/treeview.h"
#include "skin_harness.h"
#include "uxnetworkdestinationselector.h"

namespace {

using skintest::Key;
using skintest::Pump;
using UXStyle::CUXNetworkDestinationSelector;

class SelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Outside the lab the tree starts from no server, so nothing waits for one.
    const char* ip = std::getenv("PEL_SMBLAB");
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (!ip && name != "TabCycle") GTEST_SKIP() << "outside the SMB lab";
    const std::string server = ip ? ip : "";
    start = ip ? u"\\\\" + std::u16string(server.begin(), server.end()) : u"";
    dlg.m_strPath = CString(start.c_str());
    dlg.m_strTitle = CString(u"Select destination");
    ASSERT_TRUE(dlg.Create(CUXNetworkDestinationSelector::kTemplate));
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    if (dlg.m_hWnd) dlg.DestroyWindow();
  }
  // Pumps until `ready` holds, for the workers' results.
  template <typename F>
  bool Until(F ready, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!ready()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Sleep(10);
      Pump();
    }
    return true;
  }
  HTREEITEM Child(HTREEITEM parent, const std::u16string& text) {
    for (HTREEITEM c = dlg.m_tree.GetChildItem(parent); c; c = dlg.m_tree.GetNextSiblingItem(c))
      if (dlg.m_tree.GetItemText(c).str() == text) return c;
    return nullptr;
  }
  std::vector<std::u16string> Children(HTREEITEM parent) {
    std::vector<std::u16string> out;
    for (HTREEITEM c = dlg.m_tree.GetChildItem(parent); c; c = dlg.m_tree.GetNextSiblingItem(c))
      out.push_back(dlg.m_tree.GetItemText(c).str());
    return out;
  }
  HTREEITEM Server() {
    HTREEITEM network = nullptr, server = nullptr;
    Until([&] { return (network = dlg.m_tree.GetRootItem()) != nullptr; });
    if (!network) return nullptr;
    Until([&] { return (server = Child(network, start.substr(2))) != nullptr; });
    if (!server) {
      ADD_FAILURE() << "network node " << dlg.m_tree.GetItemText(network).GetLength() << " children "
                    << Children(network).size() << " state " << dlg.m_tree.GetItemState(network, 0xFFFF)
                    << " running " << dlg.m_tree.IsExpansionRunning();
    }
    return server;
  }
  void Select(HTREEITEM item) {
    dlg.m_tree.SelectItem(item);
    Pump();
  }
  skintest::SkinResources resources;
  CUXNetworkDestinationSelector dlg;
  std::u16string start;
};

TEST_F(SelectorTest, TabCycle) {
  struct Row {
    int from;
    bool shift, path;
    int to;
  } rows[] = {
      {IDOK, false, false, IDCANCEL}, {IDOK, false, true, IDCANCEL}, {IDCANCEL, false, false, 2008},
      {IDCANCEL, false, true, 2008},  {2008, false, false, IDCANCEL}, {2008, false, true, IDOK},
      {IDOK, true, false, 2008},      {IDOK, true, true, 2008},       {IDCANCEL, true, false, 2008},
      {IDCANCEL, true, true, IDOK},   {2008, true, false, IDCANCEL},  {2008, true, true, IDCANCEL},
  };
  for (const Row& r : rows)
    EXPECT_EQ(CUXNetworkDestinationSelector::NextInCycle(r.from, r.shift, r.path), r.to)
        << r.from << (r.shift ? " shift" : "") << (r.path ? " path" : "");
  // The keys themselves, without a path: Cancel, the tree, Cancel again.
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL) << "the focus starts on Cancel";
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), dlg.m_tree.m_hWnd);
  Key(VK_TAB);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL) << "no path: the tree leads to Cancel";
  EXPECT_FALSE(dlg.m_apply.IsWindowEnabled()) << "Apply waits for a share or folder";
}

TEST_F(SelectorTest, LabServerSharesFoldersAndApply) {
  if (start.empty()) GTEST_SKIP() << "outside the SMB lab";
  HTREEITEM server = Server();
  ASSERT_NE(server, nullptr) << "the start path's server";
  Select(server);
  EXPECT_FALSE(dlg.m_apply.IsWindowEnabled()) << "a server has no path";
  dlg.m_tree.Expand(server, TVE_EXPAND);
  ASSERT_TRUE(Until([&] { return Children(server).size() >= 2; }))
      << "state " << dlg.m_tree.GetItemState(server, 0xFFFF) << " running " << dlg.m_tree.IsExpansionRunning()
      << " children " << Children(server).size();
  EXPECT_EQ(Children(server), (std::vector<std::u16string>{u"lab-files", u"lab-printer"})) << "IPC$ is not shown";
  HTREEITEM files = Child(server, u"lab-files");
  dlg.m_tree.Expand(files, TVE_EXPAND);
  ASSERT_TRUE(Until([&] { return Children(files).size() >= 3; }));
  EXPECT_EQ(Children(files), (std::vector<std::u16string>{u"alpha", u"beta", u"gamma"}));
  // Tab from the tree goes to Apply once a path is chosen.
  Select(Child(files, u"beta"));
  EXPECT_TRUE(dlg.m_apply.IsWindowEnabled());
  EXPECT_EQ(dlg.NextInCycle(2008, false), IDOK);
  EXPECT_EQ(dlg.NextInCycle(IDCANCEL, true), IDOK);
  Select(Child(server, u"lab-printer"));
  ASSERT_TRUE(dlg.m_apply.IsWindowEnabled());
  dlg.m_apply.SendMessage(BM_CLICK);
  Pump();
  EXPECT_EQ(dlg.m_strPath.str(), start + u"\\lab-printer");
}

// A folder's expand button follows what its listing found, however slow the
// peer (lab-slow holds each connection a second); a peer that does not
// answer cannot tell, and the button stays.
TEST_F(SelectorTest, FolderButtonsFollowTheListingNotItsTime) {
  if (start.empty()) GTEST_SKIP() << "outside the SMB lab";
  const struct {
    std::u16string folder;
    BOOL button;
  } rows[] = {
      {start + u"\\lab-files\\gamma", FALSE}, {start + u"\\lab-files\\beta", TRUE},
      {start + u"\\lab-slow\\empty", FALSE},  {start + u"\\lab-slow\\full", TRUE},
      {u"\\\\192.0.2.99\\x\\y", TRUE},
  };
  for (const auto& r : rows)
    EXPECT_EQ(UXStyle::CUXNetworkTreeCtrl::FolderMayHaveFolders(r.folder), r.button)
        << std::string(r.folder.begin(), r.folder.end());
}

// A double-click on a node whose listing runs marks the double click; once
// the listing is in, the next expansion still lists (the mark refuses
// nothing after the listing it came with).
TEST_F(SelectorTest, ADoubleClickDuringAListingBlocksNoLaterExpansion) {
  HTREEITEM server = Server();
  ASSERT_NE(server, nullptr);
  RECT r{};
  ASSERT_TRUE(dlg.m_tree.GetItemRect(server, &r, TRUE));
  const POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}) skintest::Mouse(dlg.m_tree.m_hWnd, m, c);
  ASSERT_TRUE(Until([&] { return Children(server).size() >= 2; })) << "the server's listing";
  HTREEITEM files = Child(server, u"lab-files");
  ASSERT_NE(files, nullptr);
  dlg.m_tree.Expand(files, TVE_EXPAND);
  EXPECT_TRUE(Until([&] { return Children(files).size() >= 3; })) << "the folder share still lists its folders";
}

TEST_F(SelectorTest, ClosingWhileThePeerHangsReturnsWithin3500Ms) {
  const char* pidfile = std::getenv("PEL_SMBLAB_PIDFILE");
  if (start.empty() || !pidfile) GTEST_SKIP() << "outside the SMB lab";
  HTREEITEM server = Server();
  ASSERT_NE(server, nullptr);
  int pid = 0;
  std::ifstream(pidfile) >> pid;
  ASSERT_GT(pid, 1);
  // Our own smbd, by its id: it answers nothing while stopped.
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  dlg.m_tree.Expand(server, TVE_EXPAND);
  Pump();
  EXPECT_TRUE(dlg.m_tree.IsExpansionRunning());
  const auto begin = std::chrono::steady_clock::now();
  dlg.DestroyWindow();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
  ::kill(pid, SIGCONT);
  EXPECT_LT(took.count(), 3500) << "the worker is left to finish on its own";
  // Its late results find no window.
  for (int i = 0; i < 60; ++i) {
    Sleep(100);
    Pump();
  }
}

// The selector as a person drives it from the gallery's page, the pointer on
// the page's button and then keys: Tab to the tree, Home, Down to the server,
// Right to expand it, Down to "lab-files" (which opens), End to "lab-printer"
// (Apply enabled), Tab to Apply, Enter. Its trace and pictures are what the
// real window must give under Xvfb.
TEST(SelectorScript, GalleryTraceAndPictures) {
  if (!std::getenv("PEL_SMBLAB")) GTEST_SKIP() << "outside the SMB lab";
  skintest::SkinResources resources(PEL_SKIN_GALLERY, "gallery.rc");
  CGalleryListsDlg dlg;
  ASSERT_TRUE(dlg.Create(kGalleryTemplate));
  dlg.ShowWindow(SW_SHOW);
  Pump();
  const std::string dir = resources.dir();
  auto golden = [&](HWND top, const std::string& name) {
    PelFrame f;
    ASSERT_TRUE(pel_render(top, f));
    ASSERT_TRUE(pel_write_png(f, dir + "/" + name));
    const std::string mine = skintest::slurp(dir + "/" + name), path = std::string(PEL_SKIN_TESTDATA) + "/" + name;
    if (const char* u = std::getenv("PEL_UPDATE_GOLDEN"); u && *u == '1') std::ofstream(path, std::ios::binary) << mine;
    EXPECT_TRUE(mine == skintest::slurp(path)) << "differs from " << path;
  };
  auto children = [](HWND tree, HTREEITEM item) {
    int n = 0;
    for (auto c = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
         c; c = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(c))))
      ++n;
    return n;
  };
  auto root = [](HWND tree) { return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); };
  auto first_child = [](HWND tree, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
  };
  int step = 0;
  // Waits for the workers a little at a time, on the real clock (theirs);
  // false ends the modal loop's script.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto wait = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::chrono::steady_clock::now() < end;
  };
  pel_set_idle_script([&](HWND modal) {
    // The tree (2008) lies in its skinned bars' clip window (200), which took its id.
    HWND tree = GetDlgItem(GetDlgItem(GetDlgItem(modal, 2008), 200), 2008);
    switch (step) {
      case 0: {
        // The pointer leaves the windows, as the script's mousemove does.
        RECT r;
        GetWindowRect(modal, &r);
        pel_input_mouse(modal, WM_MOUSEMOVE, 1270 - r.left, 790 - r.top);
        ++step;
        return true;
      }
      case 1:
        if (!root(tree) || children(tree, root(tree)) < 1) return wait();
        golden(modal, "netselector-server.png");
        Key(VK_TAB);
        Key(VK_HOME);
        Key(VK_DOWN);
        Key(VK_RIGHT);
        ++step;
        return true;
      case 2:
        if (children(tree, first_child(tree, root(tree))) < 2) return wait();
        Pump();
        golden(modal, "netselector-shares.png");
        // The tree opens what is chosen (TVS_SINGLEEXPAND): the folder share lists its folders.
        Key(VK_DOWN);
        ++step;
        return true;
      case 3:
        if (children(tree, first_child(tree, first_child(tree, root(tree)))) < 3) return wait();
        Pump();
        golden(modal, "netselector-files.png");
        Key(VK_END);
        golden(modal, "netselector-chosen.png");
        Key(VK_TAB);
        Key(VK_RETURN);
        ++step;
        return true;
      default: return false;
    }
  });
  pel_input_mouse(dlg.m_hWnd, WM_MOUSEMOVE, 570, 420);
  Pump();
  pel_input_mouse(dlg.m_hWnd, WM_LBUTTONDOWN, 570, 420);
  Pump();
  pel_input_mouse(dlg.m_hWnd, WM_LBUTTONUP, 570, 420);
  Pump();
  pel_set_idle_script(nullptr);
  EXPECT_EQ(step, 4);
  const std::string trace = std::string(PEL_SKIN_TESTDATA) + "/netselector.trace";
  if (const char* u = std::getenv("PEL_UPDATE_GOLDEN"); u && *u == '1') std::ofstream(trace) << dlg.trace;
  EXPECT_EQ(dlg.trace, skintest::slurp(trace));
  EXPECT_EQ(dlg.trace, "open the network destination selector\nnetwork \\\\192.0.2.20\\lab-printer\n");
  dlg.DestroyWindow();
}

}  // namespace
