// The printer of the page tests: the fixture model with the items a page
// needs added, its model code and feature flags set, and the driver's
// sheets shown over it, driven by an idle script.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SettingsBlocks.h"
#include "TZUD.h"
#include "ddd_env.h"
#include "ui_env.h"
#include "uiLParam.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/winddiui.h"
#include "platform/winmsgbox.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace pages_env {

// `items`: a Python list of (id, attr, default, [(name, type, value), ...]);
// a value is the little-endian hex of the item's type, an int for type 1.
// attr 4 makes the two choices a number's range, attr 6 a text's length
// range and its default text.
inline std::function<void(const std::string&)> Model(const std::string& items, DWORD features, INT modelCode) {
  return [=](const std::string& path) {
    const std::string edit =
        "import json,sys\n"
        "p=sys.argv[1]; d=json.load(open(p)); r=d['records']; c=r['14']; items=r['4']\n"
        "def choice(name,kind,value):\n"
        "  c.append({'id':len(c)+1,'name':name,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],"
        "'value':{'type':kind,'value':value},'link':0}); return len(c)\n"
        "for i,attr,default,cs in " + items + ":\n"
        "  ids=[choice(*x) for x in cs]\n"
        "  items[:]=[x for x in items if x['id']!=i]\n"
        "  items.append({'id':i,'name':'Item %d'%i,'attr':attr,'default':default,'rule':0,'choices':ids,"
        "'a':[],'b':[],'link':0})\n"
        "code=[x for x in items if x['id']==4625][0]\n"
        "code['choices']=[choice('Model',3,(" + std::to_string(modelCode) + ").to_bytes(2,'little').hex())]\n"
        "d['tables']['26']=[" + std::to_string(features) + "]\n"
        "json.dump(d,open(p,'w'))\n";
    const std::string demo = "/usr/bin/python3 " PEL_SOURCE_DIR "/scripts/demo_model.py " + path + " " + path;
    std::ofstream(path + ".py") << edit;
    if (std::system(demo.c_str()) != 0 || std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0)
      std::ofstream(path) << "not json";
  };
}

// An on/off item of a type-1 flag, off by default.
inline std::string Flag(int id) { return "(" + std::to_string(id) + ",0,1,[('Off',1,0),('On',1,1)])"; }

struct Sheets {
  // `more` edits the model's description after the items are added.
  Sheets(const std::string& items, DWORD features, INT modelCode,
         const std::function<void(const std::string&)>& more = nullptr)
      : f("7905",
          [=](const std::string& path) {
            Model(items, features, modelCode)(path);
            if (more) more(path);
          }),
        copied([this] {
          std::error_code ec;
          std::filesystem::copy_file(std::filesystem::path(PEL_UI_MODULE).parent_path() / "pelres.res",
                                     f.dir() + "/pelres.res", std::filesystem::copy_options::overwrite_existing, ec);
          return !ec;
        }()),
        ui(f),
        printer(f, "PW7905.DDD", "PEL Pages") {
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
  }
  ~Sheets() {
    pel_set_idle_script(nullptr);
    pel_set_msgbox_agent(nullptr);
  }
  bool ok() const { return copied && f.ok() && ui.ok() && printer.ok(); }

  // The printer's device mode with some items set.
  std::vector<BYTE> Devmode(const std::vector<std::pair<WORD, INT>>& items) {
    std::vector<BYTE> dm(TZ_JOBSETTINGS_BYTES, 0);
    if (DocumentPropertiesW(nullptr, printer.handle(), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                            DM_OUT_BUFFER) != IDOK)
      return {};
    for (auto [item, value] : items)
      if (TzUD_SetNumber(dm.data(), nullptr, item, static_cast<uint64_t>(value)) != 1) return {};
    return dm;
  }
  // The preferences over `dm` (`extra` mode bits: DM_NOPERMISSION), the
  // idle script driving them; IDOK or IDCANCEL, the result in dm.
  LONG Show(std::vector<BYTE>& dm, std::function<bool(HWND)> script, DWORD extra = 0) {
    pel_set_idle_script(std::move(script));
    std::vector<BYTE> out(TZ_JOBSETTINGS_BYTES, 0);
    const LONG r = DocumentPropertiesW(nullptr, printer.handle(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()),
                                       reinterpret_cast<DEVMODEW*>(dm.data()),
                                       DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER | extra);
    pel_set_idle_script(nullptr);
    dm = out;
    return r;
  }

  // The printer properties as the printing system shows them; without
  // permission as it shows them to a user who may not change the printer.
  BOOL Properties(std::function<bool(HWND)> script, bool permission = true) {
    pel_set_idle_script(std::move(script));
    BOOL r = FALSE;
    if (permission) {
      r = PrinterPropertiesW(nullptr, printer.handle());
    } else {
      HMODULE common = LoadLibraryA("compstui.dll");
      auto call = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(
          common ? GetProcAddress(common, "CommonPropertySheetUIW") : nullptr);
      auto sheets = ui.get<PFNPROPSHEETUI>("DrvDevicePropertySheets");
      DEVICEPROPERTYHEADER header{};
      header.cbSize = sizeof header;
      header.hPrinter = printer.handle();
      header.Flags = DPS_NOPERMISSION;
      DWORD result = 0;
      r = call && sheets && call(nullptr, sheets, reinterpret_cast<LPARAM>(&header), &result) > 0;
      if (common) FreeLibrary(common);
    }
    pel_set_idle_script(nullptr);
    return r;
  }

  DddFixture f;
  bool copied;
  UiModule ui;
  FixturePrinter printer;
};

inline HWND CurrentPage(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

inline std::string Narrow(const WCHAR* w) {
  std::string s;
  for (; w && *w; ++w) s += static_cast<char>(*w < 128 ? *w : '?');
  return s;
}

inline std::string TextOf(HWND w) {
  WCHAR buffer[256] = {};
  GetWindowTextW(w, buffer, 256);
  return Narrow(buffer);
}

// "shown", "disabled" (shown, not enabled), "hidden" or "none".
inline std::string StateOf(HWND page, INT id) {
  HWND w = GetDlgItem(page, id);
  if (!w) return "none";
  if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE)) return "hidden";
  return IsWindowEnabled(w) ? "shown" : "disabled";
}

// A combo row picked as the user does; false when there is none.
inline bool Pick(HWND page, INT id, const char16_t* text) {
  HWND combo = GetDlgItem(page, id);
  const LRESULT row = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (row < 0) return false;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
  return true;
}

// The page's current settings.
inline INT ItemOf(HWND page, WORD item) {
  void* settings = nullptr;
  void* printerData = nullptr;
  if (!uiLParam_GetSettings(page, &settings, &printerData)) return -1;
  return TzUD_GetNumber(settings, printerData, item);
}

}  // namespace pages_env
