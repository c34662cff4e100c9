// Presenters show the window layer's pixels: "none" (nothing), "png"
// (PEL_UI=png:DIR writes each changed frame of each top-level window as
// DIR/frame-NNNN.png; "png:DIR,alpha" keeps layered windows' alpha) and "gtk"
// (real windows; input comes back through the entry points below). PEL_UI
// picks one on first use; "none" by default.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/winuser.h"

// A file, folder or colour chooser to show; flags are the caller's OFN_*,
// BIF_* or CC_* bits.
enum class PelChooserKind { Open, Save, Folder, Color };
struct PelChooserRequest {
  PelChooserKind kind = PelChooserKind::Open;
  HWND owner = nullptr;
  std::u16string title;
  std::u16string initialName;    // file name the chooser starts with
  std::u16string initialFolder;  // folder it starts in
  std::vector<std::pair<std::u16string, std::u16string>> filters;  // name, "*.a;*.b"
  int filterIndex = 0;                                             // 0-based
  COLORREF color = 0;                                              // 0x00BBGGRR
  std::vector<COLORREF> customColors;
  DWORD flags = 0;
};
struct PelChooserAnswer {
  std::u16string path;
  int filterIndex = 0;
  COLORREF color = 0;
};
enum class PelChoice { NotShown, Cancelled, Chosen };

// The largest window surface, in pixels a side: a template that asks for
// more is refused rather than allocated.
constexpr int kPelMaxSurfaceSide = 16384;

// A top-level window's pixels. Without parts, `pixels` is the whole window;
// with parts (for a presenter that takes them), it holds only the rows of
// each changed rectangle, one rectangle after the other.
struct PelFrame {
  HWND window = nullptr;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top-down rows
  std::vector<RECT> parts;
  // Layered windows: the top byte of each pixel is its alpha, and the colours
  // are premultiplied by it.
  bool alpha = false;
};

class PelPresenter {
 public:
  virtual ~PelPresenter() = default;
  // A top-level window changed (shown, painted); hidden windows get an empty frame.
  virtual void show(const PelFrame& frame) = 0;
  // True when show() accepts frames of changed parts only (it keeps the rest).
  virtual bool takes_parts() const { return false; }
  virtual void destroyed(HWND window) { (void)window; }
  // Waits for input for a modal loop and feeds it in; false when there is
  // no input source at all (the loop then fails instead of hanging).
  virtual bool wait_input(HWND modal) = 0;
  // Handles everything already pending (drawing included) without waiting.
  virtual void settle() {}
  // True when windows reach pixels someone sees (a PNG file, a screen):
  // message boxes are then the layer's own dialogs.
  virtual bool shows_windows() const { return false; }
  // A message box as a real dialog; 0 when this presenter shows none.
  virtual int message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    (void)owner, (void)text, (void)caption, (void)style;
    return 0;
  }
  // The desktop clipboard's text, where the presenter shares one; false
  // leaves the clipboard to the process.
  virtual bool clipboard_set(const std::u16string& text) {
    (void)text;
    return false;
  }
  virtual bool clipboard_get(std::u16string& text) {
    (void)text;
    return false;
  }
  // The window layer made a top-level window active (shown, clicked, or a
  // modal dialog's owner again once the dialog ends): a presenter of real
  // windows gives it the desktop's keyboard focus, as Windows does.
  virtual void activate(HWND window) { (void)window; }
  // The pointer's shape over a top-level window changed (an IDC_* id).
  virtual void cursor(HWND window, UINT shape) { (void)window, (void)shape; }
  // The pointer over a top-level window became a cursor of the program's own:
  // `argb` holds its width x height pixels, rows top down, as 0xAARRGGBB with
  // straight alpha; `hot` is its hot spot. A presenter that shows no such
  // cursors shows the arrow.
  virtual void cursor_image(HWND window, int width, int height, const std::vector<uint32_t>& argb, POINT hot) {
    (void)width, (void)height, (void)argb, (void)hot;
    cursor(window, 32512);
  }
  // Maximises (or restores) the real window; true when the presenter will
  // report the size it gets through pel_input_size.
  virtual bool maximize(HWND window, bool on) {
    (void)window, (void)on;
    return false;
  }
  // A top-level window's region changed: the rectangles that make it up, in
  // window coordinates; empty means the whole window again.
  virtual void shape(HWND window, const std::vector<RECT>& rects) { (void)window, (void)rects; }
  // A top-level window moved on the virtual screen (a caption drag, SetWindowPos).
  virtual void moved(HWND window, int x, int y) { (void)window, (void)x, (void)y; }
  // Iconifies the real window (SW_MINIMIZE) or brings it back.
  virtual void minimize(HWND window, bool on) { (void)window, (void)on; }
  // Keeps the real window above others (HWND_TOPMOST) or not.
  virtual void keep_above(HWND window, bool on) { (void)window, (void)on; }
  // True when frames with per-pixel alpha reach the screen as such.
  virtual bool shows_alpha() const { return false; }
  // The virtual screen; false leaves the headless one.
  virtual bool screen(RECT& out) const {
    (void)out;
    return false;
  }
  // A chooser as a real dialog; NotShown when this presenter shows none.
  virtual PelChoice choose(const PelChooserRequest& request, PelChooserAnswer& answer) {
    (void)request, (void)answer;
    return PelChoice::NotShown;
  }
};

// The presenter in use (made from PEL_UI on first call). Setting one takes
// ownership; null lets PEL_UI choose again on next use.
PelPresenter* pel_presenter();
void pel_set_presenter(PelPresenter* presenter);
// Headless input: what a modal loop runs when it has nothing to do. The
// function feeds input and answers false when it has none left.
void pel_set_idle_script(std::function<bool(HWND modal)> script);
// Called (besides the failure answer 0) when a message box or a chooser has
// neither a scripted answer nor a presenter to show it: a test makes this
// fail itself.
void pel_set_unscripted_msgbox_handler(std::function<void(const std::string&)> handler);
// Headless choosers: the script answers each request (NotShown: no answer).
// With neither a script answer nor a presenter that shows it, the chooser
// fails at once and the unscripted handler above hears of it.
void pel_set_chooser_script(std::function<PelChoice(const PelChooserRequest&, PelChooserAnswer&)> script);
// Asks the script, then the presenter; NotShown when nothing answered.
PelChoice pel_choose(const PelChooserRequest& request, PelChooserAnswer& answer);
// Renders one top-level window with its children.
bool pel_render(HWND top, PelFrame& out);
// Shows every changed top-level window through the presenter.
void pel_flush_frames();
// Writes a frame as an 8-bit RGB PNG (RGBA, straight alpha, for an alpha
// frame); false with errno on failure.
bool pel_write_png(const PelFrame& frame, const std::string& path);

// Input entry points for presenters and tests. Coordinates are in the
// top-level window's client area; the message goes to the child under the
// point (or the capture window). A second press soon enough and near enough
// arrives as the double click where the window's class asks for them.
// Nothing reaches a disabled window or one inside it.
void pel_input_mouse(HWND top, UINT message, int x, int y);
// The pointer left the top-level window for the desktop or another
// program's window: a tracked window hears WM_MOUSELEAVE.
void pel_input_leave(HWND top);
// One wheel turn: delta in WHEEL_DELTA units, positive away from the user;
// WM_MOUSEWHEEL goes to the focus window.
void pel_input_wheel(HWND top, int x, int y, int delta);
void pel_input_key(UINT vk, bool down);
// Typed text (an input method's commit): one WM_CHAR per UTF-16 unit to the
// focus window.
void pel_input_text(std::u16string_view text);
// Files dropped at (x, y): the window there (or the nearest parent) that
// accepts files gets one WM_DROPFILES with the paths that name local regular
// files; folders, missing files and an empty list give nothing. Answers
// whether a message went.
bool pel_input_drop(HWND top, int x, int y, const std::vector<std::string>& paths);
// A "text/uri-list" drop: only file:// URIs (no host, or "localhost") are
// taken, percent-decoded, then as pel_input_drop.
bool pel_input_uri_drop(HWND top, int x, int y, std::string_view uriList);
std::vector<std::string> pel_uri_list_paths(std::string_view uriList);
// The real window got a new size (maximised or restored by the desktop).
void pel_input_size(HWND top, int width, int height);
// Runs everything queued for this thread (posted messages and due timers).
void pel_pump();
// A presenter that waits in a loop of its own sets this: it is called, from
// any thread, whenever a message is posted or sent to a window, so the wait
// ends at once.
void pel_set_wakeup(void (*wake)());
// Milliseconds until this thread's next timer is due (0: one is due; -1:
// none), so that a presenter's wait ends in time for it.
long long pel_next_timer_ms();
