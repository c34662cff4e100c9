/*
 * Offers the drivers that the found printers' models support, as check boxes, and passes the
 * user's choice to the installation. InitControls works out the available mask and the
 * preselection, and LayoutControls then places the offered boxes, hides the rest and may take the
 * scanner away again, so the two must run in that order. The choice lives in m_dwSelectedDrivers,
 * one bit per row of kDriverBoxes, and UpdateInstallButton derives the button's text and the
 * direct-install flag from it. OnBnClickedInstall stores the mask in theApp and picks the next
 * page from the flow and that flag.
 */
#include "selectprinterdriversdlg.h"

#include <algorithm>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "common/pagecodes.h"
#include "config/inifile.h"
#include "config/inivalues.h"

// The order matters twice: m_boxes and m_info use the same index, and LayoutControls stacks the
// rows from top to bottom in this order. The scanner must stay last, because loops over the
// printer drivers stop at kScannerIndex and it has no information button, hence the 0.
const std::array<DriverBox, 14> kDriverBoxes = {{
    {1844, 0x0800, u"IDS_CHECK_VPDL", 1846, 1911},
    {1869, 0x2000, u"IDS_CHECK_TIFF", 1868, 1913},
    {1861, 0x0100, u"IDS_CHECK_HB", 1845, 1912},
    {1863, 0x0040, u"IDS_CHECK_ART_EX", 1794, 1907},
    {1888, 0x8000, u"IDS_CHECK_DFAX", 1889, 1918},
    {1225, 0x0001, u"IDS_CHECK_PCL", 1756, 1906},
    {1812, 0x0004, u"IDS_CHECK_DFAX", 1757, 1908},
    {1045, 0x0002, u"IDS_CHECK_PS", 529, 1909},
    {1848, 0x1000, u"IDS_CHECK_PS_H3", 1847, 1914},
    {1822, 0x0400, u"IDS_CHECK_PS_H2", 1823, 1916},
    {1820, 0x0200, u"IDS_CHECK_PS_J2", 1821, 1915},
    {1886, 0x4000, u"IDS_CHECK_PS_J5", 1887, 1917},
    {1228, 0x0010, u"IDS_CHECK_V4", 1758, 1910},
    {1229, 0x0008, u"IDS_CHECK_SCANNER", 1759, 0},
}};

namespace {

// Must equal the position of the 0x0008 row in kDriverBoxes; it is also the number of printer
// drivers before it.
constexpr int kScannerIndex = 13;
constexpr int kBackId = 1011, kInstallId = 1023, kTitleId = 1231, kNoticeId = 1232, kTitleSwId = 1881,
              kNoticeSwId = 1883, kPrinterDriversId = 1233, kScanDriversId = 1235, kScanDisabledId = 1870,
              kSoftwareId = 1877, kStockwatchId = 1878, kLineScanId = 1242, kLinePrinterId = 1243,
              kLineSoftwareId = 1876;

// A substring test: the setting "AB-12" matches the model "AB-12" and also "AB-1200". Several
// settings can therefore match one target, and the callers' loops decide which one counts.
bool Matches(const std::u16string& setting, const WIZARD_TARGET& target) {
  return std::u16string(target.szModel).find(setting) != std::u16string::npos;
}


// Disabling matters for controls that take the focus, since a hidden but enabled one could still
// be chosen by its access key.
void Hide(HWND control, BOOL disable) {
  ::ShowWindow(control, SW_HIDE);
  if (disable) ::EnableWindow(control, FALSE);
}

}  // namespace

CSelectPrinterDriversDlg::CSelectPrinterDriversDlg() : CWizardPage(kDriversTemplate) {}

void CSelectPrinterDriversDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kBackId, m_btnBack);
  DDX_Control(dx, kInstallId, m_btnInstall);
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kNoticeId, m_notice);
  DDX_Control(dx, kTitleSwId, m_titleSoftware);
  DDX_Control(dx, kNoticeSwId, m_noticeSoftware);
  DDX_Control(dx, kPrinterDriversId, m_printerDrivers);
  DDX_Control(dx, kScanDriversId, m_scanDrivers);
  DDX_Control(dx, kScanDisabledId, m_scanDisabled);
  DDX_Control(dx, kSoftwareId, m_software);
  for (size_t i = 0; i < kDriverBoxes.size(); ++i) DDX_Control(dx, kDriverBoxes[i].id, m_boxes[i]);
  // Stops before the scanner, whose infoId is 0 and names no control.
  for (size_t i = 0; i < 13; ++i) DDX_Control(dx, kDriverBoxes[i].infoId, m_info[i]);
  DDX_Control(dx, kStockwatchId, m_checkStockwatch);
}

// The first entry in map order, or null without settings or models, so callers must test the
// result. The pointer refers into gINIFile and allows changes, which OnBnClickedStockwatch uses.
CModelSetting* CSelectPrinterDriversDlg::FirstModel() const {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

BOOL CSelectPrinterDriversDlg::StockwatchExists() const {
  const CModelSetting* model = FirstModel();
  if (!model) return FALSE;
  // An entry counts if it is for the page's language or has language 0, which fits every language.
  for (const LANG_VALUE& v : model->m_vecStockwatchQSPath)
    if (v.nLangID == GetPageLanguage() || v.nLangID == 0) return TRUE;
  return FALSE;
}

int CSelectPrinterDriversDlg::IndexOf(int id) const {
  for (size_t i = 0; i < kDriverBoxes.size(); ++i)
    if (kDriverBoxes[i].id == id) return static_cast<int>(i);
  return -1;
}

// Changes the box and its bit together, so what the user sees and what will be installed agree.
// The index is that of kDriverBoxes and is not checked.
void CSelectPrinterDriversDlg::Check(int index, BOOL on) {
  m_boxes[index].SetCheck(on ? 1 : 0);
  if (on) m_dwSelectedDrivers |= kDriverBoxes[static_cast<size_t>(index)].bit;
  else m_dwSelectedDrivers &= ~kDriverBoxes[static_cast<size_t>(index)].bit;
}

BOOL CSelectPrinterDriversDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // LayoutControls reads the available mask, the preselection and the tooltip control that
  // InitControls sets up.
  InitControls();
  LayoutControls();
  m_nFocusCtrlID = kInstallId;
  return TRUE;
}

// Sets the mask of drivers to offer. With exactly one found target it is the mask of the first
// matching model; otherwise it is the union over all install targets, so masks 0x0801 and 0x0009
// give 0x0809. Without settings it stays 0 and no printer driver is offered.
void CSelectPrinterDriversDlg::ComputeAvailableDrivers() {
  m_dwAvailableDrivers = 0;
  if (!gINIFile) return;
  if (theApp.m_vecFoundTargets.size() == 1) {
    for (const auto& [name, model] : gINIFile->m_mapModels)
      if (Matches(name, theApp.m_vecFoundTargets[0])) {
        m_dwAvailableDrivers = model.m_dwDriverMask;
        break;
      }
    return;
  }
  for (WIZARD_TARGET& t : theApp.m_vecInstallTargets)
    for (const auto& [name, model] : gINIFile->m_mapModels)
      if (Matches(name, t)) {
        m_dwAvailableDrivers |= model.m_dwDriverMask;
        // Kept per target: NotInstalledList and the filter in OnBnClickedInstall later need to
        // know which printer supports which driver.
        t.dwDriverMask = model.m_dwDriverMask;
      }
}

// The model must have the scanner bit and a connection that suits the install flow: 0 suits every
// flow, 1 suits flows 1 and 2, and 2 suits flow 3. The flow read here is m_flowInstall, not the
// m_flow used elsewhere on the page.
BOOL CSelectPrinterDriversDlg::ScannerTest(const CModelSetting& m) const {
  if (!(m.m_dwDriverMask & 8)) return FALSE;
  const int flow = theApp.m_flowInstall;
  return m.m_nScanConnection == 0 || ((flow == 1 || flow == 2) && m.m_nScanConnection == 1) ||
         (flow == 3 && m.m_nScanConnection == 2);
}

void CSelectPrinterDriversDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  m_btnInstall.SetTextFont(14, FALSE);
  m_btnInstall.SetColorScheme(1);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_title.SetFontSize(23, TRUE);
  m_titleSoftware.SetFontSize(23, TRUE);
  m_notice.SetFontSize(18, TRUE);
  m_noticeSoftware.SetFontSize(18, TRUE);
  m_printerDrivers.SetFontSize(17, TRUE);
  m_scanDrivers.SetFontSize(17, TRUE);
  m_software.SetFontSize(17, TRUE);
  for (UXStyle::CStdCheckBox& box : m_boxes) box.SetFontHeight(19);
  m_checkStockwatch.SetFontHeight(19);
  // Stay hidden until SetupNotInstalledTips finds a driver that some of the chosen printers lack.
  for (UXStyle::CUXButtonImage& info : m_info) info.ShowWindow(SW_HIDE);

  SetLocalizedDlgItemText(m_hWnd, kSoftwareId, u"IDS_STATIC_SOFTWARE", 1877, language);
  SetLocalizedDlgItemText(m_hWnd, kStockwatchId, u"IDS_CHECK_STOCKWATCH", 1879, language);
  SetLocalizedDlgItemText(m_hWnd, kTitleSwId, u"IDS_STATIC_TITLE_DRIVER_SW_NETWORK", 1882, language);
  SetLocalizedDlgItemText(m_hWnd, kNoticeSwId, u"IDS_STATIC_NOTICE_DRIVER_SW_NETWORK", 1884, language);
  // Must run before the captions and the preselection below, which both depend on the available
  // mask.
  ComputeAvailableDrivers();
  // Captions only for drivers on offer; LayoutControls hides the other boxes.
  for (size_t i = 0; i < kScannerIndex; ++i)
    if (m_dwAvailableDrivers & kDriverBoxes[i].bit)
      SetLocalizedDlgItemText(m_hWnd, kDriverBoxes[i].id, kDriverBoxes[i].name, kDriverBoxes[i].textId, language);
  // The heading mentions fax only when the 0x0004 driver is available.
  if (m_dwAvailableDrivers & 4)
    SetLocalizedDlgItemText(m_hWnd, kPrinterDriversId, u"IDS_STATIC_PRINTER_DRIVERS", 1761, language);
  else
    SetLocalizedDlgItemText(m_hWnd, kPrinterDriversId, u"IDS_STATIC_PRINTER_DRIVERS_NO_FAX", 1761, language);
  SetLocalizedDlgItemText(m_hWnd, 1229, u"IDS_CHECK_SCANNER", 1759, language);
  SetLocalizedDlgItemText(m_hWnd, kScanDriversId, u"IDS_STATIC_SCAN_DRIVERS", 1762, language);
  if (theApp.m_flow == 7) {
    SetLocalizedDlgItemText(m_hWnd, kTitleId, u"IDS_STATIC_TITLE_DRIVER_USB", 1231, language);
    SetLocalizedDlgItemText(m_hWnd, kNoticeId, u"IDS_STATIC_NOTICE_DRIVER_USB", 1760, language);
  } else {
    SetLocalizedDlgItemText(m_hWnd, kTitleId, u"IDS_STATIC_TITLE_DRIVER_NETWORK", 1780, language);
    SetLocalizedDlgItemText(m_hWnd, kNoticeId, u"IDS_STATIC_NOTICE_DRIVER_NETWORK", 1781, language);
  }
  SetLocalizedDlgItemText(m_hWnd, kScanDisabledId, u"IDS_DISABLE_CHECKBOX_SCAN_DRIVER", 1871, language);

  for (UXStyle::CUXButtonImage& info : m_info) info.SetBitmaps(2039, 0, 0, 0, 0);
  // Created here because LayoutControls, which runs next, may already attach texts to it.
  m_toolTip.Create(this, TRUE);
  m_toolTip.EnableParentNotify(TRUE);

  // The preselection: one page-description driver, HB and TIFF, the
  // scanner where it can be installed, the web package's PostScript.
  const DWORD available = m_dwAvailableDrivers;
  // Goes through Check, so the box and m_dwSelectedDrivers change together.
  auto preselect = [this](DWORD bit) {
    for (size_t i = 0; i < kDriverBoxes.size(); ++i)
      if (kDriverBoxes[i].bit == bit) Check(static_cast<int>(i), TRUE);
  };
  // The first available of 0x800, 0x1 and 0x40 wins and the others stay unchecked: a mask of
  // 0x0841 preselects only 0x800.
  if (available & 0x800) preselect(0x800);
  else if (available & 0x1) preselect(0x1);
  else if (available & 0x40) preselect(0x40);
  // These two do not compete with the choice above; each is preselected whenever it is available.
  if (available & 0x100) preselect(0x100);
  if (available & 0x2000) preselect(0x2000);
  BOOL scanner = FALSE;
  if (theApp.m_vecFoundTargets.size() == 1) {
    if (const CModelSetting* first = FirstModel()) scanner = ScannerTest(*first);
  } else if (gINIFile) {
    // One target whose model passes is enough to preselect the scanner.
    for (const WIZARD_TARGET& t : theApp.m_vecInstallTargets)
      for (const auto& [name, model] : gINIFile->m_mapModels)
        if (Matches(name, t) && ScannerTest(model)) scanner = TRUE;
  }
  if (scanner) preselect(8);
  if (theApp.m_bWebPack) {
    const std::u16string list = gINIFile ? gINIFile->m_strWebPackPDL : u"";
    // Only the first name of the comma-separated list counts; without a comma find returns npos
    // and substr takes the whole list. "PS_H3,PS_J5" gives "PS_H3" and so 0x1000, and a name not
    // compared here gives 0x200.
    const std::u16string first = list.substr(0, list.find(u','));
    const DWORD ps = first == u"PS_COLOR" ? 0x2 : first == u"PS_H2" ? 0x400 : first == u"PS_H3" ? 0x1000
                   : first == u"PS_J5" ? 0x4000 : 0x200;
    preselect(ps);
  }
  UpdateInstallButton();
}

// Must follow every change of m_dwSelectedDrivers, because OnBnClickedInstall trusts
// m_bDirectInstall.
void CSelectPrinterDriversDlg::UpdateInstallButton() {
  const int flow = theApp.m_flow;
  // In flows 5, 6 and 8 only the scanner driver alone installs at once: a selection of 0x8 shows
  // "install now", while 0x808 shows "next" because the printer names still have to be asked for.
  // Other flows count as direct.
  if (flow == 5 || flow == 6 || flow == 8) m_bDirectInstall = m_dwSelectedDrivers == 8;
  else m_bDirectInstall = TRUE;
  if (m_bDirectInstall) SetLocalizedDlgItemText(m_hWnd, kInstallId, u"IDS_BTN_INSTALL_NOW", 1660, GetPageLanguage());
  else SetLocalizedDlgItemText(m_hWnd, kInstallId, u"IDS_BTN_NEXT", 517, GetPageLanguage());
  m_btnInstall.Invalidate();
}

BOOL CSelectPrinterDriversDlg::ScannerAvailable() const {
  const int flow = theApp.m_flow;
  // In flows 5 and 6 the scanner bit alone is enough, without the connection test. The scanner
  // column then stays visible, and LayoutControls shows its box disabled with an explanation.
  auto judge = [flow, this](const CModelSetting& m) { return flow == 5 || flow == 6 ? (m.m_dwDriverMask & 8) != 0 : ScannerTest(m) != 0; };
  if (theApp.m_vecFoundTargets.size() == 1) {
    const CModelSetting* first = FirstModel();
    return first && judge(*first);
  }
  BOOL s = FALSE;
  if (gINIFile)
    for (const WIZARD_TARGET& t : theApp.m_vecInstallTargets)
      for (const auto& [name, model] : gINIFile->m_mapModels)
        if (Matches(name, t)) s = judge(model);
  return s;
}

void CSelectPrinterDriversDlg::LayoutControls() {
  const bool japanese = GetPageLanguage() == 1041;
  // Japanese captions get wider boxes: 250 instead of 170 for most printer drivers, 290 for the
  // fax ones.
  const int j = japanese ? 250 : 170, jw = japanese ? 290 : 170;
  auto item = [this](int id) { return ::GetDlgItem(m_hWnd, id); };
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_btnInstall.m_hWnd, 740, 480, 160, 40);
  Place(item(kPrinterDriversId), 120, 260, 330, 30);
  Place(item(kScanDriversId), 550, 260, 200, 30);
  Place(item(kTitleId), 119, 156, 800, 30);
  Place(item(kTitleSwId), 119, 156, 800, 30);
  // Two lines of the notice's 18 points, above the headings at 260.
  Place(item(kNoticeId), 120, 210, 600, 48);
  Place(item(kNoticeSwId), 120, 210, 600, 48);
  const BOOL stockwatch = StockwatchExists();
  // Without stockwatch software its check box, heading, line and title pair all go, and the plain
  // title and notice remain. Both title pairs have the same position, so only one may be visible.
  if (!stockwatch) {
    m_checkStockwatch.SetCheck(0);
    Hide(m_checkStockwatch.m_hWnd, TRUE);
    Hide(item(kSoftwareId), FALSE);
    Hide(item(kLineSoftwareId), FALSE);
    Hide(item(kTitleSwId), TRUE);
    Hide(item(kNoticeSwId), TRUE);
  } else {
    // The software pair replaces the plain title and notice.
    Hide(item(kTitleId), FALSE);
    Hide(item(kNoticeId), FALSE);
  }
  // Rows start at 320 and are 30 apart, and a driver not on offer takes no row, so the third one
  // offered stands at 380. SetupNotInstalledTips repeats this count for its buttons, so both must
  // change together.
  int y = 320;
  for (size_t i = 0; i < kScannerIndex; ++i) {
    const DriverBox& box = kDriverBoxes[i];
    if (!(m_dwAvailableDrivers & box.bit)) {
      Hide(m_boxes[i].m_hWnd, TRUE);
      continue;
    }
    const bool wide = box.bit == 0x100 || box.bit == 0x2000 || box.bit == 0x800 || box.bit == 0x40 || box.bit == 1 ||
                      box.bit == 0x10;
    const bool fax = box.bit == 0x8000 || box.bit == 4;
    Place(m_boxes[i].m_hWnd, 120, y, wide ? j : fax ? jw : 170, 20);
    y += 30;
  }
  Place(m_boxes[kScannerIndex].m_hWnd, 550, 320, 210, 20);
  Place(item(kLinePrinterId), 100, 295, 350, 2);
  Place(item(kLineScanId), 530, 295, 350, 2);
  const BOOL scanner = ScannerAvailable();
  // Only several printers can differ in their drivers. InitControls has already filled the
  // per-target masks this call compares.
  if (theApp.m_vecFoundTargets.size() > 1) SetupNotInstalledTips(m_dwAvailableDrivers);
  if (!scanner) {
    // InitControls may have preselected the scanner; a hidden box must not leave its bit in the
    // selection.
    m_dwSelectedDrivers &= ~8u;
    m_boxes[kScannerIndex].SetCheck(0);
    Hide(m_boxes[kScannerIndex].m_hWnd, TRUE);
    Hide(item(kScanDriversId), TRUE);
    Hide(item(kScanDisabledId), TRUE);
    // The software group moves up into the empty scanner column and reuses the scanner's line, so
    // its own line is hidden below.
    Place(item(kSoftwareId), 550, 260, 200, 30);
    Place(item(kLineScanId), 530, 295, 350, 2);
    Place(m_checkStockwatch.m_hWnd, 550, 320, 210, 20);
    Hide(item(kLineSoftwareId), FALSE);
    // With neither scanner nor software the right column is empty and its line goes too.
    if (!stockwatch) Hide(item(kLineScanId), TRUE);
  } else {
    // With the scanner column in use, the software group stands at the bottom left instead.
    Place(m_checkStockwatch.m_hWnd, 120, 510, 180, 30);
    Place(item(kSoftwareId), 120, 460, 350, 30);
    Place(item(kLineSoftwareId), 100, 490, 350, 2);
    bool sharedOrExisting = false;
    for (const WIZARD_TARGET& t : theApp.m_vecInstallTargetsPlain)
      if (t.szUncName[0] || t.szExistPortName[0]) sharedOrExisting = true;
    if (theApp.m_flow != 5 && theApp.m_flow != 6 && !sharedOrExisting) {
      Hide(item(kScanDisabledId), TRUE);
    } else {
      // The scanner driver cannot reach a shared printer or an existing port.
      ::EnableWindow(item(kScanDisabledId), TRUE);
      ::ShowWindow(item(kScanDisabledId), SW_SHOW);
      Place(item(kScanDisabledId), 550, 360, 400, 40);
      // The bit goes before the box is disabled, since the user can no longer clear it.
      m_dwSelectedDrivers &= ~8u;
      m_boxes[kScannerIndex].SetCheck(0);
      m_boxes[kScannerIndex].EnableWindow(FALSE);
      m_boxes[kScannerIndex].SetColor(0, 0xB6B6B6, FALSE);
      m_boxes[kScannerIndex].SetColor(1, 0xB6B6B6, TRUE);
    }
  }
  // The scanner bit may have been cleared since InitControls set the button. In flow 8 a selection
  // of 0x8 that becomes 0 changes it from "install now" to "next".
  UpdateInstallButton();
}

// The models that lack the driver, one per line, for the tooltip. A name already in the list is
// not repeated, so two printers of the same model give one line; an empty result means every
// target supports the driver.
std::u16string CSelectPrinterDriversDlg::NotInstalledList(DWORD bit) const {
  std::u16string list;
  for (const WIZARD_TARGET& t : theApp.m_vecInstallTargets) {
    const std::u16string model(t.szModel);
    if ((t.dwDriverMask & bit) || list.find(model) != std::u16string::npos) continue;
    if (!list.empty()) list += u"\n";
    list += model;
  }
  return list;
}

// Puts an information button beside each driver that at least one target lacks. With target masks
// 0x0801 and 0x0001, driver 0x0800 is on offer and its tooltip names the second model, while
// 0x0001 gets no button.
void CSelectPrinterDriversDlg::SetupNotInstalledTips(DWORD available) {
  static constexpr DWORD kOrder[] = {0x100, 0x2000, 0x800, 0x40, 0x8000, 0x1, 0x4, 0x2, 0x1000, 0x400, 0x200, 0x4000, 0x10};
  for (DWORD bit : kOrder) {
    if (!(available & bit)) continue;
    const std::u16string list = NotInstalledList(bit);
    if (list.empty()) continue;
    for (size_t i = 0; i < kScannerIndex; ++i) {
      if (kDriverBoxes[i].bit != bit) continue;
      m_info[i].EnableWindow(TRUE);
      m_info[i].ShowWindow(SW_SHOW);
      SetToolTipTitledText(m_toolTip, &m_info[i], u"IDS_NOT_INSTALLED_GUIDE", 1919, u"IDS_TITLE_TOOLTIP_MSG", 799,
                           GetPageLanguage(), 400, list);
    }
  }
  // The information buttons stand at the rows of their drivers.
  int y = 320;
  for (size_t i = 0; i < kScannerIndex; ++i) {
    if (!(available & kDriverBoxes[i].bit)) continue;
    // Its own style: the page itself is not shown yet.
    const bool shown = (::GetWindowLongPtrW(m_info[i].m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (::IsWindowEnabled(m_info[i].m_hWnd) && shown) Place(m_info[i].m_hWnd, 90, y, 23, 23);
    // Advances for every driver on offer, with or without a button, to stay level with the check
    // boxes.
    y += 30;
  }
}

void CSelectPrinterDriversDlg::OnDriverCheckChanged(int id) {
  const int index = IndexOf(id);
  if (index < 0) return;
  const DWORD bit = kDriverBoxes[static_cast<size_t>(index)].bit;
  // The box already holds its new state when this runs, so the bit is copied from it instead of
  // being toggled.
  if (m_boxes[index].GetCheck() == 1) m_dwSelectedDrivers |= bit;
  else m_dwSelectedDrivers &= ~bit;
  UpdateInstallButton();
}

void CSelectPrinterDriversDlg::OnBnClickedStockwatch() {
  // Recorded in the first model's settings as 1 or 0, and only on a click; m_dwSelectedDrivers has
  // no part in it, so the software alone does not count as a selected driver.
  if (CModelSetting* first = FirstModel())
    first->m_mapSoftwareChoice[GetSoftwareKeyName(kSoftwareStockwatch)] = m_checkStockwatch.GetCheck() == 1 ? 1 : 0;
}

void CSelectPrinterDriversDlg::OnBnClickedInstall() {
  theApp.DoWaitCursor(1);
  // With nothing selected the page stays open: the mask and the wait cursor are both undone before
  // returning.
  if (m_dwSelectedDrivers == 0) {
    ShowMask(TRUE);
    ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_ERR_SELECT_DRIVER", 1779, u"IDS_WARNING_TITLE", 805, 0, 0, 40);
    ShowMask(FALSE);
    theApp.DoWaitCursor(0);
    return;
  }
  if (theApp.m_vecFoundTargets.size() > 1) {
    auto& targets = theApp.m_vecInstallTargets;
    const DWORD chosen = m_dwSelectedDrivers;
    // Drops printers that support none of the chosen drivers. If only 0x8 is chosen, a target with
    // mask 0x0801 goes and one with 0x0809 stays. This needs the masks written by
    // ComputeAvailableDrivers.
    targets.erase(std::remove_if(targets.begin(), targets.end(),
                                 [chosen](const WIZARD_TARGET& t) { return (t.dwDriverMask & chosen) == 0; }),
                  targets.end());
  }
  theApp.m_bInstallScannerDriver = (m_dwSelectedDrivers & 8) ? 1 : 0;
  // The whole mask goes into element 0, so the container must already hold at least one element.
  theApp.m_vecDriverKinds[0] = m_dwSelectedDrivers;
  // Flows outside 5 to 8 (the printer-settings page's Back opens the page
  // in them) go on to the printer names rather than ending the wizard.
  const int flow = theApp.m_flow;
  if (flow < 5 || flow > 8) m_nNextDlg = PAGE_LOGICAL_PRINTER;
  else m_nNextDlg = flow == 7 || m_bDirectInstall ? PAGE_PROGRESS : PAGE_LOGICAL_PRINTER;
  SaveWindowPosition();
  CDialog::OnOK();
}

// Returns to the page that leads here in the current flow; the selection is not stored in theApp.
void CSelectPrinterDriversDlg::OnBnClickedBack() {
  theApp.DoWaitCursor(1);
  switch (theApp.m_flow) {
    case 5: m_nNextDlg = PAGE_ADD_PRINTER_EXP; break;
    case 6: m_nNextDlg = PAGE_ADD_PRINTER_EXP_MM; break;
    case 7: m_nNextDlg = PAGE_USB_INSTALL; break;
    default: m_nNextDlg = PAGE_PRINTER_DISCOVERY; break;  // the discovery page, also in flows it does not name
  }
  SaveWindowPosition();
  CDialog::OnOK();
}

BOOL CSelectPrinterDriversDlg::PreTranslateMessage(MSG* msg) {
  HWND focus = ::GetFocus();
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && focus) {
    const BOOL backwards = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Works out where Tab will land before the base moves the focus, so that OnWndMsg can restore
    // it after the window was inactive.
    if (HWND next = ::GetNextDlgTabItem(m_hWnd, focus, backwards)) m_nFocusCtrlID = ::GetDlgCtrlID(next);
  }
  if (msg->message == WM_LBUTTONDOWN) {
    // First the control that has the focus before the click, then, if a listed check box was
    // pressed, that box instead.
    if (focus) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
    static constexpr int kClickable[] = {1844, 1225, 1812, 1045, 1820, 1822, 1848, 1228, 1229, 1869, 1886, 1888};
    const int clicked = ::GetDlgCtrlID(msg->hwnd);
    if (msg->hwnd != m_hWnd && std::find(std::begin(kClickable), std::end(kClickable), clicked) != std::end(kClickable)) {
      m_nFocusCtrlID = clicked;
      ::SetFocus(msg->hwnd);
    }
  }
  // The tooltip control sees the mouse only through the messages relayed here, and it exists only
  // after InitControls created it.
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(msg);
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CSelectPrinterDriversDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND: {
      // Lets clicks (0) and accelerators (1) through; other notification codes go to the base.
      if (HIWORD(wParam) > 1) break;
      const int id = LOWORD(wParam);
      if (id == kInstallId) {
        OnBnClickedInstall();
      } else if (id == kBackId) {
        OnBnClickedBack();
      } else if (id == kStockwatchId) {
        OnBnClickedStockwatch();
      } else if (IndexOf(id) >= 0) {
        OnDriverCheckChanged(id);
      } else {
        break;
      }
      *result = 0;
      return TRUE;
    }
    case WM_SYSCOMMAND:
      // The low four bits of wParam are used by Windows itself and must be masked off before
      // comparing.
      if ((wParam & 0xFFF0) == 0xF020 /* SC_MINIMIZE */) {
        m_bSysMinimized = TRUE;
        *result = Default();
        return TRUE;
      }
      break;
    case WM_ACTIVATE: {
      // Calls CTemplateDlg directly, past CWizardPage's own handling, because the focus is
      // restored below.
      const BOOL handled = CTemplateDlg::OnWndMsg(message, wParam, lParam, result);
      const bool active = LOWORD(wParam) != WA_INACTIVE, iconic = HIWORD(wParam) != 0;
      if (!active) return handled;
      // Coming back from the minimized state: the remembered control gets the focus through
      // WM_NEXTDLGCTL, whose last argument of 1 says that wParam is a window handle. The flag is
      // then cleared, so later activations take the plain SetFocus branch.
      if (m_bMinimized && !iconic) {
        if (m_bSysMinimized) {
          if (HWND f = ::GetFocus()) m_nFocusCtrlID = ::GetDlgCtrlID(f);
        }
        if (HWND back = ::GetDlgItem(m_hWnd, m_nFocusCtrlID))
          ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(back), 1);
        m_bMinimized = 0;
      } else if (HWND back = ::GetDlgItem(m_hWnd, m_nFocusCtrlID)) {
        ::SetFocus(back);
      }
      return handled;
    }
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
