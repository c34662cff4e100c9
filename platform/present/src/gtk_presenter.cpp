// Real windows for the window layer: each top-level window's frame is copied
// into a GTK window (X11 first), enlarged by the screen's whole scale factor;
// mouse, wheel, keys and input-method commits go back through the input entry
// points, and the clipboard is the desktop's.
#include <gtk/gtk.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <map>
#include <string>
#include <string_view>
#include <thread>

#include "platform/export.h"
#include "platform/present.h"
#include "platform/utf.h"
#include "platform/wincommdlg.h"
#include "platform/winshbrowse.h"

namespace {

struct Shown {
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  cairo_surface_t* surface = nullptr;
  GtkIMContext* im = nullptr;
  HWND hwnd = nullptr;
  HWND owner = nullptr;  // set for a pop-up placed against its owner (a dropped list)
  bool alpha = false;    // an RGBA window: a layered window on a composited screen
  bool placed = false;   // an undecorated window the layer places itself
  std::vector<RECT> shaped;  // the window region; empty: the whole window
};

// An owned, captionless, topmost pop-up (a combo's dropped list) is shown as
// an undecorated pop-up the window manager neither places nor activates.
bool is_popup(HWND h) {
  auto style = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
  auto ex = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE));
  return GetWindow(h, GW_OWNER) && (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION && (ex & WS_EX_TOPMOST);
}

// A caption-less pop-up that is no owned list (a wizard page, a layered
// shadow) has no frame from the window manager and stands where the layer puts it.
bool is_bare(HWND h) {
  auto style = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
  return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
}

bool is_layered(HWND h) { return GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_LAYERED; }

UINT vk_of(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return VK_RETURN;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete: return VK_DELETE;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert: return VK_INSERT;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down: return VK_NEXT;
    case GDK_KEY_space: return VK_SPACE;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R: return VK_MENU;
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
  return 0;
}

class GtkPresenter : public PelPresenter {
 public:
  // A post or a send from any thread ends the main loop's wait.
  GtkPresenter() { pel_set_wakeup([] { g_main_context_wakeup(nullptr); }); }
  ~GtkPresenter() override {
    pel_set_wakeup(nullptr);
    for (auto& [h, s] : shown_) drop(s);
  }

  void show(const PelFrame& f) override {
    auto it = shown_.find(f.window);
    if (f.width <= 0) {
      if (it != shown_.end()) gtk_widget_hide(it->second.window);
      return;
    }
    const bool added = it == shown_.end();
    Shown& s = added ? add(f.window) : it->second;
    name_owner(s);
    if (added)
      for (auto& [h, other] : shown_)
        if (h != f.window && GetWindow(h, GW_OWNER) == f.window) name_owner(other);
    WCHAR title[256];
    GetWindowTextW(f.window, title, 256);
    std::string t;
    pel::utf16_to_utf8(title, t);
    gtk_window_set_title(GTK_WINDOW(s.window), t.c_str());
    if (!f.parts.empty() && s.surface && cairo_image_surface_get_width(s.surface) == f.width &&
        cairo_image_surface_get_height(s.surface) == f.height) {
      // Only the changed rectangles travel; the rest of the surface stays.
      cairo_surface_flush(s.surface);
      unsigned char* bits = cairo_image_surface_get_data(s.surface);
      int stride = cairo_image_surface_get_stride(s.surface);
      const uint32_t* from = f.pixels.data();
      for (const RECT& r : f.parts) {
        int w = r.right - r.left;
        for (LONG y = r.top; y < r.bottom; ++y, from += w)
          std::memcpy(bits + static_cast<size_t>(y) * stride + static_cast<size_t>(r.left) * 4, from,
                      static_cast<size_t>(w) * 4);
        cairo_surface_mark_dirty_rectangle(s.surface, r.left, r.top, w, r.bottom - r.top);
        gtk_widget_queue_draw_area(s.area, r.left, r.top, w, r.bottom - r.top);
      }
      return;
    }
    // Premultiplied 0xAARRGGBB is cairo's ARGB32 as it stands; without an
    // RGBA window the colours show over black.
    const cairo_format_t format = s.alpha && f.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    if (!s.surface || cairo_image_surface_get_width(s.surface) != f.width ||
        cairo_image_surface_get_height(s.surface) != f.height || cairo_image_surface_get_format(s.surface) != format) {
      if (s.surface) cairo_surface_destroy(s.surface);
      s.surface = cairo_image_surface_create(format, f.width, f.height);
      gtk_widget_set_size_request(s.area, f.width, f.height);
      if (s.placed) gtk_window_resize(GTK_WINDOW(s.window), f.width, f.height);
    }
    cairo_surface_flush(s.surface);
    unsigned char* bits = cairo_image_surface_get_data(s.surface);
    int stride = cairo_image_surface_get_stride(s.surface);
    for (int y = 0; y < f.height; ++y)
      std::memcpy(bits + static_cast<size_t>(y) * stride, f.pixels.data() + static_cast<size_t>(y) * f.width,
                  static_cast<size_t>(f.width) * 4);
    cairo_surface_mark_dirty(s.surface);
    place(s);
    gtk_widget_show_all(s.window);
    gtk_widget_queue_draw(s.area);
  }

  bool takes_parts() const override { return true; }

  // Per-pixel alpha reaches the screen only through a compositing manager.
  bool shows_alpha() const override {
    GdkScreen* screen = gdk_screen_get_default();
    return screen && gdk_screen_is_composited(screen) && gdk_screen_get_rgba_visual(screen);
  }

  // The window region as the X shape of the window, for drawing and input alike.
  void shape(HWND window, const std::vector<RECT>& rects) override {
    auto it = shown_.find(window);
    if (it == shown_.end()) return;
    it->second.shaped = rects;
    apply_shape(it->second);
  }

  void moved(HWND window, int x, int y) override {
    auto it = shown_.find(window);
    if (it == shown_.end()) return;
    if (it->second.owner) place(it->second);
    else gtk_window_move(GTK_WINDOW(it->second.window), x, y);
  }

  void minimize(HWND window, bool on) override {
    auto it = shown_.find(window);
    if (it == shown_.end()) return;
    if (on) gtk_window_iconify(GTK_WINDOW(it->second.window));
    else gtk_window_deiconify(GTK_WINDOW(it->second.window));
  }

  void keep_above(HWND window, bool on) override {
    auto it = shown_.find(window);
    if (it != shown_.end()) gtk_window_set_keep_above(GTK_WINDOW(it->second.window), on);
  }

  // The virtual screen: every monitor's geometry together.
  bool screen(RECT& out) const override {
    GdkDisplay* d = gdk_display_get_default();
    const int n = d ? gdk_display_get_n_monitors(d) : 0;
    if (n <= 0) return false;
    for (int i = 0; i < n; ++i) {
      GdkRectangle g;
      gdk_monitor_get_geometry(gdk_display_get_monitor(d, i), &g);
      RECT r{g.x, g.y, g.x + g.width, g.y + g.height};
      if (i == 0) out = r;
      out = {std::min(out.left, r.left), std::min(out.top, r.top), std::max(out.right, r.right),
             std::max(out.bottom, r.bottom)};
    }
    return true;
  }

  // The X server gives the keys to the window the layer made active; with
  // no window manager, a closed modal dialog would leave them with the root.
  void activate(HWND window) override {
    if (std::this_thread::get_id() != thread_) return;  // GTK is its own thread's
    auto it = shown_.find(window);
    if (it == shown_.end() || it->second.owner || !gtk_widget_get_visible(it->second.window)) return;
    gtk_window_present(GTK_WINDOW(it->second.window));
    // What it owns stays above it, as the layer keeps them.
    for (auto& [h, other] : shown_)
      if (h != window && !other.owner && !is_layered(h) && GetWindow(h, GW_OWNER) == window &&
          gtk_widget_get_visible(other.window))
        if (GdkWindow* g = gtk_widget_get_window(other.window)) gdk_window_raise(g);
  }

  // The shape named as the desktop's cursor theme names it.
  void cursor(HWND window, UINT shape) override {
    auto it = shown_.find(window);
    if (it == shown_.end()) return;
    GdkWindow* g = gtk_widget_get_window(it->second.area);
    if (!g) return;
    const char* name = shape == 32514 ? "wait" : shape == 32513 ? "text" : shape == 32515 ? "crosshair"
                     : shape == 32646 ? "move" : shape == 32649 ? "pointer" : "default";
    GdkCursor* c = gdk_cursor_new_from_name(gdk_window_get_display(g), name);
    gdk_window_set_cursor(g, c);
    if (c) g_object_unref(c);
  }

  // A cursor of the program's own, enlarged as the window is.
  void cursor_image(HWND window, int width, int height, const std::vector<uint32_t>& argb, POINT hot) override {
    auto it = shown_.find(window);
    if (it == shown_.end() || width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * height) return;
    GdkWindow* g = gtk_widget_get_window(it->second.area);
    if (!g) return;
    const int scale = std::max(1, gtk_widget_get_scale_factor(it->second.area));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return cairo_surface_destroy(s);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height * scale; ++y)
      for (int x = 0; x < width * scale; ++x) {
        // Cairo wants premultiplied alpha.
        const uint32_t p = argb[static_cast<size_t>(y / scale) * width + x / scale], a = p >> 24;
        uint32_t out = a << 24;
        for (int shift = 0; shift < 24; shift += 8) out |= ((((p >> shift) & 0xFF) * a + 127) / 255) << shift;
        std::memcpy(data + static_cast<size_t>(y) * stride + 4 * x, &out, 4);
      }
    cairo_surface_mark_dirty(s);
    cairo_surface_set_device_scale(s, scale, scale);
    GdkCursor* c = gdk_cursor_new_from_surface(gdk_window_get_display(g), s, hot.x, hot.y);
    cairo_surface_destroy(s);
    gdk_window_set_cursor(g, c);
    if (c) g_object_unref(c);
  }

  // The window manager maximises the real window; its new size comes back
  // through the size of the drawing area.
  bool maximize(HWND window, bool on) override {
    auto it = shown_.find(window);
    if (it == shown_.end()) return false;
    GtkWindow* w = GTK_WINDOW(it->second.window);
    if (on) {
      gtk_widget_set_size_request(it->second.area, 1, 1);
      gtk_window_set_resizable(w, TRUE);
      gtk_window_maximize(w);
    } else {
      gtk_window_unmaximize(w);
      gtk_window_set_resizable(w, FALSE);
    }
    return true;
  }

  void destroyed(HWND h) override {
    auto it = shown_.find(h);
    if (it == shown_.end()) return;
    drop(it->second);
    shown_.erase(it);
  }

  bool wait_input(HWND) override {
    // The wait ends for input, for a wake-up from a post, or when the next
    // timer is due.
    long long next = pel_next_timer_ms();
    if (next == 0) return true;
    guint timeout = 0;
    if (next > 0)
      timeout = g_timeout_add(static_cast<guint>(std::min<long long>(next, G_MAXINT)), on_timer_due, &timeout);
    gtk_main_iteration_do(TRUE);
    if (timeout) g_source_remove(timeout);
    return true;
  }

  // GTK is for its own thread only: a worker's clipboard stays in the process.
  bool clipboard_set(const std::u16string& text) override {
    if (std::this_thread::get_id() != thread_) return false;
    std::string t;
    if (!pel::utf16_to_utf8(text, t)) return false;
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), t.c_str(), static_cast<gint>(t.size()));
    return true;
  }

  bool clipboard_get(std::u16string& text) override {
    if (std::this_thread::get_id() != thread_) return false;
    text.clear();
    gchar* t = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (t && !pel::utf8_to_utf16(t, text)) text.clear();
    g_free(t);
    return true;
  }

  void settle() override {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_all_updates();
    G_GNUC_END_IGNORE_DEPRECATIONS
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_display_sync(gdk_display_get_default());
    // The round trip may have read events into Xlib's queue, where polling
    // the connection no longer sees them: handle them now.
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }

  // Message boxes are the window layer's own dialogs, shown like any window.
  bool shows_windows() const override { return true; }

  PelChoice choose(const PelChooserRequest& rq, PelChooserAnswer& answer) override {
    std::string title;
    pel::utf16_to_utf8(rq.title, title);
    GtkWindow* parent = parent_of(rq.owner);
    if (rq.kind == PelChooserKind::Color) return choose_color(rq, title, parent, answer);
    // Printers and computers are no folders GTK can offer.
    if (rq.kind == PelChooserKind::Folder && (rq.flags & (BIF_BROWSEFORPRINTER | BIF_BROWSEFORCOMPUTER)))
      return PelChoice::NotShown;
    GtkFileChooserAction action = rq.kind == PelChooserKind::Save     ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : rq.kind == PelChooserKind::Folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                                      : GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* accept = rq.kind == PelChooserKind::Save ? "_Save" : rq.kind == PelChooserKind::Folder ? "_Select" : "_Open";
    GtkWidget* d = gtk_file_chooser_dialog_new(title.empty() ? nullptr : title.c_str(), parent, action, "_Cancel",
                                               GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(d);
    gtk_file_chooser_set_local_only(fc, TRUE);
    if (rq.kind == PelChooserKind::Save)
      gtk_file_chooser_set_do_overwrite_confirmation(fc, (rq.flags & OFN_OVERWRITEPROMPT) ? TRUE : FALSE);
    std::vector<GtkFileFilter*> filters;
    for (const auto& [name, patterns] : rq.filters) {
      GtkFileFilter* f = gtk_file_filter_new();
      std::string n, p;
      pel::utf16_to_utf8(name, n);
      pel::utf16_to_utf8(patterns, p);
      gtk_file_filter_set_name(f, n.c_str());
      // Windows patterns ignore case; add each in both cases.
      size_t at = 0;
      while (at <= p.size()) {
        size_t end = p.find(';', at);
        std::string one = p.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!one.empty()) {
          gtk_file_filter_add_pattern(f, one.c_str());
          gchar* up = g_ascii_strup(one.c_str(), -1);
          gtk_file_filter_add_pattern(f, up);
          g_free(up);
        }
        if (end == std::string::npos) break;
        at = end + 1;
      }
      gtk_file_chooser_add_filter(fc, f);  // the chooser takes the reference
      filters.push_back(f);
    }
    if (rq.filterIndex >= 0 && static_cast<size_t>(rq.filterIndex) < filters.size())
      gtk_file_chooser_set_filter(fc, filters[static_cast<size_t>(rq.filterIndex)]);
    std::string folder, name;
    pel::utf16_to_utf8(rq.initialFolder, folder);
    pel::utf16_to_utf8(rq.initialName, name);
    if (!name.empty() && name[0] == '/') {
      if (rq.kind == PelChooserKind::Save) {
        gchar* dir = g_path_get_dirname(name.c_str());
        gchar* base = g_path_get_basename(name.c_str());
        gtk_file_chooser_set_current_folder(fc, dir);
        gtk_file_chooser_set_current_name(fc, base);
        g_free(dir);
        g_free(base);
      } else {
        gtk_file_chooser_set_filename(fc, name.c_str());
      }
    } else {
      if (!folder.empty()) gtk_file_chooser_set_current_folder(fc, folder.c_str());
      if (!name.empty() && rq.kind == PelChooserKind::Save) gtk_file_chooser_set_current_name(fc, name.c_str());
    }
    PelChoice result = PelChoice::Cancelled;
    if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
      gchar* file = gtk_file_chooser_get_filename(fc);
      gchar* utf8 = file ? g_filename_to_utf8(file, -1, nullptr, nullptr, nullptr) : nullptr;
      if (utf8 && pel::utf8_to_utf16(utf8, answer.path) && !answer.path.empty()) result = PelChoice::Chosen;
      g_free(utf8);
      g_free(file);
      GtkFileFilter* chosen = gtk_file_chooser_get_filter(fc);
      for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen) answer.filterIndex = static_cast<int>(i);
    }
    gtk_widget_destroy(d);
    settle();
    return result;
  }

 private:
  GtkWindow* parent_of(HWND owner) {
    for (HWND h = owner; h; h = GetParent(h)) {
      auto it = shown_.find(h);
      if (it != shown_.end()) return GTK_WINDOW(it->second.window);
    }
    return nullptr;
  }

  PelChoice choose_color(const PelChooserRequest& rq, const std::string& title, GtkWindow* parent,
                         PelChooserAnswer& answer) {
    GtkWidget* d = gtk_color_chooser_dialog_new(title.empty() ? nullptr : title.c_str(), parent);
    GtkColorChooser* cc = GTK_COLOR_CHOOSER(d);
    gtk_color_chooser_set_use_alpha(cc, FALSE);
    auto rgba = [](COLORREF c) {
      return GdkRGBA{(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, 1.0};
    };
    if (!rq.customColors.empty()) {
      std::vector<GdkRGBA> custom;
      for (COLORREF c : rq.customColors) custom.push_back(rgba(c));
      gtk_color_chooser_add_palette(cc, GTK_ORIENTATION_HORIZONTAL, 8, static_cast<gint>(custom.size()), custom.data());
    }
    GdkRGBA start = rgba(rq.color);
    gtk_color_chooser_set_rgba(cc, &start);
    if (rq.flags & CC_FULLOPEN) g_object_set(d, "show-editor", TRUE, nullptr);
    PelChoice result = PelChoice::Cancelled;
    if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_OK) {
      GdkRGBA c;
      gtk_color_chooser_get_rgba(cc, &c);
      auto byte = [](double v) { return static_cast<COLORREF>(v <= 0 ? 0 : v >= 1 ? 255 : static_cast<int>(v * 255 + 0.5)); };
      answer.color = byte(c.red) | byte(c.green) << 8 | byte(c.blue) << 16;
      result = PelChoice::Chosen;
    }
    gtk_widget_destroy(d);
    settle();
    return result;
  }

  // An owned window (a dialog, a message box, a wait box) names its owner
  // to the window manager, which then keeps it above the owner and gives
  // it back the input once it goes; its owner may come to the screen only
  // after it. A layered window (a shadow) stands below what it shades and
  // names none; a dropped list has its own.
  void name_owner(Shown& s) {
    if (s.owner || is_layered(s.hwnd) || gtk_window_get_transient_for(GTK_WINDOW(s.window))) return;
    HWND owner = GetWindow(s.hwnd, GW_OWNER);
    GtkWindow* parent = owner ? parent_of(owner) : nullptr;
    if (!parent || parent == GTK_WINDOW(s.window)) return;
    gtk_window_set_transient_for(GTK_WINDOW(s.window), parent);
  }

  static void drop(Shown& s) {
    if (s.im) g_object_unref(s.im);
    if (s.window) gtk_widget_destroy(s.window);
    if (s.surface) cairo_surface_destroy(s.surface);
    s = Shown();
  }

  static gboolean on_draw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* s = static_cast<Shown*>(data);
    if (!s->surface) return FALSE;
    cairo_set_source_surface(cr, s->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    if (s->alpha) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);  // the alpha replaces, not mixes
    cairo_paint(cr);
    return TRUE;
  }

  static gboolean on_timer_due(gpointer data) {
    *static_cast<guint*>(data) = 0;  // removed by returning so
    return G_SOURCE_REMOVE;
  }

  // A window the layer places itself reads the pointer against where the
  // layer has it: while a caption drag moves it, X may not have moved it yet,
  // and a point taken against the old place would carry the window twice.
  static POINT pointer_at(const Shown* s, double x, double y, double rootX, double rootY) {
    if (!s->placed) return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    RECT r{};
    GetWindowRect(s->hwnd, &r);
    return POINT{static_cast<LONG>(rootX) - r.left, static_cast<LONG>(rootY) - r.top};
  }

  static gboolean on_button(GtkWidget*, GdkEventButton* e, gpointer data) {
    auto* s = static_cast<Shown*>(data);
    // GDK's own double-click events are left out: the window layer tells a
    // double click from the presses, for the classes that ask for them.
    if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
    bool down = e->type == GDK_BUTTON_PRESS;
    UINT msg = 0;
    switch (e->button) {
      case 1: msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
      case 2: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
      case 3: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
      default: return FALSE;
    }
    const POINT p = pointer_at(s, e->x, e->y, e->x_root, e->y_root);
    pel_input_mouse(s->hwnd, msg, p.x, p.y);
    return TRUE;
  }

  static gboolean on_scroll(GtkWidget*, GdkEventScroll* e, gpointer data) {
    auto* s = static_cast<Shown*>(data);
    int delta = e->direction == GDK_SCROLL_UP ? WHEEL_DELTA : e->direction == GDK_SCROLL_DOWN ? -WHEEL_DELTA : 0;
    if (delta) pel_input_wheel(s->hwnd, static_cast<int>(e->x), static_cast<int>(e->y), delta);
    return TRUE;
  }

  static gboolean on_motion(GtkWidget*, GdkEventMotion* e, gpointer data) {
    auto* s = static_cast<Shown*>(data);
    const POINT p = pointer_at(s, e->x, e->y, e->x_root, e->y_root);
    pel_input_mouse(s->hwnd, WM_MOUSEMOVE, p.x, p.y);
    return TRUE;
  }

  static gboolean on_key(GtkWidget*, GdkEventKey* e, gpointer data) {
    auto* s = static_cast<Shown*>(data);
    bool down = e->type == GDK_KEY_PRESS;
    UINT vk = vk_of(e->keyval);
    bool ctrl = e->state & GDK_CONTROL_MASK;
    // Named keys and Ctrl chords are keys, not text: Ctrl+A becomes its
    // control character in TranslateMessage.
    bool control = vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_DELETE ||
                   vk == VK_INSERT || (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_SHIFT || vk == VK_CONTROL ||
                   vk == VK_MENU || (vk >= VK_F1 && vk <= VK_F12) || (ctrl && vk);
    bool alt = e->state & GDK_MOD1_MASK;
    if (!control && !alt && gtk_im_context_filter_keypress(s->im, e)) return TRUE;
    if (vk) pel_input_key(vk, down);
    if (alt && down && !control && e->keyval < 0x80) {
      std::u16string ch(1, static_cast<char16_t>(e->keyval));
      pel_input_text(ch);  // arrives as WM_SYSCHAR while Alt is down
    }
    return TRUE;
  }

  static void on_commit(GtkIMContext*, gchar* text, gpointer) {
    std::u16string w;
    if (pel::utf8_to_utf16(text, w)) pel_input_text(w);
  }

  static void on_allocate(GtkWidget*, GdkRectangle* a, gpointer data) {
    auto* s = static_cast<Shown*>(data);
    if (IsZoomed(s->hwnd)) pel_input_size(s->hwnd, a->width, a->height);
  }

  // A drop from a file manager: the window layer keeps only local files.
  static void on_drop(GtkWidget*, GdkDragContext* ctx, gint x, gint y, GtkSelectionData* data, guint, guint time,
                      gpointer user) {
    auto* s = static_cast<Shown*>(user);
    const guchar* bytes = gtk_selection_data_get_data(data);
    const gint length = gtk_selection_data_get_length(data);
    bool taken = bytes && length > 0 &&
                 pel_input_uri_drop(s->hwnd, x, y, std::string_view(reinterpret_cast<const char*>(bytes), size_t(length)));
    gtk_drag_finish(ctx, taken, FALSE, time);
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    PostMessageW(static_cast<Shown*>(data)->hwnd, WM_CLOSE, 0, 0);
    return TRUE;
  }

  // The X shape follows the window region; a click-through layered window
  // takes no input anywhere, so presses reach what lies below.
  static void apply_shape(Shown& s) {
    cairo_region_t* region = nullptr;
    if (!s.shaped.empty()) {
      region = cairo_region_create();
      for (const RECT& r : s.shaped) {
        cairo_rectangle_int_t c{r.left, r.top, r.right - r.left, r.bottom - r.top};
        cairo_region_union_rectangle(region, &c);
      }
    }
    gtk_widget_shape_combine_region(s.window, region);
    const bool through = (GetWindowLongPtrW(s.hwnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) && is_layered(s.hwnd);
    cairo_region_t* none = through ? cairo_region_create() : nullptr;
    gtk_widget_input_shape_combine_region(s.window, through ? none : region);
    if (none) cairo_region_destroy(none);
    if (region) cairo_region_destroy(region);
  }

  // A pop-up keeps the offset from its owner that the window layer gives it,
  // measured from where the window manager really put the owner; an
  // undecorated window stands where the layer says.
  void place(Shown& s) {
    if (s.placed && !s.owner) {
      RECT r;
      GetWindowRect(s.hwnd, &r);
      gtk_window_move(GTK_WINDOW(s.window), r.left, r.top);
      return;
    }
    auto it = shown_.find(s.owner);
    if (!s.owner || it == shown_.end()) return;
    RECT pr, orr;
    GetWindowRect(s.hwnd, &pr);
    GetWindowRect(s.owner, &orr);
    int ox = orr.left, oy = orr.top;
    if (GdkWindow* g = gtk_widget_get_window(it->second.area)) gdk_window_get_origin(g, &ox, &oy);
    gtk_window_move(GTK_WINDOW(s.window), ox + pr.left - orr.left, oy + pr.top - orr.top);
  }

  Shown make(HWND h) {
    Shown s;
    s.hwnd = h;
    bool popup = is_popup(h);
    s.window = gtk_window_new(popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    if (popup) {
      s.owner = GetWindow(h, GW_OWNER);
      gtk_window_set_type_hint(GTK_WINDOW(s.window), GDK_WINDOW_TYPE_HINT_COMBO);
      if (auto it = shown_.find(s.owner); it != shown_.end())
        gtk_window_set_transient_for(GTK_WINDOW(s.window), GTK_WINDOW(it->second.window));
    }
    if (!popup && is_bare(h)) {
      s.placed = true;
      gtk_window_set_decorated(GTK_WINDOW(s.window), FALSE);
      if (is_layered(h)) {
        gtk_window_set_type_hint(GTK_WINDOW(s.window), GDK_WINDOW_TYPE_HINT_NOTIFICATION);
        gtk_window_set_accept_focus(GTK_WINDOW(s.window), FALSE);
      }
      RECT r;
      GetWindowRect(h, &r);
      gtk_window_move(GTK_WINDOW(s.window), r.left, r.top);
    }
    if (is_layered(h) && shows_alpha()) {
      s.alpha = true;
      gtk_widget_set_visual(s.window, gdk_screen_get_rgba_visual(gdk_screen_get_default()));
      gtk_widget_set_app_paintable(s.window, TRUE);
    }
    gtk_window_set_resizable(GTK_WINDOW(s.window), FALSE);
    s.area = gtk_drawing_area_new();
    gtk_widget_set_can_focus(s.area, TRUE);
    gtk_widget_add_events(s.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                      GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_SCROLL_MASK);
    gtk_container_add(GTK_CONTAINER(s.window), s.area);
    if (!popup) {
      static GtkTargetEntry uris[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
      gtk_drag_dest_set(s.area, GTK_DEST_DEFAULT_ALL, uris, 1, GDK_ACTION_COPY);
    }
    s.im = gtk_im_context_simple_new();
    return s;
  }

  // Signals are connected once the record has its final address in the map.
  void connect(Shown& s) {
    g_signal_connect(s.area, "draw", G_CALLBACK(on_draw), &s);
    g_signal_connect(s.area, "button-press-event", G_CALLBACK(on_button), &s);
    g_signal_connect(s.area, "button-release-event", G_CALLBACK(on_button), &s);
    g_signal_connect(s.area, "motion-notify-event", G_CALLBACK(on_motion), &s);
    g_signal_connect(s.area, "scroll-event", G_CALLBACK(on_scroll), &s);
    g_signal_connect(s.window, "key-press-event", G_CALLBACK(on_key), &s);
    g_signal_connect(s.window, "key-release-event", G_CALLBACK(on_key), &s);
    g_signal_connect(s.window, "delete-event", G_CALLBACK(on_delete), &s);
    g_signal_connect(s.area, "size-allocate", G_CALLBACK(on_allocate), &s);
    g_signal_connect(s.area, "drag-data-received", G_CALLBACK(on_drop), &s);
    g_signal_connect(s.im, "commit", G_CALLBACK(on_commit), &s);
  }

 private:
  std::map<HWND, Shown> shown_;
  std::thread::id thread_ = std::this_thread::get_id();
  Shown& add(HWND h) {  // map nodes keep their address: signals may hold it
    auto it = shown_.emplace(h, make(h)).first;
    connect(it->second);
    // A region set while the window was hidden came before the presenter
    // knew the window: the X shape starts from the window's own.
    if (HRGN r = CreateRectRgn(0, 0, 0, 0); GetWindowRgn(h, r) != 0) {
      const DWORD size = GetRegionData(r, 0, nullptr);
      std::vector<char> bytes(size);
      auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
      if (size >= sizeof(RGNDATAHEADER) && GetRegionData(r, size, data) == size) {
        const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
        it->second.shaped.assign(rects, rects + data->rdh.nCount);
        if (it->second.shaped.empty()) it->second.shaped.push_back(RECT{0, 0, 0, 0});
      }
      DeleteObject(r);
    } else {
      DeleteObject(r);
    }
    if (is_layered(h) || !it->second.shaped.empty()) apply_shape(it->second);  // click-through from the start
    return it->second;
  }
};

}  // namespace

PEL_EXPORT PelPresenter* pel_present_gtk_create() {
  gdk_set_allowed_backends("x11,*");
  // The user's locale, or UTF-8 text without it where that locale is not
  // installed: GTK's own fallback is plain ASCII, which names no window
  // whose title is not Latin-1 for X (the texts themselves follow LANG all
  // the same).
  gtk_disable_setlocale();
  if (!std::setlocale(LC_ALL, "") && !std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "C");
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  return new GtkPresenter;
}
