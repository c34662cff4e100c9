#include "app/uihelpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <memory>

#include "app/localize.h"
#include "app/moduledir.h"
#include "platform/codepage.h"
#include "platform/iphlpapi.h"
#include "platform/printadmin.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "platform/winprocess.h"
#include "platform/winspool.h"
#include "uxmessagebox.h"

namespace {

HelperLogWriter g_log = nullptr;

void Log(const std::u16string& line) {
  if (g_log) g_log(line);
}

std::string Narrow(std::u16string_view s) {
  std::string out;
  return pel::utf16_to_utf8(s, out) ? out : std::string();
}
std::u16string Wide(const std::string& s) {
  std::u16string out;
  return pel::utf8_to_utf16(s, out) ? out : std::u16string();
}

std::u16string Slashes(std::u16string path) {
  std::replace(path.begin(), path.end(), u'\\', u'/');
  return path;
}

char16_t Fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
  if (c < 0x80) return c;
  return char16_t(std::towlower(wint_t(c)));
}
bool SameNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

std::u16string Number(int n) { return Wide(std::to_string(n)); }

// " (n)" or " (word n)" after the base.
std::u16string Numbered(const std::u16string& base, const std::u16string& word, int n) {
  return word.empty() ? base + u" (" + Number(n) + u")" : base + u" (" + word + u" " + Number(n) + u")";
}

// The text before the last "(" less the character in front of it.
std::u16string BeforeLastParen(const std::u16string& name) {
  const size_t open = name.rfind(u'(');
  return open == 0 || open == std::u16string::npos ? name : name.substr(0, open - 1);
}

int UniqueName(const std::vector<std::u16string>& names, const std::u16string& name, std::u16string* proposal,
               const std::u16string& word, BOOL propose, bool shares) {
  if (name.empty()) return 0;
  std::u16string base = name;
  if (!shares) {
    if (name.find(u')', 1) != std::u16string::npos && name.find(u'(', 1) != std::u16string::npos)
      base = BeforeLastParen(name);
  } else {
    const size_t open = name.rfind(u'('), close = name.rfind(u')');
    if (open != std::u16string::npos && open != 0 && close != std::u16string::npos && close > open) {
      const std::u16string inside = name.substr(open + 1, close - open - 1);
      long long v = 0;
      size_t k = 0;
      while (k < inside.size() && inside[k] >= u'0' && inside[k] <= u'9' && v < 100000000) v = v * 10 + (inside[k++] - u'0');
      if (k > 0 && v >= 1) base = BeforeLastParen(name);
    }
  }
  std::u16string candidate = name;
  int taken = 0;
  for (int counter = 1; counter < 5000; ++counter) {
    bool match = false;
    for (const std::u16string& n : names)
      if (!n.empty() && SameNoCase(n, candidate)) {
        match = true;
        break;
      }
    if (match) {
      taken = 1;
    } else if (!shares || !IsLocalShareName(candidate)) {
      break;  // free: every later pass would keep it
    }
    if (!propose) break;
    candidate = Numbered(base, word, counter);
  }
  if (propose && proposal) *proposal = candidate;
  return taken;
}

// The spooler's printers at level 2, in one block.
std::vector<BYTE> PrintersLevel2(DWORD* count) {
  DWORD needed = 0;
  *count = 0;
  EnumPrintersW(PRINTER_ENUM_NAME, nullptr, 2, nullptr, 0, &needed, count);
  std::vector<BYTE> block(needed);
  *count = 0;
  if (needed == 0 || !EnumPrintersW(PRINTER_ENUM_NAME, nullptr, 2, block.data(), needed, &needed, count)) {
    *count = 0;
    block.clear();
  }
  return block;
}

bool IsSharedPrinterName(const std::u16string& name) {
  DWORD count = 0;
  std::vector<BYTE> block = PrintersLevel2(&count);
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
  for (DWORD i = 0; i < count; ++i)
    if ((p[i].Attributes & PRINTER_ATTRIBUTE_SHARED) && p[i].pShareName && SameNoCase(p[i].pShareName, name))
      return true;
  return false;
}

}  // namespace

void SetHelperLogWriter(HelperLogWriter writer) { g_log = writer; }

int ShowLocalizedMessageBox(LANGID language, HWND owner, std::u16string_view messageName, UINT messageId,
                            std::u16string_view titleName, UINT titleId, int type, int coverOwner,
                            int messageHeight) {
  const std::u16string title = GetLocalizedString(titleName, titleId, language);
  const std::u16string message = GetLocalizedString(messageName, messageId, language);
  UXStyle::CUXMessageBoxButtons captions;
  captions.m_strOK = GetLocalizedString(u"IDS_BTN_OK", 518, language);
  captions.m_strCancel = GetLocalizedString(u"IDS_BTN_CANCEL", 507, language);
  captions.m_strYes = GetLocalizedString(u"IDS_YES", 807, language);
  captions.m_strNo = GetLocalizedString(u"IDS_NO", 649, language);
  captions.m_strReturn = GetLocalizedString(u"IDS_RETURN", 667, language);
  captions.m_strExit = GetLocalizedString(u"IDS_EXIT", 575, language);
  return UXStyle::UXMessageBox(title, message, captions, type, owner ? CWnd::FromHandle(owner) : nullptr, coverOwner,
                               18, 14, messageHeight, 0);
}

void OpenFolderInExplorer(const std::u16string& given) {
  if (given.empty()) return;
  std::u16string path = Slashes(given);
  std::error_code ec;
  auto kind = [&ec](const std::u16string& p) { return std::filesystem::status(Narrow(p), ec).type(); };
  auto exists = [&](const std::u16string& p) {
    const auto t = kind(p);
    return t == std::filesystem::file_type::regular || t == std::filesystem::file_type::directory;
  };
  if (!exists(path)) {
    path = GetModuleDirectory() + path;
    if (!exists(path)) return;
  }
  // Documents (a PDF too) and folders open in the desktop's viewer: the path
  // is handed on as one argument, never as a command line.
  const bool folder = kind(path) == std::filesystem::file_type::directory;
  ShellExecuteW(nullptr, folder ? u"open" : nullptr, path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ExecuteAsAdministrator(const std::u16string& given, const std::u16string& parameters) {
  Log(u"ExecuteAsAdministrator start");
  if (given.empty()) {
    Log(u"ExecuteAsAdministrator with path empty");
    return;
  }
  const std::u16string folder = GetModuleDirectory();
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(Narrow(folder + Slashes(given)), ec).lexically_normal();
  if (ec || folder.empty()) {
    Log(u"Full path name not found");
    return;
  }
  const std::u16string fullText = Wide(full.string());
  const auto status = std::filesystem::status(full, ec);
  if (status.type() != std::filesystem::file_type::regular && status.type() != std::filesystem::file_type::directory) {
    Log(u"File = " + fullText + u" not found");
    return;
  }
  // Only what the medium ships: a program or folder whose real place lies
  // inside the program's folder; no program that others could have changed.
  const std::filesystem::path home = std::filesystem::weakly_canonical(Narrow(folder), ec);
  const std::filesystem::path real = std::filesystem::weakly_canonical(full, ec);
  const std::filesystem::path rel = real.lexically_relative(home);
  if (ec || home.empty() || rel.empty() || *rel.begin() == "..") {
    Log(u"File = " + fullText + u" lies outside the program folder: not started");
    return;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    ShellExecuteW(nullptr, u"open", fullText.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  } else {
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0 || !(st.st_mode & S_IXUSR)) {
      Log(u"File = " + fullText + u" is no program: not started");
      return;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
      Log(u"File = " + fullText + u" is writable by others: not started");
      return;
    }
    ShellExecuteW(nullptr, u"runas", Wide(real.string()).c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
  }
  Log(u"ShellExcute path = " + fullText);
  Log(u"ExecuteAsAdministrator end");
}

int MakeUniqueName(const std::vector<std::u16string>& names, const std::u16string& name, std::u16string* proposal,
                   const std::u16string& word, BOOL propose) {
  return UniqueName(names, name, proposal, word, propose, false);
}

int MakeUniqueShareName(const std::vector<std::u16string>& names, const std::u16string& name,
                        std::u16string* proposal, const std::u16string& word, BOOL propose) {
  return UniqueName(names, name, proposal, word, propose, true);
}

void GetPrinterAndShareNames(std::vector<std::u16string>& out) {
  DWORD count = 0;
  std::vector<BYTE> block = PrintersLevel2(&count);
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
  for (DWORD i = 0; i < count; ++i) {
    out.push_back(p[i].pPrinterName ? p[i].pPrinterName : u"");
    out.push_back(p[i].pShareName ? p[i].pShareName : u"");
  }
}

int IsLocalShareName(const std::u16string& name) { return IsSharedPrinterName(name) ? 1 : 0; }

int ShareNameExists(const std::u16string& name) {
  if (name.empty()) return 0;
  return IsSharedPrinterName(name) ? 1 : 0;
}

void GetAdapterAddresses(std::u16string* address, std::u16string* mask, std::u16string* gateway) {
  HMODULE lib = LoadLibraryA("Iphlpapi.dll");
  if (!lib) return;
  auto get = reinterpret_cast<PFN_GetAdaptersInfo>(GetProcAddress(lib, "GetAdaptersInfo"));
  if (!get) {
    FreeLibrary(lib);
    return;
  }
  ULONG size = 0;
  std::unique_ptr<PEL_ADAPTER_INFO[]> block;
  ULONG r = get(nullptr, &size);
  if (r == ERROR_BUFFER_OVERFLOW && size > 0) {
    block.reset(new PEL_ADAPTER_INFO[size / sizeof(PEL_ADAPTER_INFO) + 1]());
    r = get(block.get(), &size);
  }
  std::string a, m, g;
  if (r == 0 && block) {
    for (const PEL_ADAPTER_INFO* i = block.get(); i; i = i->Next) {
      if (i->Type != 6 && i->Type != 55 && i->Type != 71 && i->Type != 161 && i->Type != 237) continue;
      a = i->IpAddressList.IpAddress;
      m = i->IpAddressList.IpMask;
      g = i->GatewayList.IpAddress;
      break;
    }
  }
  if (m.empty()) m = "0.0.0.0";
  if (g.empty()) g = "0.0.0.0";
  if (address) *address = Wide(a);
  if (mask) *mask = Wide(m);
  if (gateway) *gateway = Wide(g);
  FreeLibrary(lib);
}

int ConvertToAnsi(std::u16string_view text, std::string* out) {
  if (!out) return 0;
  std::u16string z(text);
  const int chars = int(std::min<size_t>(z.size() + 1, 0x7FFFFFFF));
  const int need = WideCharToMultiByte(CP_ACP, 0, z.c_str(), chars, nullptr, 0, nullptr, nullptr);
  if (need <= 0) return 0;
  std::vector<char> buffer(size_t(need) + 1, '\0');
  const int wrote = WideCharToMultiByte(CP_ACP, 0, z.c_str(), chars, buffer.data(), need, nullptr, nullptr);
  if (wrote < 1) return 0;
  *out = std::string(buffer.data());
  return 1;
}

namespace {
void AddTip(UXStyle::CUXToolTip& tip, CWnd* tool, const std::u16string& markup, int width) {
  tip.GetRenderer().m_nMaxWidth = width;
  tip.GetRenderer().m_bFixedWidth = 1;
  if (tool && tool->m_hWnd) tip.AddTool(tool, markup, nullptr, tool->GetDlgCtrlID());
  tip.SetBorder(0x8C8C8C, 1, 1);
  tip.SetDefaultPlacement(0);
}
}  // namespace

int SetToolTipCenteredText(UXStyle::CUXToolTip& tip, CWnd* tool, std::u16string_view name, UINT id,
                           LANGID language, int width) {
  const std::u16string text = GetLocalizedString(name, id, language);
  AddTip(tip, tool, u"<middle><center><span>" + text + u"</span></center></middle>", width);
  return 1;
}

int SetToolTipTitledText(UXStyle::CUXToolTip& tip, CWnd* tool, std::u16string_view textName, UINT textId,
                         std::u16string_view titleName, UINT titleId, LANGID language, int width,
                         const std::u16string& third) {
  const std::u16string title = GetLocalizedString(titleName, titleId, language);
  const std::u16string text = GetLocalizedString(textName, textId, language);
  AddTip(tip, tool,
         u"<left><h2>" + title + u"</h2><br><hr color=black></left><br>" + text + u"</span><br>" + third + u"</span>",
         width);
  return 1;
}

BOOL FileExistsInProgramFolder(const std::u16string& given) {
  const std::u16string folder = GetModuleDirectory();
  if (given.empty() || folder.empty()) return FALSE;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(Narrow(folder + Slashes(given)), ec).lexically_normal();
  if (ec) return FALSE;
  const auto type = std::filesystem::status(full, ec).type();
  return type == std::filesystem::file_type::regular || type == std::filesystem::file_type::directory;
}

void PlaceOverPage(HWND dialog, HWND page) {
  if (!dialog || !page) return;
  // A top-level window: the page's client area in screen coordinates.
  RECT r{};
  ::GetClientRect(page, &r);
  POINT at{r.left, r.top};
  ::ClientToScreen(page, &at);
  RECT own{};
  ::GetWindowRect(dialog, &own);
  const int w = r.right - r.left;
  if (own.left == at.x && own.top == at.y + 150 && own.right - own.left == w && own.bottom - own.top == 300) return;
  ::MoveWindow(dialog, at.x, at.y + 150, w, 300, TRUE);
}
