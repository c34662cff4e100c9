#include "uxnetworktreectrl.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/winerror.h"
#include "platform/winnetwk.h"
#include "platform/winsync.h"
#include "platform/wintime.h"

namespace UXStyle {

namespace {

// The workers' niceness, a thread priority two steps below normal.
constexpr int kListingNice = 2;


// The version class the worker stores; the shares' listing is the same for all.
constexpr int kVistaOrLater = 18;

// One network tree at a time shares this with its workers.
struct NetState {
  std::mutex lock;
  bool running = false;
  // Counts the searches: a worker of an earlier one (left to finish on its
  // own) must not hand its items to the next tree's dialog.
  unsigned search = 0;
  bool expansionPending = false;
  HWND notify = nullptr;
  HTREEITEM network = nullptr;
  std::u16string startServer;
};
NetState& net() {
  static NetState s;
  return s;
}
bool running(const NetworkSearchRequest* req) {
  std::lock_guard<std::mutex> g(net().lock);
  return net().running && net().search == req->search;
}
HWND notify_window() {
  std::lock_guard<std::mutex> g(net().lock);
  return net().notify;
}

struct Found {
  std::u16string remote;
  DWORD type, displayType;
};

// One listing through the network calls; false when it failed before any entry.
bool wnet_list(const std::u16string& remote, DWORD displayType, std::vector<Found>& out, DWORD* rc) {
  NETRESOURCEW r{};
  r.dwDisplayType = displayType;
  r.lpRemoteName = remote.empty() ? nullptr : const_cast<LPWSTR>(remote.c_str());
  HANDLE e = nullptr;
  *rc = WNetOpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, remote.empty() ? nullptr : &r, &e);
  if (*rc != NO_ERROR) return false;
  std::vector<unsigned char> buffer(16384);
  for (;;) {
    DWORD count = 0xFFFFFFFF, size = static_cast<DWORD>(buffer.size());
    *rc = WNetEnumResourceW(e, &count, buffer.data(), &size);
    if (*rc == ERROR_MORE_DATA && size > buffer.size() && size < (1u << 20)) {
      buffer.resize(size);
      continue;
    }
    if (*rc != NO_ERROR) break;
    const auto* n = reinterpret_cast<const NETRESOURCEW*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) out.push_back({n[i].lpRemoteName, n[i].dwType, n[i].dwDisplayType});
  }
  WNetCloseEnum(e);
  if (*rc == ERROR_NO_MORE_ITEMS) *rc = NO_ERROR;
  return *rc == NO_ERROR || !out.empty();
}

std::u16string last_part(const std::u16string& remote) {
  const size_t at = remote.find_last_of(u'\\');
  return at == std::u16string::npos ? remote : remote.substr(at + 1);
}

bool ends_with_ci(const std::u16string& s, const std::u16string& tail) {
  // The last four characters against each ending, without case.
  if (s.size() < 4) return false;
  const std::u16string four = s.substr(s.size() - 4);
  if (four.size() != tail.size()) return false;
  for (size_t i = 0; i < four.size(); ++i) {
    char16_t a = four[i], b = tail[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (a != b) return false;
  }
  return true;
}

bool is_archive(const std::u16string& parsing) {
  for (const char16_t* t : {u".zip", u".cab", u".7zip", u".rar"})
    if (ends_with_ci(parsing, t)) return true;
  return false;
}

void add(NetworkSearchRequest* req, std::unique_ptr<ShellItemData> d, bool children) {
  // A local drive path never shows.
  if (d->path.size() > 2 && d->path[1] == u':' && d->path[2] == u'\\') return;
  if (is_archive(d->path)) return;
  PendingTreeItem p;
  p.insert.hParent = req->parent;
  p.insert.hInsertAfter = TVI_FIRST;
  auto& it = p.insert.itemex;
  it.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE;
  it.cchTextMax = 260;
  it.iImage = it.iSelectedImage = d->kind == CFoldersTreeCtrlEx::kFolder ? CFoldersTreeCtrlEx::kFolder : d->kind;
  if (d->kind == CFoldersTreeCtrlEx::kFolder) it.iSelectedImage = CFoldersTreeCtrlEx::kOpenFolder;
  if (children) {
    it.mask |= TVIF_CHILDREN;
    it.cChildren = 1;
  } else {
    it.mask |= TVIF_STATE;
    it.state = 0x5000;
    it.stateMask = 0xF000;
    // Leaves show only when they are a path of the network.
    if (d->path.rfind(u"\\\\", 0) != 0) return;
  }
  d->network = 1;
  p.data = std::move(d);
  req->pending.push_back(std::move(p));
}

// One pass of a request: its entries become pending items.
void list_pass(NetworkSearchRequest* req) {
  req->osVersion = kVistaOrLater;
  req->result = NO_ERROR;
  if (!req->parent) {
    auto d = std::make_unique<ShellItemData>();
    d->displayName = d->name = u"Network";
    d->kind = CFoldersTreeCtrlEx::kNetwork;
    d->network = 1;
    // The root pass keeps the Network entry only; it has no path of its own.
    PendingTreeItem p;
    p.insert.hParent = nullptr;
    p.insert.hInsertAfter = TVI_FIRST;
    auto& it = p.insert.itemex;
    it.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    it.iImage = it.iSelectedImage = CFoldersTreeCtrlEx::kNetwork;
    it.cChildren = 1;
    p.data = std::move(d);
    req->pending.push_back(std::move(p));
    return;
  }
  std::vector<Found> found;
  if (req->folder.empty()) {
    // The network: the browse list's servers and the start path's.
    std::vector<Found> groups;
    if (running(req) && wnet_list(u"", 0, groups, &req->result))
      for (const Found& g : groups)
        if (running(req) && g.displayType == RESOURCEDISPLAYTYPE_DOMAIN) wnet_list(g.remote, g.displayType, found, &req->result);
    std::u16string start;
    {
      std::lock_guard<std::mutex> g(net().lock);
      start = net().startServer;
    }
    if (!start.empty()) found.push_back({start, RESOURCETYPE_ANY, RESOURCEDISPLAYTYPE_SERVER});
  } else if (running(req)) {
    wnet_list(req->folder, req->displayType, found, &req->result);
  }
  for (const Found& f : found) {
    if (!running(req)) return;
    auto d = std::make_unique<ShellItemData>();
    d->path = f.remote;
    d->name = d->displayName = last_part(f.remote);
    bool children = true;
    if (f.displayType == RESOURCEDISPLAYTYPE_SERVER) {
      d->kind = CFoldersTreeCtrlEx::kServer;
    } else if (f.displayType == RESOURCEDISPLAYTYPE_SHARE) {
      // IPC$ and the other hidden shares are not shown.
      if (!d->name.empty() && d->name.back() == u'$') continue;
      d->kind = f.type == RESOURCETYPE_PRINT ? CFoldersTreeCtrlEx::kPrinterShare : CFoldersTreeCtrlEx::kShare;
      children = f.type != RESOURCETYPE_PRINT;
    } else if (f.displayType == RESOURCEDISPLAYTYPE_DIRECTORY) {
      d->kind = CFoldersTreeCtrlEx::kFolder;
      children = CUXNetworkTreeCtrl::FolderMayHaveFolders(f.remote);
    } else {
      continue;
    }
    add(req, std::move(d), children);
  }
}

}  // namespace

struct CUXNetworkTreeCtrl::Worker {
  std::thread thread;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
};

CUXNetworkTreeCtrl::CUXNetworkTreeCtrl() {
  m_hNormal = GetCursor();
  m_hBusy = m_hNormal;  // the busy cursor's resource is not among the program's
  std::lock_guard<std::mutex> g(net().lock);
  net().running = true;
  net().network = nullptr;
}

CUXNetworkTreeCtrl::~CUXNetworkTreeCtrl() { StopWorkers(); }

void CUXNetworkTreeCtrl::SetStartPath(const CString& path) {
  m_strStart = path;
  std::u16string server;
  const std::u16string& p = path.str();
  if (p.rfind(u"\\\\", 0) == 0) {
    const size_t end = p.find(u'\\', 2);
    server = p.substr(0, end);
    if (server.size() <= 2) server.clear();
  }
  std::lock_guard<std::mutex> g(net().lock);
  net().startServer = server;
}

// The listing reads all its entries at once, so what it found decides, not
// how long it took: on a slow peer an empty folder still has no button.
BOOL CUXNetworkTreeCtrl::FolderMayHaveFolders(const std::u16string& remote) {
  std::vector<Found> inside;
  DWORD rc = 0;
  wnet_list(remote, RESOURCEDISPLAYTYPE_DIRECTORY, inside, &rc);
  return !inside.empty() || rc != NO_ERROR;
}

BOOL CUXNetworkTreeCtrl::IsExpansionRunning() const {
  if (!m_expansion) return FALSE;
  std::lock_guard<std::mutex> g(m_expansion->m);
  return !m_expansion->done;
}

void CUXNetworkTreeCtrl::StartWorker(std::unique_ptr<NetworkSearchRequest> request, std::shared_ptr<Worker>& slot) {
  if (slot && slot->thread.joinable()) {
    // The one before has handed its items over (a new request is made only
    // then); it may still be telling the tree its pass ended, which needs
    // this thread: it ends on its own.
    bool done;
    {
      std::lock_guard<std::mutex> g(slot->m);
      done = slot->done;
    }
    if (done)
      slot->thread.join();
    else
      slot->thread.detach();
  }
  slot = std::make_shared<Worker>();
  std::shared_ptr<Worker> w = slot;
  {
    std::lock_guard<std::mutex> g(net().lock);
    request->search = net().search;
  }
  m_pRequest = request.get();
  w->thread = std::thread([w, req = std::move(request)]() mutable {
    // Below the pages, as a thread priority two steps under normal: listing
    // the network must not slow them. The bottom of the scale (19) starved
    // the listing on a busy machine until its 5 s ran out and the server
    // showed no shares.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kListingNice);
    for (;;) {
      if (!running(req.get())) break;
      if (IsWindow(req->tree)) SendMessageW(req->tree, kNetBusyCursor, 1, 0);
      list_pass(req.get());
      const size_t found = req->pending.size();
      HWND notify = notify_window();
      if (running(req.get()) && notify && IsWindow(notify))
        SendMessageW(notify, kNetItemsReady, reinterpret_cast<WPARAM>(req.get()), 0);
      if (running(req.get()) && IsWindow(req->tree)) SendMessageW(req->tree, kNetBusyCursor, 0, 0);
      if (req->mode == 2 || found > 0) break;
    }
    req.reset();
    std::lock_guard<std::mutex> g(w->m);
    w->done = true;
    w->cv.notify_all();
  });
}

void CUXNetworkTreeCtrl::StartSearch() {
  ModifyStyle(TVS_EDITLABELS, 0);
  SetSkinImages();
  DeleteAllItems();
  {
    std::lock_guard<std::mutex> g(net().lock);
    net().notify = ::GetParent(m_hWnd);
    net().running = true;
    ++net().search;
    // The nodes are gone: a Network node remembered from before with them.
    net().network = nullptr;
  }
  if (HWND n = notify_window()) SendMessageW(n, kNetReset, 0, 0);
  auto req = std::make_unique<NetworkSearchRequest>();
  req->tree = m_hWnd;
  req->mode = 1;
  StartWorker(std::move(req), m_initial);
}

void CUXNetworkTreeCtrl::StopWorkers() {
  {
    std::lock_guard<std::mutex> g(net().lock);
    net().running = false;
    net().notify = nullptr;
    ++net().search;
  }
  // One budget for both: a worker still running when it is spent finishes on
  // its own, and nothing it sends finds a window.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWorkerWaitMs);
  int* waits[] = {&m_nWaitInitial, &m_nWaitExpansion};
  int i = 0;
  for (std::shared_ptr<Worker>* slot : {&m_initial, &m_expansion}) {
    std::shared_ptr<Worker> w = *slot;
    int* wait = waits[i++];
    if (!w) continue;
    std::unique_lock<std::mutex> lk(w->m);
    const bool ended = w->cv.wait_until(lk, deadline, [&w] { return w->done; });
    lk.unlock();
    *wait = ended ? 0 : 1;
    if (ended)
      w->thread.join();
    else
      w->thread.detach();
    slot->reset();
  }
}

void CUXNetworkTreeCtrl::InsertPendingItems(NetworkSearchRequest* request) {
  if (!m_hWnd || !request) return;
  {
    // A worker of an earlier tree may have sent before that tree went and
    // be answered only now, by this one's dialog.
    std::lock_guard<std::mutex> g(net().lock);
    if (request->search != net().search) return;
  }
  auto& items = request->pending;
  // The same text and image once.
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      if (items[j].data->displayName == items[i].data->displayName &&
          items[j].insert.itemex.iImage == items[i].insert.itemex.iImage) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
        break;
      }
  HTREEITEM parent = request->parent ? request->parent : TVI_ROOT;
  HTREEITEM last = nullptr;
  for (PendingTreeItem& p : items) {
    p.insert.hParent = parent;
    p.insert.itemex.pszText = const_cast<LPWSTR>(p.data->displayName.c_str());
    p.insert.itemex.lParam = reinterpret_cast<LPARAM>(p.data.get());
    if (HTREEITEM item = InsertItem(&p.insert)) {
      m_items.insert(p.data.release());
      last = item;
    }
  }
  items.clear();
  SortChildren(parent);
  if (!request->parent && last) {
    request->parent = last;
    std::lock_guard<std::mutex> g(net().lock);
    net().network = last;
  }
  if (request->mode == 2) {
    m_nMarker = 0;
    std::lock_guard<std::mutex> g(net().lock);
    net().expansionPending = false;
  }
  if (request->parent) Expand(request->parent, TVE_EXPAND);
}

void CUXNetworkTreeCtrl::ResetExpansion() {
  m_nMarker = 0;
  m_bDoubleClick = 0;
  {
    std::lock_guard<std::mutex> g(net().lock);
    net().expansionPending = false;
  }
  SetCursor(m_hNormal);
}

BOOL CUXNetworkTreeCtrl::GetSelectedNetworkPath(CString& path) {
  HTREEITEM caret = GetSelectedItem();
  auto* d = caret ? reinterpret_cast<ShellItemData*>(GetItemData(caret)) : nullptr;
  if (!d || !m_items.count(d)) return FALSE;
  // Shares and their folders have a path; the network and its servers none.
  if ((d->kind != kShare && d->kind != kPrinterShare && d->kind != kFolder) || d->path.rfind(u"\\\\", 0) != 0)
    return FALSE;
  path = CString(d->path.c_str());
  return TRUE;
}

BOOL CUXNetworkTreeCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case kNetBusyCursor:
      SetCursor(wParam ? m_hBusy : m_hNormal);
      *result = 0;
      return TRUE;
    case WM_TIMER:
      if (wParam != kBusyTimer) break;
      SetCursor(m_hBusy);
      *result = 0;
      return TRUE;
    case WM_DESTROY:
      StopWorkers();
      break;
    case OCM_NOTIFY: {
      auto* tv = reinterpret_cast<NMTREEVIEWW*>(lParam);
      switch (tv->hdr.code) {
        case TVN_ITEMEXPANDINGW: {
          *result = 0;
          if (tv->action & TVE_COLLAPSE && !(tv->action & TVE_EXPAND)) return TRUE;
          SetCursor(m_hBusy);
          HTREEITEM item = tv->itemNew.hItem;
          auto* d = reinterpret_cast<ShellItemData*>(GetItemData(item));
          bool pending;
          {
            std::lock_guard<std::mutex> g(net().lock);
            pending = net().expansionPending;
          }
          if (!(GetItemState(item, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) && d && m_items.count(d) && d->network) {
            if (pending) {
              // One listing at a time: this node opens once that one is in.
              *result = TRUE;
            } else {
              auto req = std::make_unique<NetworkSearchRequest>();
              req->parent = item;
              req->folder = d->path;
              req->displayType = d->kind == kServer   ? RESOURCEDISPLAYTYPE_SERVER
                                 : d->kind == kFolder ? RESOURCEDISPLAYTYPE_DIRECTORY
                                                      : RESOURCEDISPLAYTYPE_SHARE;
              req->tree = m_hWnd;
              req->mode = 2;
              m_nMarker = 1;
              {
                std::lock_guard<std::mutex> g(net().lock);
                net().expansionPending = true;
              }
              SetTimer(kBusyTimer, 1);
              StartWorker(std::move(req), m_expansion);
            }
          }
          Sleep(200);
          SetCursor(m_hNormal);
          return TRUE;
        }
        case TVN_ITEMEXPANDEDW:
          m_bExpanded = 1;
          if (HWND n = notify_window()) {
            SendMessageW(n, kNetExpansionDone, 0, 0);
            KillTimer(kBusyTimer);
            SetCursor(m_hNormal);
          }
          *result = 0;
          return TRUE;
        case NM_DBLCLK:
          if (m_bExpanded) {
            m_bExpanded = 0;
            m_bDoubleClick = 0;
          } else {
            m_bDoubleClick = 1;
          }
          return FALSE;
        default: break;
      }
      break;
    }
    default: break;
  }
  return CFoldersTreeCtrlEx::OnWndMsg(message, wParam, lParam, result);
}

}  // namespace UXStyle
