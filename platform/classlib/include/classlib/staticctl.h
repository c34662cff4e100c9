/*
 * Gives static controls a type of their own, with all behaviour inherited from CWnd.
 */
#pragma once
#include "classlib/wnd.h"

class CStatic : public CWnd {};
