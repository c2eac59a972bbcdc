// Shared pieces of the program's windows: the dialog font, the path of the
// running program and the program icon.
#pragma once

#include <string>

#include <wx/font.h>
#include <wx/image.h>

// "MS UI Gothic" and "ＭＳ Ｐゴシック" 9 pt of the dialog templates map to the
// metric-compatible "IPAPGothic" 9 pt (package fonts-ipafont-gothic). Without
// it the toolkit falls back to its default font.
wxFont GetDialogFont();

// The path of the running executable ("" when the platform does not say).
std::string GetModulePath();

// The program icon (embedded res/pondglass.png, 48 x 48) at nSize x nSize
// pixels; an invalid image when it cannot be decoded.
wxImage LoadIconImage(int nSize);
