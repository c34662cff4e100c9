// The skin's edit box. Only what the dialog's letter filter asks of it is
// here: that it is one (the drawing and clear button come with the edit
// controls of the skin).
#pragma once
#include "classlib/edit.h"

namespace UXStyle {

class CUXEditBox : public CEdit {};

}  // namespace UXStyle
