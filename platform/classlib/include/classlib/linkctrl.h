#pragma once
#include "classlib/wnd.h"

// The system's link control ("SysLink").
class CLinkCtrl : public CWnd {};
