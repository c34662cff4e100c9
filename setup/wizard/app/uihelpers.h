// What every page shares: the localized message box, opening a document or
// folder for the user, starting a program shipped on the medium elevated,
// unique printer and share names, the installed printers, the local shares,
// the first network adapter's addresses, the ANSI conversion and the two
// tooltip texts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "classlib/wnd.h"
#include "platform/winnls.h"
#include "uxtooltip.h"

// Where the helpers' log lines go until the application's log takes them
// (each line is given without its time stamp); null drops them.
using HelperLogWriter = void (*)(const std::u16string& line);
void SetHelperLogWriter(HelperLogWriter writer);

int ShowLocalizedMessageBox(LANGID language, HWND owner, std::u16string_view messageName, UINT messageId,
                            std::u16string_view titleName, UINT titleId, int type, int coverOwner,
                            int messageHeight);

// A document, program or folder, absolute or relative to the program's folder.
void OpenFolderInExplorer(const std::u16string& path);
// A program or folder below the program's folder, started as the administrator.
void ExecuteAsAdministrator(const std::u16string& path, const std::u16string& parameters);
// Whether a file or folder of that path lies below the program's folder.
BOOL FileExistsInProgramFolder(const std::u16string& path);

int MakeUniqueName(const std::vector<std::u16string>& names, const std::u16string& name, std::u16string* proposal,
                   const std::u16string& word, BOOL propose);
int MakeUniqueShareName(const std::vector<std::u16string>& names, const std::u16string& name,
                        std::u16string* proposal, const std::u16string& word, BOOL propose);

// Each installed printer's name, then its share name (empty when none).
void GetPrinterAndShareNames(std::vector<std::u16string>& out);
// The local computer's shares are its shared printers' share names.
int IsLocalShareName(const std::u16string& name);
int ShareNameExists(const std::u16string& name);

// The first wired or wireless adapter's first IPv4 address, its mask and its
// gateway; mask and gateway "0.0.0.0" when none.
void GetAdapterAddresses(std::u16string* address, std::u16string* mask, std::u16string* gateway);

int ConvertToAnsi(std::u16string_view text, std::string* out);

int SetToolTipCenteredText(UXStyle::CUXToolTip& tip, CWnd* tool, std::u16string_view name, UINT id,
                           LANGID language, int width);
int SetToolTipTitledText(UXStyle::CUXToolTip& tip, CWnd* tool, std::u16string_view textName, UINT textId,
                         std::u16string_view titleName, UINT titleId, LANGID language, int width,
                         const std::u16string& third);

// A control moved to page coordinates (the pages lay out their controls in code).
inline void Place(HWND control, int x, int y, int w, int h) { ::MoveWindow(control, x, y, w, h, TRUE); }
inline void Place(CWnd& control, int x, int y, int w, int h) { ::MoveWindow(control.m_hWnd, x, y, w, h, TRUE); }

// A page's top-level entry dialog over the page: the page's width, 300 high,
// 150 below its top; nothing is moved when it is there already.
void PlaceOverPage(HWND dialog, HWND page);
