#pragma once
#include "config/embedded.h"

namespace screens {
// The program: start-up, main window, menus, event loop. Returns the process exit code.
int RunApplication(int argc, char** argv, const config::EmbeddedFS& files);
}  // namespace screens
