// Default "mailto" handler from LaunchServices. Compiled on Apple only.
#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/CoreServices.h>
#include <cstdlib>

#include "mailer/mailer.h"

// Copies the system's default mailto handler into a malloc'd UTF-8 buffer for the caller to free;
// the copied CFString is released on every path.
extern "C" char* defaultMailtoHandler(void) {
  CFStringRef handler = LSCopyDefaultHandlerForURLScheme(CFSTR("mailto"));
  if (!handler) return nullptr;
  // The maximum UTF-8 size of the string's length plus one byte for the terminating zero.
  CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(handler), kCFStringEncodingUTF8) + 1;
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  if (!buffer || !CFStringGetCString(handler, buffer, size, kCFStringEncodingUTF8)) {
    std::free(buffer);
    CFRelease(handler);
    return nullptr;
  }
  CFRelease(handler);
  return buffer;
}
