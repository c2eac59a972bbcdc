// Entry point of the desktop program.
#include "ui/MainApp.h"

wxIMPLEMENT_APP(CMainApp);
