// Menus and accelerator tables read from a module's resource records. The
// handles point at records kept in a registry, so a stale or made-up handle is
// refused rather than read.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "platform/resitems.h"
#include "platform/winerror.h"
#include "window.h"

namespace {

// Keeps menus and accelerator tables as heap records whose addresses serve as HMENU and HACCEL
// handles. Resource data is decoded first, then the record is entered in a registry and its
// ownership passes to the handle until a destroy call. Lookups check the registry under one mutex
// before using a record. A pop-up is owned by the menu it hangs from, so destroying a menu takes
// the whole tree below it. TranslateAcceleratorW matches a key message against a table and sends
// the command to the window.
struct Menu {
  std::vector<pel::MenuItem> items;
  std::vector<std::unique_ptr<Menu>> subs;  // one per item; null unless a pop-up
  Menu* owner = nullptr;                    // the menu this one hangs from
};

struct AccelTable {
  std::vector<pel::Accelerator> entries;
};

// Not recursive: menu_of and DestroyMenu take it themselves, so neither may be called while it is
// held.
std::mutex g_lock;
// An address is entered once its record is ready and removed before the record is freed. The set
// itself is never destroyed, so it remains usable during process exit.
std::set<const void*>& live() {
  static auto* s = new std::set<const void*>;
  return *s;
}

// Builds the pop-ups below `m` and registers each (under g_lock).
void build(Menu& m) {
  live().insert(&m);
  // subs runs parallel to items, and every insertion or removal must touch both at the same index.
  m.subs.resize(m.items.size());
  for (size_t i = 0; i < m.items.size(); ++i) {
    if (!(m.items[i].flags & MF_POPUP)) continue;
    auto sub = std::make_unique<Menu>();
    // The decoded children move into the new Menu, so from here on they are reached through subs
    // and not through the item.
    sub->items = std::move(m.items[i].items);
    m.items[i].items.clear();
    sub->owner = &m;
    // &sub stays valid after the move below, because moving the unique_ptr does not move the Menu
    // it points at. Registry entries and owner links depend on that.
    build(*sub);
    m.subs[i] = std::move(sub);
  }
}

// Unregisters the whole subtree without freeing it. The caller holds g_lock and must do this
// before the records go, or handles to nested pop-ups would remain listed.
void forget(Menu& m) {
  live().erase(&m);
  for (auto& s : m.subs)
    if (s) forget(*s);
}

Menu* menu_of(HMENU h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto* m = reinterpret_cast<Menu*>(h);
  if (!m || !live().count(m)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return m;
}

// The item by position, or by command id searched through the pop-ups.
pel::MenuItem* item_of(Menu* m, UINT item, UINT flags, Menu** holder = nullptr, size_t* index = nullptr) {
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (holder) *holder = m;
    if (index) *index = item;
    return &m->items[item];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    if (m->subs[i]) {
      if (auto* found = item_of(m->subs[i].get(), item, flags, holder, index)) return found;
    } else if (!(m->items[i].flags & MF_SEPARATOR) && m->items[i].id == item) {
      if (holder) *holder = m;
      if (index) *index = i;
      return &m->items[i];
    }
  }
  return nullptr;
}

// Only integer names are looked up; a string name fails at once with
// ERROR_RESOURCE_NAME_NOT_FOUND.
const std::string* find_resource(HINSTANCE instance, LPCWSTR name, pel::ResType type) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The module's records are kept for the life of the process.
  auto res = pel::module_resources(instance);
  const std::string* data = res ? res->find(type, static_cast<UINT>(reinterpret_cast<uintptr_t>(name))) : nullptr;
  if (!data) SetLastError(res ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND);
  return data;
}

}  // namespace

extern "C" HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  const std::string* data = find_resource(instance, name, pel::ResType::Menu);
  if (!data) return nullptr;
  auto m = std::make_unique<Menu>();
  // Decoding comes before build, so a failure frees the Menu with nothing registered.
  if (!pel::decode_menu(*data, m->items)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(g_lock);
  build(*m);
  return reinterpret_cast<HMENU>(m.release());
}

extern "C" BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
  Menu* m = menu_of(menu);
  Menu* holder = nullptr;
  size_t index = 0;
  // Taken only after menu_of has released the same mutex; locking earlier would deadlock.
  std::unique_lock<std::mutex> guard(g_lock);
  if (!m || !item_of(m, item, flags, &holder, &index)) {
    // For a bad handle menu_of has already set the error, which must not be overwritten.
    if (m) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  // Erasing from subs below frees the pop-up and all beneath it, so their handles are withdrawn
  // first.
  if (holder->subs[index]) forget(*holder->subs[index]);
  holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
  holder->subs.erase(holder->subs.begin() + static_cast<std::ptrdiff_t>(index));
  return TRUE;
}

extern "C" BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  Menu* m = menu_of(menu);
  if (!m) return FALSE;
  // A pop-up would hand its menu over to this one: not taken.
  if ((flags & MF_POPUP) || (!(flags & MF_SEPARATOR) && !text) || id > 0xFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pel::MenuItem item;
  item.id = static_cast<WORD>(id);
  // Other bits are dropped, among them lookup bits such as MF_BYPOSITION that are no part of an
  // item's state.
  item.flags = static_cast<WORD>(flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_HELP));
  if (!(flags & MF_SEPARATOR)) item.text = text;
  std::lock_guard<std::mutex> guard(g_lock);
  m->items.push_back(std::move(item));
  // A null entry keeps subs in step with items.
  m->subs.emplace_back();
  return TRUE;
}

// The menu is built on the first request and kept in the window, so later calls return the same
// handle with the program's changes. Reverting destroys it and returns null; the next plain call
// builds a fresh one. A window without WS_SYSMENU gets null unless it already has such a menu.
extern "C" HMENU GetSystemMenu(HWND h, BOOL revert) {
  pel::user::Window* w = pel::user::find(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (revert) {
    if (w->sysMenu) DestroyMenu(w->sysMenu);
    w->sysMenu = nullptr;
    return nullptr;
  }
  if (w->sysMenu || !(w->style & WS_SYSMENU)) return w->sysMenu;
  auto m = std::make_unique<Menu>();
  const struct {
    WPARAM id;
    const char16_t* text;
  } items[] = {{SC_RESTORE, u"&Restore"}, {SC_MOVE, u"&Move"},       {SC_SIZE, u"&Size"}, {SC_MINIMIZE, u"Mi&nimize"},
               {SC_MAXIMIZE, u"Ma&ximize"}, {0, nullptr},          {SC_CLOSE, u"&Close\tAlt+F4"}};
  for (const auto& i : items) {
    pel::MenuItem item;
    item.id = static_cast<WORD>(i.id);
    // The table entry with null text becomes the separator above Close.
    item.flags = i.text ? 0 : MF_SEPARATOR;
    if (i.text) item.text = i.text;
    m->items.push_back(std::move(item));
  }
  std::lock_guard<std::mutex> guard(g_lock);
  build(*m);
  w->sysMenu = reinterpret_cast<HMENU>(m.release());
  return w->sysMenu;
}

extern "C" BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::mutex> guard(g_lock);
  return menu && live().count(menu) ? TRUE : FALSE;
}

extern "C" BOOL DestroyMenu(HMENU menu) {
  std::unique_lock<std::mutex> guard(g_lock);
  auto* m = reinterpret_cast<Menu*>(menu);
  if (!m || !live().count(m)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // The subtree is unregistered while m is still readable; delete then frees the nested pop-ups
  // through subs.
  forget(*m);
  if (Menu* owner = m->owner) {
    // A pop-up destroyed on its own leaves its parent's item without a menu.
    for (size_t i = 0; i < owner->subs.size(); ++i) {
      if (owner->subs[i].get() != m) continue;
      // The parent's unique_ptr gives up ownership first; otherwise erasing it would free m and
      // the delete below would free it again.
      owner->subs[i].release();
      owner->items.erase(owner->items.begin() + static_cast<long>(i));
      owner->subs.erase(owner->subs.begin() + static_cast<long>(i));
      break;
    }
  }
  delete m;
  return TRUE;
}

extern "C" int GetMenuItemCount(HMENU menu) {
  Menu* m = menu_of(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

// A pop-up answers -1, like a bad position, while a separator answers 0.
extern "C" UINT GetMenuItemID(HMENU menu, int pos) {
  Menu* m = menu_of(menu);
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size() || m->subs[static_cast<size_t>(pos)])
    return static_cast<UINT>(-1);
  const auto& it = m->items[static_cast<size_t>(pos)];
  return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

extern "C" HMENU GetSubMenu(HMENU menu, int pos) {
  Menu* m = menu_of(menu);
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return nullptr;
  return reinterpret_cast<HMENU>(m->subs[static_cast<size_t>(pos)].get());
}

extern "C" UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Menu* holder = nullptr;
  size_t index = 0;
  pel::MenuItem* it = item_of(menu_of(menu), item, flags, &holder, &index);
  if (!it) return static_cast<UINT>(-1);
  UINT state = it->flags;
  // For a pop-up the low byte holds the flags and the next byte the item count, capped at 255 so
  // it cannot spill further. Three items under flags 0x10 give 0x310.
  if (holder->subs[index]) state = (state & 0xFF) | static_cast<UINT>(std::min<size_t>(holder->subs[index]->items.size(), 0xFF)) << 8;
  return state;
}

extern "C" int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags) {
  pel::MenuItem* it = item_of(menu_of(menu), item, flags);
  if (!it) return 0;
  int len = static_cast<int>(it->text.size());
  // Without a usable buffer the full length is returned, so a caller can size one.
  if (!buffer || size <= 0) return len;
  // Room is left for the terminator: "&Move" with size 5 is copied as "&Mov" and 4 is returned.
  int n = std::min(len, size - 1);
  std::memcpy(buffer, it->text.data(), static_cast<size_t>(n) * sizeof(WCHAR));
  buffer[n] = 0;
  return n;
}

// check carries both the lookup mode and the new state. The previous MF_CHECKED bit is returned,
// or -1 when no item is found.
extern "C" DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  pel::MenuItem* it = item_of(menu_of(menu), item, check);
  if (!it) return static_cast<DWORD>(-1);
  DWORD old = it->flags & MF_CHECKED;
  it->flags = static_cast<WORD>((it->flags & ~MF_CHECKED) | (check & MF_CHECKED));
  return old;
}

extern "C" BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  pel::MenuItem* it = item_of(menu_of(menu), item, enable);
  if (!it) return -1;
  BOOL old = it->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so passing neither enables the item.
  it->flags = static_cast<WORD>((it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED)));
  return old;
}

extern "C" HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) {
  const std::string* data = find_resource(instance, name, pel::ResType::Accelerators);
  if (!data) return nullptr;
  auto t = std::make_unique<AccelTable>();
  if (!pel::decode_accelerators(*data, t->entries)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(g_lock);
  // Inserted while the unique_ptr still owns the table, so it is freed if the insertion throws.
  live().insert(t.get());
  return reinterpret_cast<HACCEL>(t.release());
}

extern "C" BOOL DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto* t = reinterpret_cast<AccelTable*>(table);
  if (!t || !live().erase(t)) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return FALSE;
  }
  delete t;
  return TRUE;
}

// Returns 1 once a command has been sent, telling the message loop that the key is used up, and 0
// otherwise.
extern "C" int TranslateAcceleratorW(HWND hwnd, HACCEL table, MSG* msg) {
  if (!msg) return 0;
  std::vector<pel::Accelerator> entries;
  {
    // The lock covers only the copy. SendMessageW runs the window's handler, which may call menu
    // functions that take the same mutex.
    std::lock_guard<std::mutex> guard(g_lock);
    auto* t = reinterpret_cast<AccelTable*>(table);
    if (!t || !live().count(t)) {
      SetLastError(ERROR_INVALID_ACCEL_HANDLE);
      return 0;
    }
    entries = t->entries;  // the command may destroy the table
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  BYTE mods = static_cast<BYTE>((GetKeyState(VK_SHIFT) < 0 ? FSHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? FCONTROL : 0) |
                                (GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN ||
                                         msg->message == WM_SYSCHAR
                                     ? FALT
                                     : 0));
  for (const auto& a : entries) {
    bool match;
    if (a.flags & FVIRTKEY) {
      // Modifiers must match exactly: an entry for Ctrl+S has FCONTROL alone, so Ctrl+Shift+S does
      // not trigger it.
      match = keyDown && a.key == msg->wParam && (a.flags & (FSHIFT | FCONTROL | FALT)) == mods;
    } else {
      // A character entry: the typed character, Alt as the only modifier that counts.
      match = character && a.key == msg->wParam && ((a.flags & FALT) != 0) == ((mods & FALT) != 0);
    }
    if (!match) continue;
    // The 1 in the high word marks the command as coming from an accelerator. Only the first
    // matching entry is sent.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
