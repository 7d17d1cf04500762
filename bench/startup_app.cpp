// The real start-up (embedded tables, theme, profile, main screen, menus) with the update check
// replaced by the shown marker, so the benchmark never reaches the network.
#include <QApplication>

#include "config/embedded.h"
#include "screens/app/app.h"
#include "shown_marker.h"
#include "screens/widgets/uithread.h"

int main(int argc, char** argv) {
  auto hooks = screens::DefaultShellHooks();
  // Called from a background task just before the window is shown; the queued call runs once the
  // event loop has started with the window on screen.
  hooks.checkForUpdates = [](QWidget*) { screens::runOnUIThread([] { markShownAndQuit(); }); };
  hooks.checkForUpdatesManual = [](QWidget*) {};
  return screens::RunApplication(argc, argv, config::BuiltinFS(), hooks);
}
