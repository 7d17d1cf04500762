#pragma once
// Hands a prepared e-mail with attachments to the user's default mail program (Apple Mail,
// Microsoft Outlook or Thunderbird) and shows saved files in the file manager.
#include <string>
#include <vector>

#include "core/error.h"

// Identifier of the system's default "mailto" handler as a newly allocated, zero-terminated
// UTF-8 text, or null. The caller releases it with free(). Native per platform.
extern "C" char* defaultMailtoHandler(void);

namespace mailer {

struct Message {
  std::string To;  // may be empty
  std::string Subject;
  std::string Body;  // plain text, "\n" line breaks
  std::vector<std::string> Attachments;  // full paths, in order
};

enum class ClientKind { None = 0, Mail = 1, Outlook = 2, Thunderbird = 3 };

// Prepares the e-mail in the default mail client. No error means the script ran or the client
// was started.
core::Status Compose(const Message& m);
// Compose for a given handler identifier (what Compose does after asking the system).
core::Status composeForBundleID(const std::string& bundleID, const Message& m);

// Shows the file in the file manager: selected in a Finder window on macOS, its folder opened
// with xdg-open elsewhere.
core::Status Reveal(const std::string& path);
enum class RevealTool { Finder, XdgOpen };
core::Status revealWith(RevealTool tool, const std::string& path);

// Bundle identifier of the default "mailto" handler, or empty.
std::string defaultMailtoBundleID();
ClientKind clientForBundleID(const std::string& bundleID);

// Maps a freedesktop desktop entry (as xdg-mime reports it) to the bundle identifier of the same
// client, so one client table serves every platform; unknown entries come back unchanged.
std::string bundleIDForDesktopEntry(const std::string& entry);

extern const char* const kMailScript;
extern const char* const kOutlookScript;

core::Status runOsascript(const std::string& script, const std::string& to, const std::string& subject,
                          const std::string& body, const std::vector<std::string>& attachments);
std::vector<std::string> osascriptArgs(const std::string& script, const std::string& to,
                                       const std::string& subject, const std::string& body,
                                       const std::vector<std::string>& attachments);

core::Status composeThunderbird(const std::string& to, const std::string& subject, const std::string& body,
                                const std::vector<std::string>& attachments);
// Places where Thunderbird is looked for, in order (existing or not; PATH hits only when found).
std::vector<std::string> thunderbirdCandidates();
// "-compose" text: to, subject, body, the files when there are any, and a plain-text draft last
// (format='text').
std::string thunderbirdComposeArg(const std::string& to, const std::string& subject, const std::string& body,
                                  const std::vector<std::string>& attachments);
std::string thunderbirdValue(const std::string& text);
// The path as a file URL, percent-encoded but for unreserved characters and "/":
// "/tmp/O'Brien, Schule.pdf" → "file:///tmp/O%27Brien%2C%20Schule.pdf"; "C:\R.pdf" → "file:///C:/R.pdf".
std::string thunderbirdAttachmentRef(const std::string& path);

inline constexpr const char* kErrNoMailClient = "kein unterstütztes E-Mail-Programm als mailto-Handler gefunden";
inline constexpr const char* kErrThunderbirdNotFound = "Thunderbird wurde nicht gefunden";

}  // namespace mailer
