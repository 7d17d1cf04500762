/*
 * Fetches a JSON update manifest from the download portal, decodes it into a remoteVersion and
 * offers a dialog when its version number exceeds the one of kOwnVersionTag. The network request
 * blocks, so the entry points run fetchRemoteVersion on a detached thread (or on the calling
 * background thread) and hand every dialog to the UI thread through runOnUIThread. The manifest
 * base address and the URL opener are shared settings that both the setters and the readers lock
 * through settingsMutex. A failed fetch stays silent in the automatic check and produces an error
 * dialog in the manual one.
 */
#include "screens/update/update_check.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <charconv>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "config/settings.h"
#include "core/json_read.h"
#include "http/http.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/uithread.h"

namespace screens {

namespace {

using nlohmann::json;

// Appended to the portal base by updateManifestURL.
constexpr const char* kManifestPath = "/files/Anwendungen/ORBEK-Rurazudavu/latest.json";
// The manifest's key of the download for the machine the program was built for; other
// platforms get no download to open.
#if defined(__APPLE__)
constexpr const char* kPlatform = "darwin-amd64";
#elif defined(__linux__) && defined(__x86_64__)
constexpr const char* kPlatform = "linux-amd64";
#elif defined(__linux__) && defined(__aarch64__)
constexpr const char* kPlatform = "linux-arm64";
#else
constexpr const char* kPlatform = nullptr;
#endif
constexpr const char* kOwnVersionTag = "v0.7.9";
// Passed as the request's timeoutMs in fetchRemoteVersion.
constexpr long kTimeoutMs = 3000;

// Guards manifestBaseOverride and urlOpener, which the setters may change from any thread while a
// check running on another thread reads them.
std::mutex settingsMutex;
std::string manifestBaseOverride;
// Empty means the system's URL handler opens download links.
std::function<void(const QUrl&)> urlOpener;

std::string ownVersion() { return std::string(config::kAppVersion); }

core::Status readString(const json& j, const char* key, std::string& out) { return core::ReadString(j, key, out); }

// Parses without exceptions (third argument false), so bad text becomes a Fail instead of
// throwing. A body of plain null yields an empty remoteVersion, which fetchRemoteVersion then
// rejects because its version number is 0. A download entry that is null is kept as an empty
// downloadInfo under its platform key, so it still counts toward Downloads not being empty.
core::Result<remoteVersion> decodeManifest(const std::string& body) {
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) return core::Fail("invalid JSON in update manifest");
  remoteVersion v;
  if (j.is_null()) return v;
  if (!j.is_object()) return core::Fail("update manifest is not an object");
  if (auto err = readString(j, "version", v.Version)) return core::Fail(*err);
  if (auto err = readString(j, "changelog", v.Changelog)) return core::Fail(*err);
  auto it = j.find("downloads");
  if (it != j.end() && !it->is_null()) {
    if (!it->is_object()) return core::Fail("member \"downloads\" is not an object");
    for (const auto& [platform, entry] : it->items()) {
      downloadInfo d;
      if (!entry.is_null()) {
        if (!entry.is_object()) return core::Fail("download entry is not an object");
        if (auto err = readString(entry, "url", d.URL)) return core::Fail(*err);
        if (auto err = readString(entry, "sha256", d.SHA256)) return core::Fail(*err);
      }
      v.Downloads[platform] = std::move(d);
    }
  }
  return v;
}

// Rejects anything StrictMode cannot parse. The opener is copied under the lock and called after
// the lock is released, so an opener that itself calls setUpdateURLOpener does not deadlock on the
// non-recursive mutex.
void openURL(const std::string& text) {
  QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  // Only web addresses: the manifest comes from outside and must not start other handlers.
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) return;
  std::function<void(const QUrl&)> opener;
  {
    std::lock_guard lock(settingsMutex);
    opener = urlOpener;
  }
  if (opener)
    opener(url);
  else
    QDesktopServices::openUrl(url);
}

// False before a QCoreApplication exists, so checkForUpdates then runs the check on the calling
// thread.
bool onUIThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

// Traced for "v1.2.3": the "v" is dropped, the parts 1, 2 and 3 are read between the dots, and the
// result is 1002003. "1.2" fails at its second part because no dot follows it, and an empty part
// as in "1..3" fails in from_chars.
std::int64_t parseVersionTag(const std::string& tag) {
  std::string_view t(tag);
  if (t.starts_with('v')) t.remove_prefix(1);
  std::int64_t parts[3] = {0, 0, 0};
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    if (start > t.size()) return 0;  // fewer than three parts
    std::size_t dot = t.find('.', start);
    std::string_view part = t.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Whole decimal number with an optional sign, nothing else.
    std::string_view digits = part;
    // std::from_chars does not accept a leading plus, so one is removed here; "+", "++" and "+-"
    // are refused, while a minus goes through to from_chars, so "1.-2.3" gives 998003.
    if (!digits.empty() && digits.front() == '+') {
      digits.remove_prefix(1);
      if (digits.empty() || digits.front() == '+' || digits.front() == '-') return 0;
    }
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), parts[i]);
    if (res.ec != std::errc() || res.ptr != digits.data() + digits.size()) return 0;
    if (i < 2 && dot == std::string_view::npos) return 0;
    // After the last part start moves past the end of the text.
    start = dot == std::string_view::npos ? t.size() + 1 : dot + 1;
  }
  // MAJOR x 1000000 + MINOR x 1000 + PATCH; a number that does not fit counts as unreadable.
  std::int64_t result = 0;
  // The GCC/Clang builtins return true on overflow, for example with a major part of
  // 10000000000000.
  if (__builtin_mul_overflow(parts[0], std::int64_t{1000000}, &result)) return 0;
  std::int64_t minor = 0;
  if (__builtin_mul_overflow(parts[1], std::int64_t{1000}, &minor)) return 0;
  if (__builtin_add_overflow(result, minor, &result)) return 0;
  if (__builtin_add_overflow(result, parts[2], &result)) return 0;
  return result;
}

void setUpdateManifestBaseURL(std::string url) {
  std::lock_guard lock(settingsMutex);
  manifestBaseOverride = std::move(url);
}

std::string updateManifestURL() {
  std::lock_guard lock(settingsMutex);
  std::string base = manifestBaseOverride.empty() ? "https://" + std::string(config::kDownloadHost) : manifestBaseOverride;
  return base + kManifestPath;
}

void setUpdateURLOpener(std::function<void(const QUrl&)> opener) {
  std::lock_guard lock(settingsMutex);
  urlOpener = std::move(opener);
}

// The body is capped at 1 MiB. A non-200 status fails with the server's status line, and a
// manifest whose version tag is unreadable or that lists no downloads is refused, so a successful
// result always has a versionNumber other than 0.
core::Result<remoteVersion> fetchRemoteVersion() {
  http::Request request;
  request.url = updateManifestURL();
  request.timeoutMs = kTimeoutMs;
  request.maxBodyBytes = 1u << 20;
  auto response = http::Get(request);
  if (!response) return core::Fail(response.error().error);
  if (response->status != 200)
    return core::Fail(core::Sprintf("update check failed: %s", response->statusLine.c_str()));
  auto v = decodeManifest(response->body);
  if (!v) return v;
  v->versionNumber = parseVersionTag(v->Version);
  if (v->versionNumber == 0 || v->Downloads.empty()) return core::Fail("invalid or incomplete release data");
  return v;
}

// Empty on platforms without a kPlatform key and when the manifest has no entry for it; a null
// entry in the manifest also gives an empty URL.
std::string getDownloadURLForPlatform(const remoteVersion& v) {
  if (!kPlatform) return {};
  auto it = v.Downloads.find(kPlatform);
  return it == v.Downloads.end() ? std::string() : it->second.URL;
}

std::string updateAvailableText(const remoteVersion& v) {
  std::string text = "Neue Version " + v.Version + " verfügbar.\nDu nutzt " + ownVersion() + ".";
  if (!v.Changelog.empty()) text += "\n\n" + v.Changelog;
  return text;
}

// Without a download URL the confirm button reads "OK" and only closes the box. Escape maps to
// "Später". open() shows the box window-modal and returns at once; the URL is captured by value
// for the click handler.
void showUpdateDialog(QWidget* mainWindow, const remoteVersion& v) {
  std::string url = getDownloadURLForPlatform(v);
  auto* box = newMessageBox(mainWindow, QMessageBox::Information, QStringLiteral("Update verfügbar"),
                            QString::fromStdString(updateAvailableText(v)), QStringLiteral("updateAvailableDialog"));
  auto* later = box->addButton(QStringLiteral("Später"), QMessageBox::RejectRole);
  later->setObjectName(QStringLiteral("updateLaterButton"));
  auto* confirm = box->addButton(url.empty() ? QStringLiteral("OK") : QStringLiteral("Download öffnen"),
                                 QMessageBox::AcceptRole);
  confirm->setObjectName(QStringLiteral("updateConfirmButton"));
  box->setDefaultButton(confirm);
  box->setEscapeButton(later);
  QObject::connect(box, &QMessageBox::buttonClicked, box, [confirm, url](QAbstractButton* clicked) {
    if (clicked == confirm && !url.empty()) openURL(url);
  });
  box->open();
}

void showUpdateDialogManual(QWidget* mainWindow, const remoteVersion& v) {
  // Only a strictly higher remote number counts as newer; an equal one shows the note that the
  // current version is in use, with the remote version text.
  if (parseVersionTag(kOwnVersionTag) < v.versionNumber) {
    showUpdateDialog(mainWindow, v);
    return;
  }
  InformationDialog(mainWindow, QStringLiteral("Updates"),
                    QString::fromStdString("Du nutzt bereits die aktuelle Version " + ownVersion() +
                                           ".\n(Neueste verfügbar: " + v.Version + ")"),
                    QStringLiteral("updateCurrentDialog"), {}, QStringLiteral("updateOkButton"));
}

namespace {

// Errors and versions that are not newer end silently. The QPointer yields null in the UI-thread
// lambda if the window was destroyed in the meantime, and the dialog then gets no parent.
void automaticCheck(QPointer<QWidget> window) {
  auto v = fetchRemoteVersion();
  if (!v || parseVersionTag(kOwnVersionTag) >= v->versionNumber) return;
  runOnUIThread([window, version = *v] { showUpdateDialog(window.data(), version); });
}

// Every outcome shows a dialog: the error note on a failed fetch, otherwise the choice made by
// showUpdateDialogManual.
void manualCheck(QPointer<QWidget> window) {
  auto v = fetchRemoteVersion();
  if (!v) {
    runOnUIThread([window] {
      InformationDialog(window.data(), QStringLiteral("Update-Check"),
                        QStringLiteral("Fehler beim Prüfen auf Updates.\nBitte überprüfe deine Internetverbindung."),
                        QStringLiteral("updateErrorDialog"), {}, QStringLiteral("updateOkButton"));
    });
    return;
  }
  runOnUIThread([window, version = *v] { showUpdateDialogManual(window.data(), version); });
}

}  // namespace

// From the UI thread the blocking fetch moves to a detached thread; from a background thread it
// runs right there and blocks for up to the request timeout.
void checkForUpdates(QWidget* mainWindow) {
  QPointer<QWidget> window(mainWindow);
  if (onUIThread())
    std::thread([window] { automaticCheck(window); }).detach();
  else
    automaticCheck(window);
}

void checkForUpdatesManual(QWidget* mainWindow) { manualCheck(QPointer<QWidget>(mainWindow)); }

// Detached, so it returns at once; the result arrives only as a dialog.
void CheckForUpdatesManual(QWidget* mainWindow) {
  QPointer<QWidget> window(mainWindow);
  std::thread([window] { manualCheck(window); }).detach();
}

}  // namespace screens
