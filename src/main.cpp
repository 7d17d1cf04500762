#include "config/embedded.h"
#include "screens/app/app.h"

int main(int argc, char** argv) { return screens::RunApplication(argc, argv, config::BuiltinFS()); }
