// The common dialogs' templates, with Windows' numbers.
#define IDD_PRINTDLG    1538
#define IDC_PD_PRINTER  1139
#define IDC_PD_PROPS    1025
#define IDC_PD_COPIES   1154
#define IDC_PD_STATUS   1093
