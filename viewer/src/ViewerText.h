// The preview's texts: resource strings of the program, filled in order
// ("%d" and "%s" take the next argument), UTF-8 to UTF-16 for paths, and
// the dialogs' number fields with their range message.
#pragma once
#include <initializer_list>
#include <string>

#include "platform/winuser.h"

namespace viewer {

std::u16string LoadText(UINT id);
std::u16string Fill(std::u16string format, std::initializer_list<std::u16string> args);
std::u16string Wide(const std::string& utf8);
std::string Narrow(const std::u16string& text);
std::u16string Number(long long n);
// Reads a dialog field as a whole number from 1 to maximum into *value;
// anything else says the range (string 59148), puts the focus back in the
// field and answers false, so the dialog stays open.
bool ReadNumberInRange(HWND dialog, int field, int maximum, int* value);

}  // namespace viewer
