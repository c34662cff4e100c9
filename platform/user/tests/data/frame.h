// Ids of the test frame: a viewer-like window with a menu, accelerators, a
// toolbar, a status bar and a scrolling view.
#define IDR_FRAME 100
#define ID_FILE_OPEN 57601
#define ID_APP_EXIT 57665
#define ID_VIEW_TOOLBAR 32778
#define ID_VIEW_STATUS_BAR 32779
#define ID_PAGE_NEXT 32781
#define ID_PAGE_PREV 32782
#define ID_ZOOM_IN 32783
#define ID_ZOOM_OUT 32784
#define AFX_IDS_IDLEMESSAGE 57345
#define ID_PAGE_FIRST 32785
#define ID_PAGE_LAST 32786
#define ID_ZOOM_FIT 32787
#define ID_FILE_PRINT 57607
#define ID_ZOOM_COMBO 32790
#define IDW_TOOLBAR 59392
#define IDW_STATUS_BAR 59393
#define AFX_IDW_PANE_FIRST 59648
