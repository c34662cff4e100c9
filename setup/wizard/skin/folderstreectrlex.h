// A tree of the file system's folders from its root "/", filled as nodes
// are first expanded, with the skin's small icons. Names are UTF-8 on disk
// and UTF-16 in the tree; a folder that cannot be read has no children.
#pragma once
#include <set>
#include <string>

#include "classlib/imagelist.h"
#include "classlib/treectrl.h"

namespace UXStyle {

// The record behind every node the trees insert (its address is the node's
// item data), freed with the node.
struct ShellItemData {
  std::u16string name;         // the entry's name in its folder
  std::u16string path;         // absolute: "/a/b", or "\\server\share\folder" on the network
  std::u16string displayName;  // the node's text
  BYTE network = 0;            // made by the network tree's worker
  int kind = 0;                // image index
};

class CFoldersTreeCtrlEx : public CTreeCtrl {
 public:
  // Image indexes of the skin's strip 2110.
  enum { kFolder = 0, kOpenFolder, kHome, kDisk, kNetwork, kServer, kShare, kPrinterShare };
  // Message sent to the owner to notify after a click.
  static constexpr UINT kClickMessage = WM_USER + 100;

  CFoldersTreeCtrlEx() = default;
  ~CFoldersTreeCtrlEx() override;

  void FillFromDesktop();
  // The same from another folder as the root (for a picture that does not
  // depend on the machine); the root shows the folder's own name.
  void FillFromFolder(const std::u16string& root);
  // The selected folder's absolute path; FALSE without one.
  BOOL GetSelectedPath(const NMTREEVIEWW* changed, CString& path);
  void SetOwnerToNotify(CWnd* owner) { m_pOwner = owner; }
  // Records still held, for the tests.
  size_t HeldItems() const { return m_items.size(); }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Orders two records: names without case, then by their bytes.
  static int CompareItems(LPARAM a, LPARAM b, LPARAM);

 protected:
  // Inserts the folders of `path` under `parent`.
  virtual void FillChildren(HTREEITEM parent, const std::u16string& path);
  void SortChildren(HTREEITEM parent);
  void SetSkinImages();
  HTREEITEM InsertNode(HTREEITEM parent, HTREEITEM after, ShellItemData* data, bool children, UINT state = 0,
                       UINT stateMask = 0);
  ShellItemData* NewItem();
  void FreeItem(LPARAM data);
  // Whether the folder holds at least one folder.
  static bool HasSubfolder(const std::u16string& path);

  CImageList m_imageList;
  CWnd* m_pOwner = nullptr;
  std::set<ShellItemData*> m_items;
};

}  // namespace UXStyle
