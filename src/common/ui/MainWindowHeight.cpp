/*
 * Keeps one unowned pointer, null until a window installs itself.
 */
#include "common/ui/MainWindowHeight.h"

namespace {
IMainWindowHeight* g_window = nullptr;
}

void InstallMainWindowHeight(IMainWindowHeight* window) { g_window = window; }

IMainWindowHeight* MainWindowHeight() { return g_window; }
