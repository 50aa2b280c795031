#pragma once
// The windows behind the record lists' print and import operations: the
// report window of the list's report group and the import window.

// Installs them (once, at start-up).
void InstallListGlueWindows();
