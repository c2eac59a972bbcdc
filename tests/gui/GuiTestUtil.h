// Helpers of the GUI tests: running the event loop for a while or until a
// condition holds, finding top-level windows, sending control events.
#pragma once

#include <functional>
#include <string>

#include <wx/window.h>

class wxDialog;

// Runs the event loop (timers, posted calls, paints) for nMs milliseconds.
void RunLoopFor(int nMs);
// Runs the event loop until pred() holds or nTimeoutMs pass; the result of pred.
bool RunLoopUntil(const std::function<bool()>& pred, int nTimeoutMs);

// The shown top-level dialog with that id, or null.
wxDialog* FindShownDialog(int nId);

// The events a user's action would raise on a control.
void ClickButton(wxWindow* pParent, int nId);
void SelectChoice(wxWindow* pParent, int nId, int nIndex);
// Replaces the text like typing does: raises the change event.
void TypeText(wxWindow* pParent, int nId, const std::string& strUtf8);
std::string GetText(wxWindow* pParent, int nId);

// Folder of the test executable (where its Config.ini and Output live).
std::string TestModuleDir();
std::string ReadFileText(const std::string& strPath);
void RemoveTree(const std::string& strPath);

// A real left click (X test extension) at a screen point; waits for the
// events to arrive.
void SimulateClick(const wxPoint& ptScreen);
