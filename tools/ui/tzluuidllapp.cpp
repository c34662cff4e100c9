#include "tzluuidllapp.h"

CTzLuUI_DllApp theApp;
