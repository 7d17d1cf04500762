#pragma once
// Asks the maker's download portal for the update manifest and announces a newer version.
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/error.h"

namespace screens {

// The automatic check: silent unless a newer version exists. Blocks up to 3 seconds when
// called from a background task; from the UI thread it starts its own task and returns.
void checkForUpdates(QWidget* mainWindow);

// The menu's check: starts a background task and returns at once; always answers.
void CheckForUpdatesManual(QWidget* mainWindow);

// --- the pieces, exposed for tests ---

struct downloadInfo {
  std::string URL;     // "url"
  std::string SHA256;  // "sha256" (read, not checked)
};

struct remoteVersion {
  std::string Version;                            // "version"
  std::map<std::string, downloadInfo> Downloads;  // "downloads", by platform key
  std::string Changelog;                          // "changelog"
  std::int64_t versionNumber = 0;                 // parseVersionTag(Version)
};

// "v1.2.3" -> 1002003; fewer than three parts or an unreadable one gives 0.
std::int64_t parseVersionTag(const std::string& tag);

// The manifest, with a 3-second limit for the whole request.
core::Result<remoteVersion> fetchRemoteVersion();

// The manual check itself (blocking); hands its dialog to the UI thread.
void checkForUpdatesManual(QWidget* mainWindow);

// The "url" of the download for this platform ("darwin-amd64" on macOS, "linux-amd64" or
// "linux-arm64" on Linux by processor), or the empty text.
std::string getDownloadURLForPlatform(const remoteVersion& v);

// Text of the announcement.
std::string updateAvailableText(const remoteVersion& v);

// Dialogs; call on the UI thread.
void showUpdateDialog(QWidget* mainWindow, const remoteVersion& v);
void showUpdateDialogManual(QWidget* mainWindow, const remoteVersion& v);

// Base address of the download portal ("https://host"); empty restores the setting.
void setUpdateManifestBaseURL(std::string url);
std::string updateManifestURL();

// What "Download öffnen" does with the address; the system's URL handler by default.
void setUpdateURLOpener(std::function<void(const QUrl&)> opener);

}  // namespace screens
