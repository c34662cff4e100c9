/* Plain numeric ids, so templates and code name one dialog's parts alike. */
#define IDD_NEWCTL      300
#define IDC_N_LIST      3001
#define IDC_N_TREE      3002
#define IDC_N_PROGRESS  3003
#define IDC_N_LINK      3004
#define IDB_N_CHECKS    3010
#define IDR_N_DATA      3011
