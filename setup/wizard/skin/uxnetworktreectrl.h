// The network destinations as a tree: "Network", the servers of the local
// workgroup's browse list and the one the selector starts from, their disk
// shares (with their folders) and printer shares. Each listing runs on a
// worker thread at the lowest priority that hands its results to the
// user-interface thread with SendMessage; no worker is ever killed.
#pragma once
#include <memory>
#include <thread>
#include <vector>

#include "folderstreectrlex.h"

namespace UXStyle {

// Worker to tree: wParam 1 at the start of a pass, 0 at its end.
constexpr UINT kNetBusyCursor = WM_USER + 1000;
// Tree to dialog: an expansion completed.
constexpr UINT kNetExpansionDone = WM_APP + 1002;
// Worker to dialog: wParam the request whose items are ready.
constexpr UINT kNetItemsReady = WM_APP + 1003;
// Tree to dialog: back to the start state.
constexpr UINT kNetReset = WM_APP + 1004;

struct PendingTreeItem {
  TVINSERTSTRUCTW insert{};
  std::unique_ptr<ShellItemData> data;  // the node's record until it is inserted
};

struct NetworkSearchRequest {
  HTREEITEM parent = nullptr;  // null: the root pass
  std::u16string folder;       // what to list: "" the network, else a UNC path
  DWORD displayType = 0;
  HWND tree = nullptr;
  int osVersion = 0;
  DWORD result = 0;
  std::vector<PendingTreeItem> pending;
  int mode = 1;  // 1 the initial request, 2 an expansion
  unsigned search = 0;  // the search it belongs to
};

class CUXNetworkTreeCtrl : public CFoldersTreeCtrlEx {
 public:
  static constexpr UINT_PTR kBusyTimer = 2000;
  // The longest wait for a worker at destruction; one still running is left
  // to finish on its own and its late results are dropped.
  static constexpr DWORD kWorkerWaitMs = 3000;

  CUXNetworkTreeCtrl();
  ~CUXNetworkTreeCtrl() override;

  // The server a "\\server\..." start path names is listed beside the browse list's.
  void SetStartPath(const CString& path);
  void StartSearch();
  BOOL GetSelectedNetworkPath(CString& path);
  // The dialog's items-ready handling.
  void InsertPendingItems(NetworkSearchRequest* request);
  // Stops the workers: the running flag goes to 0 and each is waited for.
  void StopWorkers();
  BOOL IsExpansionRunning() const;
  // Whether a folder of the network ("\\server\share\folder") gets an
  // expand button: it holds folders, or its listing failed and cannot tell.
  static BOOL FolderMayHaveFolders(const std::u16string& remote);
  // The reset message's work: no expansion marked or pending, the normal cursor.
  void ResetExpansion();

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  struct Worker;
  void StartWorker(std::unique_ptr<NetworkSearchRequest> request, std::shared_ptr<Worker>& slot);

  HTREEITEM m_hNeverCollapse = nullptr;
  CString m_strStart;
  NetworkSearchRequest* m_pRequest = nullptr;
  int m_nMarker = 0;
  int m_bExpanded = 0;
  std::shared_ptr<Worker> m_initial, m_expansion;
  int m_nWaitInitial = 0, m_nWaitExpansion = 0;
  int m_bDoubleClick = 0;
  HCURSOR m_hBusy = nullptr;
  HCURSOR m_hNormal = nullptr;
};

}  // namespace UXStyle
