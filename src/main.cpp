#include <cstdio>
#include <cstdlib>

#include "config/embedded.h"
#include "screens/app/app.h"

int main(int argc, char** argv) {
  int rc = screens::RunApplication(argc, argv, config::BuiltinFS());
  // Background tasks still running (an update check, a route lookup) are abandoned, not awaited.
  std::fflush(nullptr);
  std::_Exit(rc);
}
