// The folder tree over a temporary folder tree: a hidden folder, a link to a
// folder, an unreadable folder and Japanese names; children sorted and
// filled on first expansion only; the selected path; a golden picture read
// back through netpbm.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "folderstreectrlex.h"
#include "platform/utf.h"
#include "skin_harness.h"

namespace {

using skintest::Pump;

// Paths are built as UTF-8 here while the tree's texts are UTF-16, so expected names pass through
// this before a comparison.
std::u16string wide(const std::string& s) {
  std::u16string w;
  pel::utf8_to_utf16(s, w);
  return w;
}

class FolderTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = resources.dir() + "/fixture";
    namespace fs = std::filesystem;
    // Missing parents are created too, so "Beta/inner" makes both. Beta and the Japanese folder
    // get one subfolder each, alpha and .hidden stay empty, and locked holds one that its mode
    // will hide.
    for (const char* d : {"Beta/inner", "alpha", ".hidden", "日本語フォルダ/子", "locked/x"}) fs::create_directories(base + "/" + d);
    std::ofstream(base + "/file.txt") << "not a folder";
    fs::create_directory_symlink(base + "/Beta", base + "/link");
    // User 65534 must be able to enter and list both folders once AsNobody has run, whatever mode
    // they were created with.
    for (const std::string& d : {resources.dir(), base}) ::chmod(d.c_str(), 0755);
    ::chmod((base + "/locked").c_str(), 0);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = u"FolderTreeTop";
    RegisterClassW(&wc);
    // A window object for a parent: it offers the tree its notifications.
    ASSERT_TRUE(parent.CreateEx(0, u"FolderTreeTop", u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 260, 220}, nullptr, 0));
    top = parent.m_hWnd;
    HWND h = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, 0, 0, 260, 220,
                             top, reinterpret_cast<HMENU>(9), nullptr, nullptr);
    // The object takes over the plain tree window, which must happen before a test fills it.
    ASSERT_TRUE(tree.SubclassWindow(h));
  }
  void TearDown() override {
    // The tree is a child window and goes with its parent. Root rights come back next, since a
    // test may end as nobody, and only then is locked given a usable mode so that its content can
    // be removed.
    parent.DestroyWindow();
    AsRoot();
    ::chmod((base + "/locked").c_str(), 0755);
  }
  // Root reads any folder: the tree then reads as nobody does.
  static void AsNobody() {
    // Only the id used for file access changes. The effective id stays 0, so the same check in
    // AsRoot still holds and can switch back. Run by an ordinary user, both do nothing, and mode 0
    // is enough to lock the folder.
    if (::geteuid() == 0) ::syscall(SYS_setfsuid, 65534);
  }
  static void AsRoot() {
    if (::geteuid() == 0) ::syscall(SYS_setfsuid, 0);
  }
  // Looks at direct children only and does not expand anything, so a folder not yet filled gives
  // nullptr for every name.
  HTREEITEM Child(HTREEITEM parent, const std::u16string& text) {
    for (HTREEITEM c = tree.GetChildItem(parent); c; c = tree.GetNextSiblingItem(c))
      if (tree.GetItemText(c).str() == text) return c;
    return nullptr;
  }
  std::vector<std::u16string> Children(HTREEITEM parent) {
    std::vector<std::u16string> out;
    for (HTREEITEM c = tree.GetChildItem(parent); c; c = tree.GetNextSiblingItem(c)) out.push_back(tree.GetItemText(c).str());
    return out;
  }
  // Reads the flag behind the expand button without expanding the item, so it can be checked
  // before the children are filled in.
  int ChildrenFlag(HTREEITEM item) {
    TVITEMW it{};
    it.mask = TVIF_CHILDREN | TVIF_HANDLE;
    it.hItem = item;
    tree.GetItem(&it);
    return it.cChildren;
  }
  skintest::SkinResources resources;
  std::string base;
  CWnd parent;
  HWND top = nullptr;
  UXStyle::CFoldersTreeCtrlEx tree;
};

TEST_F(FolderTreeTest, TheRootIsSlashAndItsFoldersFollowThePathDown) {
  tree.FillFromDesktop();
  HTREEITEM root = tree.GetRootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(tree.GetItemText(root).str() == u"/");
  // Down to the fixture folder one expansion at a time.
  HTREEITEM at = root;
  // The relative path drops the leading slash, which is the root item: /tmp/a/fixture gives tmp,
  // a, fixture. Each part is expanded before the next is looked up, because its children are
  // filled in only then.
  for (const auto& part : std::filesystem::path(base).relative_path()) {
    at = Child(at, wide(part.string()));
    ASSERT_NE(at, nullptr) << part;
    tree.Expand(at, TVE_EXPAND);
  }
  // Five folders and the link to one; file.txt is left out.
  EXPECT_EQ(Children(at).size(), 6u);
  tree.SelectItem(Child(at, u"日本語フォルダ"));
  CString path;
  ASSERT_TRUE(tree.GetSelectedPath(nullptr, path));
  EXPECT_EQ(path.str(), wide(base + "/日本語フォルダ"));
}

TEST_F(FolderTreeTest, ChildrenSortedFilledOnceWithButtonsWhereFoldersAre) {
  // Must come before the filling, or root would see into locked and its button would be 1.
  AsNobody();
  tree.FillFromFolder(wide(base));
  HTREEITEM root = tree.GetRootItem();
  // By bytes "Beta" would precede "alpha", as capitals come first; ignoring case puts alpha ahead.
  // The Japanese name sorts after the ASCII ones.
  const std::vector<std::u16string> expected{u".hidden", u"alpha", u"Beta", u"link", u"locked", u"日本語フォルダ"};
  EXPECT_EQ(Children(root), expected) << "without case, then by bytes; no file, no . or ..";
  struct Row {
    const char16_t* name;
    // A button means a subfolder that can be seen: link has one through Beta, while locked has one
    // that nobody can read and so gets 0.
    int button;
  } rows[] = {{u".hidden", 0}, {u"alpha", 0}, {u"Beta", 1}, {u"link", 1}, {u"locked", 0}, {u"日本語フォルダ", 1}};
  for (const Row& r : rows) EXPECT_EQ(ChildrenFlag(Child(root, r.name)), r.button) << static_cast<int>(r.name[0]);
  HTREEITEM link = Child(root, u"link");
  EXPECT_EQ(tree.GetChildItem(link), nullptr) << "filled only when first expanded";
  tree.Expand(link, TVE_EXPAND);
  EXPECT_EQ(Children(link), std::vector<std::u16string>{u"inner"});
  tree.Expand(link, TVE_COLLAPSE);
  tree.Expand(link, TVE_EXPAND);
  EXPECT_EQ(Children(link).size(), 1u) << "a second expansion adds nothing";
  HTREEITEM locked = Child(root, u"locked");
  tree.Expand(locked, TVE_EXPAND);
  EXPECT_EQ(tree.GetChildItem(locked), nullptr) << "a folder that cannot be read has no children";
  // Selecting a folder fills it, so its button tells the truth.
  HTREEITEM japanese = Child(root, u"日本語フォルダ");
  tree.SelectItem(japanese);
  CString path;
  ASSERT_TRUE(tree.GetSelectedPath(nullptr, path));
  EXPECT_EQ(path.str(), wide(base + "/日本語フォルダ"));
  EXPECT_EQ(Children(japanese), std::vector<std::u16string>{u"子"});
  tree.SelectItem(link);
  ASSERT_TRUE(tree.GetSelectedPath(nullptr, path));
  // The path keeps the link's own name and is not resolved to Beta.
  EXPECT_EQ(path.str(), wide(base + "/link"));
  const size_t held = tree.HeldItems();
  tree.DeleteAllItems();
  EXPECT_EQ(tree.HeldItems(), 0u) << held << " records freed with their nodes";
}

TEST_F(FolderTreeTest, GoldenPicture) {
  AsNobody();
  tree.FillFromFolder(wide(base));
  HTREEITEM root = tree.GetRootItem();
  tree.Expand(Child(root, u"Beta"), TVE_EXPAND);
  tree.SelectItem(Child(root, u"日本語フォルダ"));
  Pump();
  // Rendering needs no more folder reads, and nobody could not write the pictures into a folder of
  // mode 0755 owned by root.
  AsRoot();
  PelFrame frame;
  ASSERT_TRUE(pel_render(top, frame));
  const std::string png = resources.dir() + "/tree.png";
  ASSERT_TRUE(pel_write_png(frame, png));
  const std::string golden = std::string(PEL_SKIN_TESTDATA) + "/foldertree.png";
  // The new picture replaces the golden one before the comparison, which then holds by itself.
  if (const char* u = std::getenv("PEL_UPDATE_GOLDEN"); u && *u == '1')
    std::filesystem::copy_file(png, golden, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(skintest::slurp(png), skintest::slurp(golden)) << "differs from " << golden;
  // Read back by netpbm: the picture's size and the folder icons' colour in
  // the rows of the first and last folder.
  const std::string ppm = resources.dir() + "/tree.ppm";
  ASSERT_EQ(std::system(("pngtopnm '" + png + "' > '" + ppm + "' 2>/dev/null").c_str()), 0) << "pngtopnm";
  const std::string data = skintest::slurp(ppm);
  int w = 0, h = 0, maxval = 0, used = 0;
  // %n stores how many characters were read and is not counted in the result, hence 3. For "P6",
  // "260 220" and "255" on separate lines it gives 14; one whitespace byte follows, so the pixels
  // start at 15.
  ASSERT_EQ(std::sscanf(data.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &used), 3);
  EXPECT_EQ(w, 260);
  EXPECT_EQ(h, 220);
  auto row_has_folder = [&](HTREEITEM item) {
    RECT r;
    // TRUE asks for the text's rectangle alone, so the icon lies left of r.left and the scan stops
    // there.
    tree.GetItemRect(item, &r, TRUE);
    const int y = (r.top + r.bottom) / 2;
    const size_t start = static_cast<size_t>(used) + 1;
    for (int x = 0; x < r.left; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(data.data() + start + (static_cast<size_t>(y) * w + x) * 3);
      if (p[0] == 0xE8 && p[1] == 0xB8 && p[2] == 0x4A) return true;
    }
    return false;
  };
  EXPECT_TRUE(row_has_folder(Child(root, u".hidden")));
  EXPECT_TRUE(row_has_folder(Child(root, u"locked")));
}

}  // namespace
