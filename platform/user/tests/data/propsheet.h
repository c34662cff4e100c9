/* Ids of two dialog pages and, in a separate range, their controls. */
#define IDD_PAGE_GENERAL 200
#define IDD_PAGE_PAPER   201
#define IDC_OWNER        2001
#define IDC_DUPLEX       2002
#define IDC_COPIES       2003
