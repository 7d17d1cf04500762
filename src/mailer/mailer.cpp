/*
 * Opens a prepared e-mail in the user's default mail client and shows saved files in the file
 * manager. Compose takes the default handler's identifier, maps it to a ClientKind and then either
 * runs an AppleScript through osascript or starts the Thunderbird binary detached with one
 * "-compose" argument. The scripts read recipient, subject, body and attachments by position, so
 * osascriptArgs must keep that order. Reveal picks Finder or xdg-open at compile time; all process
 * work goes through runAndWait and startDetached.
 */
#include "mailer/mailer.h"

#include <cstdlib>
#include <sys/stat.h>

#include "core/utf8.h"
#include "mailer/process.h"

namespace mailer {
namespace {

// The same six characters isspace accepts in the C locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Trims both ends and lowercases ASCII only; other bytes pass unchanged, so " Com.Apple.Mail\n"
// becomes "com.apple.mail".
std::string trimLower(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  std::string out = s.substr(b, e - b);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool fileStatusReadable(const std::string& path) {
  struct stat st {};
  // True whenever stat succeeds, so a directory such as an app bundle counts as present.
  return stat(path.c_str(), &st) == 0;
}

// "<program>: <cause>: <output>", keeping the cause testable.
core::Error runFailure(const char* program, const core::Error& cause, const std::string& output) {
  return core::Error::Wrap(std::string(program) + ": %w: " + output, cause);
}

}  // namespace

// Item 1 is the recipient, 2 the subject, 3 the body and 4 onward the attachment paths, the order
// osascriptArgs builds.
const char* const kMailScript = R"(on run argv
	tell application "Mail"
		set newMessage to make new outgoing message with properties {subject:(item 2 of argv), content:(item 3 of argv), visible:true}
		tell newMessage
			make new to recipient at end of to recipients with properties {address:(item 1 of argv)}
			repeat with i from 4 to (count of argv)
				tell content to make new attachment with properties {file name:(POSIX file (item i of argv))} at after the last paragraph
			end repeat
		end tell
		activate
	end tell
end run)";

const char* const kOutlookScript = R"(on run argv
	tell application "Microsoft Outlook"
		set newMessage to make new outgoing message with properties {subject:(item 2 of argv), plain text content:(item 3 of argv)}
		make new recipient at newMessage with properties {email address:{address:(item 1 of argv)}}
		repeat with i from 4 to (count of argv)
			make new attachment at newMessage with properties {file:(POSIX file (item i of argv))}
		end repeat
		open newMessage
		activate
	end tell
end run)";

// An empty identifier maps to ClientKind::None, so with no handler found Compose fails with
// kErrNoMailClient.
core::Status Compose(const Message& m) { return composeForBundleID(defaultMailtoBundleID(), m); }

core::Status composeForBundleID(const std::string& bundleID, const Message& m) {
  switch (clientForBundleID(bundleID)) {
    case ClientKind::Mail:
      return runOsascript(kMailScript, m.To, m.Subject, m.Body, m.Attachments);
    case ClientKind::Outlook:
      return runOsascript(kOutlookScript, m.To, m.Subject, m.Body, m.Attachments);
    case ClientKind::Thunderbird:
      return composeThunderbird(m.To, m.Subject, m.Body, m.Attachments);
    case ClientKind::None:
      break;
  }
  return core::Error(kErrNoMailClient);
}

std::string defaultMailtoBundleID() {
  // The native answer wins whenever it is non-null, even if it names an unsupported client; the
  // Mail.app check runs only when the system reports no handler.
  if (char* native = defaultMailtoHandler()) {
    std::string id(native);
    std::free(native);
    return id;
  }
  if (fileStatusReadable("/System/Applications/Mail.app")) return "com.apple.mail";
  return {};
}

ClientKind clientForBundleID(const std::string& bundleID) {
  // Comparing the trimmed, lowercased id makes " Com.Microsoft.Outlook " match.
  std::string id = trimLower(bundleID);
  if (id == "com.apple.mail") return ClientKind::Mail;
  if (id == "com.microsoft.outlook") return ClientKind::Outlook;
  if (id == "org.mozilla.thunderbird" || id == "net.thunderbird.thunderbird") return ClientKind::Thunderbird;
  return ClientKind::None;
}

std::string bundleIDForDesktopEntry(const std::string& entry) {
  std::string e = trimLower(entry);
  if (e == "thunderbird.desktop" || e == "org.mozilla.thunderbird.desktop" ||
      e == "mozilla-thunderbird.desktop" || e == "net.thunderbird.thunderbird.desktop" ||
      e == "thunderbird_thunderbird.desktop")
    return "org.mozilla.thunderbird";
  // Unknown entries come back exactly as given, not trimmed or lowercased.
  return entry;
}

std::vector<std::string> osascriptArgs(const std::string& script, const std::string& to,
                                       const std::string& subject, const std::string& body,
                                       const std::vector<std::string>& attachments) {
  // "-e" passes the script text inline; every argument after the options reaches the script as
  // argv.
  std::vector<std::string> args{"-e", script};
  // osascript reads options until its first plain argument; a recipient that starts with "-"
  // would be taken for one, so the options are closed explicitly then.
  if (!to.empty() && to[0] == '-') args.push_back("--");
  args.push_back(to);
  args.push_back(subject);
  args.push_back(body);
  // Attachments follow the body, so they become script items 4 and up.
  args.insert(args.end(), attachments.begin(), attachments.end());
  return args;
}

core::Status runOsascript(const std::string& script, const std::string& to, const std::string& subject,
                          const std::string& body, const std::vector<std::string>& attachments) {
  std::string output;
  // The output holds the program's merged stdout and stderr and ends up in the error text.
  if (auto err = runAndWait("osascript", osascriptArgs(script, to, subject, body, attachments), output))
    return runFailure("osascript", *err, output);
  return std::nullopt;
}

std::vector<std::string> thunderbirdCandidates() {
  std::vector<std::string> c{"/Applications/Thunderbird.app/Contents/MacOS/thunderbird"};
  if (const char* home = std::getenv("HOME"); home && *home) {
    std::string h(home);
    // h is not empty here because home was checked non-empty.
    if (h.back() != '/') h += '/';
    c.push_back(h + "Applications/Thunderbird.app/Contents/MacOS/thunderbird");
  }
#if !defined(__APPLE__)
  // Elsewhere Thunderbird is an ordinary program on the command search path.
  if (std::string onPath = lookPath("thunderbird"); !onPath.empty()) c.push_back(onPath);
#endif
  return c;
}

core::Status composeThunderbird(const std::string& to, const std::string& subject, const std::string& body,
                                const std::vector<std::string>& attachments) {
  // The first candidate that exists is started; if starting it fails the error is returned without
  // trying later candidates.
  for (const auto& candidate : thunderbirdCandidates()) {
    if (!fileStatusReadable(candidate)) continue;
    // Started detached, so Compose returns without waiting for the mail program to exit.
    if (auto err = startDetached(candidate, {"-compose", thunderbirdComposeArg(to, subject, body, attachments)}))
      return core::Error::Wrap("thunderbird: %w", *err);
    return std::nullopt;
  }
  return core::Error(kErrThunderbirdNotFound);
}

// Swaps each "'" for U+2019 so the text cannot end its quoted value early.
std::string thunderbirdValue(const std::string& text) { return core::ReplaceAll(text, "'", "\u2019"); }

std::string thunderbirdAttachmentRef(const std::string& path) {
  // Thunderbird ends the value at "'" and splits the list at ","; in a file URL whose path keeps
  // only unreserved characters and "/" neither can occur, and Thunderbird decodes the rest.
  std::string url = "file://";
  std::string_view rest = path;
  std::string windows;
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 2 && path[1] == ':' && isLetter(path[0])) {  // drive letter: "file:///C:/..."
    url += "/" + path.substr(0, 2);
    windows = core::ReplaceAll(path.substr(2), "\\", "/");
    // rest now views windows, which is declared outside this block so the view stays valid through
    // the loop.
    rest = windows;
  }
  static const char kHex[] = "0123456789ABCDEF";
  // Bytes are read as unsigned char so values of 0x80 and up index kHex correctly; "ü" in UTF-8
  // becomes "%C3%BC".
  for (unsigned char c : rest) {
    const bool keep = isLetter(static_cast<char>(c)) || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                      c == '_' || c == '~' || c == '/';
    if (keep) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      // High nibble first, then low: "'" (0x27) becomes "%27" and "," (0x2C) becomes "%2C".
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

std::string thunderbirdComposeArg(const std::string& to, const std::string& subject, const std::string& body,
                                  const std::vector<std::string>& attachments) {
  std::string arg = "to='" + thunderbirdValue(to) + "',subject='" + thunderbirdValue(subject) + "',body='" +
                    thunderbirdValue(body) + "'";
  if (!attachments.empty()) {
    std::string joined;
    for (std::size_t i = 0; i < attachments.size(); ++i) {
      // References never contain ",", since thunderbirdAttachmentRef percent-encodes it, so
      // splitting at commas recovers each file.
      if (i) joined += ',';
      joined += thunderbirdAttachmentRef(attachments[i]);
    }
    arg += ",attachment='" + joined + "'";
  }
  // An identity that composes HTML would read the body as markup ("<b>", "&amp;" vanish).
  arg += ",format='text'";
  return arg;
}

core::Status Reveal(const std::string& path) {
#if defined(__APPLE__)
  // The tool is fixed at compile time; revealWith lets either one be chosen directly.
  return revealWith(RevealTool::Finder, path);
#else
  return revealWith(RevealTool::XdgOpen, path);
#endif
}

core::Status revealWith(RevealTool tool, const std::string& path) {
  // A relative target could be read as an option ("-x") or, by xdg-open and open, as a URL
  // ("http://..."); "./" keeps it the same file.
  auto guarded = [](std::string p) { return (p.empty() || p[0] == '/' || p == ".") ? p : "./" + p; };
  std::string output;
  if (tool == RevealTool::Finder) {
    if (auto err = runAndWait("open", {"-R", guarded(path)}, output)) return runFailure("open", *err, output);
    return std::nullopt;
  }
  // xdg-open cannot select a file, so the folder holding it is opened.
  std::string folder;
  // "r.pdf" opens ".", "/r.pdf" opens "/", and "out/r.pdf" opens "out", guarded to "./out".
  if (auto slash = path.find_last_of('/'); slash == std::string::npos)
    folder = ".";
  else
    folder = slash == 0 ? "/" : path.substr(0, slash);
  if (auto err = runAndWait("xdg-open", {guarded(folder)}, output)) return runFailure("xdg-open", *err, output);
  return std::nullopt;
}

}  // namespace mailer
