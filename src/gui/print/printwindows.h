#pragma once

// Installs the desktop's printing windows (the system printer, the progress
// window, the preview, notices through the message service) for every print
// control made afterwards. Idempotent; the desktop program calls it at start.
void InstallPrintWindows();
