// Default "mailto" handler on freedesktop systems: the desktop entry that xdg-mime reports,
// mapped to the bundle identifier of the same client. macOS has its own in apple/.
#if !defined(__APPLE__)
#include <cstdlib>
#include <cstring>

#include "mailer/mailer.h"
#include "mailer/process.h"

extern "C" char* defaultMailtoHandler(void) {
  std::string output;
  if (mailer::runAndWait("xdg-mime", {"query", "default", "x-scheme-handler/mailto"}, output)) return nullptr;
  // The entry is the first line; anything after it is not ours to read.
  std::string entry = output.substr(0, output.find('\n'));
  while (!entry.empty() && (entry.back() == '\r' || entry.back() == ' ' || entry.back() == '\t')) entry.pop_back();
  while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.erase(0, 1);
  if (entry.empty()) return nullptr;
  std::string id = mailer::bundleIDForDesktopEntry(entry);
  char* out = static_cast<char*>(std::malloc(id.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, id.c_str(), id.size() + 1);
  return out;
}
#endif
