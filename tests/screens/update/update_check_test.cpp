/*
 * Exercises the update check from pure helpers to dialogs: turning a version tag into a comparable
 * number, building the announcement text and picking this machine's download, then fetching the
 * manifest and showing dialogs against a local fake HTTP server. The UpdatePortal fixture points
 * the manifest base URL at that server and swaps the URL opener for a recorder, so a click only
 * appends to a list. TearDown restores both and closes dialogs. Dialog tests find boxes by object
 * name and poll with QTest::qWaitFor, since the checks do their work off the UI thread. The
 * expected texts assume the running version is 0.7.9.
 */
#include "screens/update/update_check.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "support/fake_server.h"
#include "screens/widgets/theme.h"
#include "support/testutil.h"
#include "support/widgets_qt.h"

namespace {

using namespace std::chrono_literals;

// Path the check requests below the base URL; the fake server answers only here, and the fetch
// test expects the request target to match it exactly.
constexpr const char* kPath = "/files/Anwendungen/ORBEK-Rurazudavu/latest.json";

// The number is major*1000000 + minor*1000 + patch with no cap per part, so "0.1000.0" carries
// into 1000000, the same as "1.0.0", and "v0.7.10" gives 7*1000+10 = 7010. One leading "v" is
// dropped and a fourth part is ignored. Fewer than three parts gives 0, as do stray characters
// such as a trailing letter, a leading space or a capital V. A result past the int64 range also
// gives 0: 9223372036854 million still fits, one more does not.
TEST(ParseVersionTag, ReadsThreePartsWithCarries) {
  struct Case {
    const char* tag;
    std::int64_t want;
  } cases[] = {
      {"v0.7.9", 7009},       {"0.7.9", 7009},         {"v0.7.10", 7010},      {"1.2.3.4", 1002003},
      {"0.1000.0", 1000000},  {"1.0.0", 1000000},      {"0.0.1000", 1000},     {"0.8", 0},
      {"", 0},                {"v", 0},                {"vv1.2.3", 0},         {"1.2.", 0},
      {"1..3", 0},            {"a.b.c", 0},            {"1.2.3a", 0},          {" 1.2.3", 0},
      {"V1.2.3", 0},          {"+1.2.3", 1002003},     {"12.34.56", 12034056}, {"99999999999999999999.0.0", 0},
      {"9223372036855.0.0", 0}, {"9223372036854.0.0", 9223372036854000000},
      // A sign as a decimal reading takes it: one, and only in front of the digits.
      {"-1.2.3", -997997},    {"+-1.2.3", 0},          {"1.+-2.3", 0},         {"1.2.++3", 0},
  };
  // The sign applies to the first part only, so "-1.2.3" gives -1*1000000 + 2*1000 + 3 = -997997;
  // the tag is streamed on failure to name the case.
  for (const auto& c : cases) EXPECT_EQ(screens::parseVersionTag(c.tag), c.want) << c.tag;
}

// The text shows the manifest's version as given, "v" included, against the running 0.7.9, and
// adds the changelog after a blank line only once it is non-empty.
TEST(UpdateText, AppendsTheChangelogOnlyWhenPresent) {
  screens::remoteVersion v;
  v.Version = "v0.8.0";
  EXPECT_EQ(screens::updateAvailableText(v), "Neue Version v0.8.0 verfügbar.\nDu nutzt 0.7.9.");
  v.Changelog = "- Neue Formulare";
  EXPECT_EQ(screens::updateAvailableText(v), "Neue Version v0.8.0 verfügbar.\nDu nutzt 0.7.9.\n\n- Neue Formulare");
}

// The download entry meant for the machine the tests run on.
#if defined(__APPLE__)
constexpr const char* kHere = "darwin-amd64";
#elif defined(__aarch64__)
// A non-Apple ARM64 build looks for the Linux ARM entry; every other non-Apple build uses the
// Linux x86-64 key.
constexpr const char* kHere = "linux-arm64";
#else
constexpr const char* kHere = "linux-amd64";
#endif

// The five keys a manifest may carry; DownloadsJSON draws its entries from this list in this
// order.
const char* const kPlatforms[] = {"darwin-amd64", "darwin-arm64", "linux-amd64", "linux-arm64", "windows-amd64"};

// "downloads" with an entry for every platform key listed but the skipped one, each with its own URL.
std::string DownloadsJSON(const char* skip) {
  // Example: skipping "linux-amd64" yields four entries; the empty check keeps a comma off the
  // first one, and a null skip keeps all five.
  std::string out;
  for (const char* key : kPlatforms) {
    if (skip && std::string(key) == skip) continue;
    out += std::string(out.empty() ? "" : ",") + "\"" + key + "\":{\"url\":\"https://dl.example/" + key + "\"}";
  }
  return "{" + out + "}";
}

// Only the key for this machine is consulted: with the Mac Intel entry alone, a Linux run gets an
// empty URL rather than a neighbour's, and an empty URL under this key stays empty even when
// another platform has one.
TEST(DownloadURL, OnlyTheEntryOfThisPlatformCounts) {
  const std::string mine = std::string("https://dl.example/") + kHere;
  struct Case {
    const char* name;
    std::map<std::string, std::string> downloads;  // platform key -> url
    std::string want;
  } cases[] = {
      {"every platform", {{"darwin-amd64", "https://dl.example/darwin-amd64"},
                          {"darwin-arm64", "https://dl.example/darwin-arm64"},
                          {"linux-amd64", "https://dl.example/linux-amd64"},
                          {"linux-arm64", "https://dl.example/linux-arm64"}}, mine},
      {"only the Mac Intel entry", {{"darwin-amd64", "https://dl.example/darwin-amd64"}},
       std::string(kHere) == "darwin-amd64" ? mine : ""},
      {"only Mac entries", {{"darwin-amd64", "https://dl.example/darwin-amd64"},
                            {"darwin-arm64", "https://dl.example/darwin-arm64"}},
       std::string(kHere) == "darwin-amd64" ? mine : ""},
      {"only this platform", {{kHere, mine}}, mine},
      {"empty URL here", {{kHere, ""}, {"darwin-amd64", "https://dl.example/darwin-amd64"}}, ""},
      {"nothing", {}, ""},
  };
  for (const auto& c : cases) {
    screens::remoteVersion v;
    // The second field of each entry stays empty; the expected results depend only on the URL.
    for (const auto& [key, url] : c.downloads) v.Downloads[key] = {url, ""};
    EXPECT_EQ(screens::getDownloadURLForPlatform(v), c.want) << c.name;
  }
}

class UpdatePortal : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pictures show the dialogs as users see them.
    screens::applyTheme(*qApp, screens::ThemeVariant::Light);
    screens::setUpdateManifestBaseURL(server.BaseURL());
    // Lets tests assert which URL, if any, a click would open, without launching anything.
    screens::setUpdateURLOpener([this](const QUrl& url) { opened.push_back(url.toString().toStdString()); });
    window.resize(512, 660);
  }
  void TearDown() override {
    // A dialog left open by a failed assertion would otherwise be found by the next test's lookups
    // by name.
    widgetstest::closeDialogs();
    screens::setUpdateManifestBaseURL("");
    screens::setUpdateURLOpener(nullptr);
  }

  void serve(fake::FakeResponse response) {
    // The handler ignores the request and returns the same response, delay included, to every
    // request for kPath.
    server.Handle(kPath, [response](const fake::RecordedRequest&) { return response; });
  }
  void serveManifest(const std::string& json) { serve(fake::FakeResponse{200, json, "application/json", {}}); }

  // Returns null when no dialog of that name exists, which the qWaitFor loops poll for both
  // appearing and closing.
  static QMessageBox* box(const char* name) { return widgetstest::findDialog(name); }
  // Counts only visible message boxes among top-level windows, so a silent automatic check must
  // leave zero and an announcement exactly one.
  static int visibleBoxes() {
    int n = 0;
    for (auto* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++n;
    return n;
  }
  static QAbstractButton* button(QMessageBox* b, const char* name) {
    return b->findChild<QAbstractButton*>(QLatin1String(name));
  }

  // Runs the automatic check to its end, then lets the UI thread show what it handed over.
  void runAutomaticCheck() {
    // Run on a worker thread and joined, the check finishes before join returns; processEvents
    // then runs what it queued for the UI thread, so any dialog exists by the time boxes are
    // counted.
    std::thread t([this] { screens::checkForUpdates(&window); });
    t.join();
    QApplication::processEvents();
  }

  fake::FakeHttpServer server;
  QMainWindow window;
  // URLs handed to the recording opener, in click order.
  std::vector<std::string> opened;
};

// Four of the five platforms, without darwin-arm64; only the Mac entry carries a checksum, and the
// changelog's escaped newline becomes a line break in the dialog.
const char* kNewer =
    R"({"version":"v0.8.0","changelog":"- Routenplaner schneller\n- Scanner erkennt mehr Codes",)"
    R"("downloads":{"darwin-amd64":{"url":"https://downloads.orbek-institut.example/orbek-0.8.0.zip","sha256":"ab"},)"
    R"("linux-amd64":{"url":"https://downloads.orbek-institut.example/orbek-0.8.0-linux-amd64.tar.gz"},)"
    R"("linux-arm64":{"url":"https://downloads.orbek-institut.example/orbek-0.8.0-linux-arm64.tar.gz"},)"
    R"("windows-amd64":{"url":"https://downloads.orbek-institut.example/x.exe"}}})";

// What "Download öffnen" opens for kNewer on this machine.
const std::string kNewerHere =
    std::string("https://downloads.orbek-institut.example/orbek-0.8.0") +
    (std::string(kHere) == "darwin-amd64" ? ".zip" : std::string("-") + kHere + ".tar.gz");

TEST_F(UpdatePortal, FetchReadsTheManifest) {
  serveManifest(kNewer);
  auto v = screens::fetchRemoteVersion();
  ASSERT_TRUE(v.has_value()) << v.error().message();
  EXPECT_EQ(v->Version, "v0.8.0");
  // "v0.8.0" gives 0*1000000 + 8*1000 + 0 = 8000.
  EXPECT_EQ(v->versionNumber, 8000);
  EXPECT_EQ(v->Downloads.size(), 4u);
  EXPECT_EQ(v->Downloads.at("darwin-amd64").SHA256, "ab");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, kPath);
}

// Status errors and wrong shapes are all rejected; the two-part "0.8" fails like a missing or
// empty downloads object, and "huge" sends 8u<<20 = 8388608 spaces.
TEST_F(UpdatePortal, FetchRejectsBadManifests) {
  struct Case {
    const char* name;
    fake::FakeResponse response;
    const char* error;  // exact, or prefix when ending in "*"
  } cases[] = {
      {"404", {404, "nicht da", "text/plain", {}}, "update check failed: 404 Not Found"},
      {"500", {500, "{}", "application/json", {}}, "update check failed: 500 Internal Server Error"},
      {"two parts", {200, R"({"version":"0.8","downloads":{"darwin-amd64":{"url":"x"}}})", "application/json", {}},
       "invalid or incomplete release data"},
      {"no downloads", {200, R"({"version":"1.0.0"})", "application/json", {}}, "invalid or incomplete release data"},
      {"empty downloads", {200, R"({"version":"1.0.0","downloads":{}})", "application/json", {}},
       "invalid or incomplete release data"},
      {"not JSON", {200, "<html>", "text/html", {}}, "*"},
      {"version number", {200, R"({"version":1,"downloads":{"a":{}}})", "application/json", {}}, "*"},
      {"downloads list", {200, R"({"version":"1.0.0","downloads":[]})", "application/json", {}}, "*"},
      {"huge", {200, std::string(8u << 20, ' '), "application/json", {}}, "*"},
  };
  for (const auto& c : cases) {
    serve(c.response);
    auto v = screens::fetchRemoteVersion();
    ASSERT_FALSE(v.has_value()) << c.name;
    std::string want = c.error;
    // A lone "*" leaves an empty prefix that every message starts with, so those cases only
    // require that the fetch fails.
    if (want.ends_with("*"))
      EXPECT_TRUE(v.error().message().starts_with(want.substr(0, want.size() - 1))) << c.name;
    else
      EXPECT_EQ(v.error().message(), want) << c.name;
  }
}

TEST_F(UpdatePortal, ManualCheckAnnouncesANewerVersionAndOpensTheDownload) {
  serveManifest(kNewer);
  screens::CheckForUpdatesManual(&window);
  ASSERT_TRUE(QTest::qWaitFor([] { return box("updateAvailableDialog") != nullptr; }, 5000));
  auto* b = box("updateAvailableDialog");
  EXPECT_EQ(b->windowTitle(), "Update verfügbar");
  EXPECT_EQ(b->text(),
            "Neue Version v0.8.0 verfügbar.\nDu nutzt 0.7.9.\n\n- Routenplaner schneller\n- Scanner erkennt mehr Codes");
  ASSERT_NE(button(b, "updateLaterButton"), nullptr);
  EXPECT_EQ(button(b, "updateLaterButton")->text(), "Später");
  auto* confirm = button(b, "updateConfirmButton");
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->text(), "Download öffnen");
  widgetstest::saveGrab(b, "update-verfuegbar");
  // Confirming must hand exactly this platform's URL to the opener, once, and then close the box.
  QTest::mouseClick(confirm, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(opened, std::vector<std::string>{kNewerHere});
  EXPECT_TRUE(QTest::qWaitFor([] { return box("updateAvailableDialog") == nullptr; }, 2000));
}

// A manifest with downloads for other platforms only (on Linux: the Mac disk image) is still an
// announcement, but nothing to open here.
TEST_F(UpdatePortal, WithoutADownloadForThisPlatformTheButtonSaysOKAndDoesNothing) {
  // DownloadsJSON(kHere) lists every platform but this one, so 0.7.10 (7010 > 7009) is announced
  // yet nothing can be opened and the confirm button reads "OK".
  serveManifest(R"({"version":"0.7.10","downloads":)" + DownloadsJSON(kHere) + "}");
  screens::CheckForUpdatesManual(&window);
  ASSERT_TRUE(QTest::qWaitFor([] { return box("updateAvailableDialog") != nullptr; }, 5000));
  auto* b = box("updateAvailableDialog");
  EXPECT_EQ(b->text(), "Neue Version 0.7.10 verfügbar.\nDu nutzt 0.7.9.");
  auto* confirm = button(b, "updateConfirmButton");
  EXPECT_EQ(confirm->text(), "OK");
  widgetstest::saveGrab(b, "update-verfuegbar-ohne-download");
  QTest::mouseClick(confirm, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(opened.empty());
}

TEST_F(UpdatePortal, LaterAndNonWebAddressesOpenNothing) {
  // The only entry is a file: URL, so confirming must open nothing; the second half shows "Später"
  // opens nothing even when kNewer has a web download here.
  serveManifest(R"({"version":"1.0.0","downloads":{"darwin-amd64":{"url":"file:///etc/passwd"}}})");
  screens::CheckForUpdatesManual(&window);
  ASSERT_TRUE(QTest::qWaitFor([] { return box("updateAvailableDialog") != nullptr; }, 5000));
  QTest::mouseClick(button(box("updateAvailableDialog"), "updateConfirmButton"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(opened.empty());

  serveManifest(kNewer);
  screens::CheckForUpdatesManual(&window);
  ASSERT_TRUE(QTest::qWaitFor([] { return box("updateAvailableDialog") != nullptr; }, 5000));
  QTest::mouseClick(button(box("updateAvailableDialog"), "updateLaterButton"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(opened.empty());
}

TEST_F(UpdatePortal, ManualCheckWithTheSameVersionSaysSo) {
  // With or without "v" both tags give 7009, equal to the running version, and the text repeats
  // the manifest's tag as given.
  for (const char* version : {"0.7.9", "v0.7.9"}) {
    serveManifest(std::string(R"({"version":")") + version + R"(","downloads":{"darwin-amd64":{"url":"https://x.example"}}})");
    screens::CheckForUpdatesManual(&window);
    ASSERT_TRUE(QTest::qWaitFor([] { return box("updateCurrentDialog") != nullptr; }, 5000)) << version;
    auto* b = box("updateCurrentDialog");
    EXPECT_EQ(b->windowTitle(), "Updates");
    EXPECT_EQ(b->text().toStdString(),
              std::string("Du nutzt bereits die aktuelle Version 0.7.9.\n(Neueste verfügbar: ") + version + ")");
    widgetstest::saveGrab(b, "update-aktuell");
    QTest::mouseClick(button(b, "updateOkButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return box("updateCurrentDialog") == nullptr; }, 2000));
  }
}

TEST_F(UpdatePortal, ManualCheckFailuresShowTheFixedText) {
  struct Case {
    const char* name;
    fake::FakeResponse response;
  } cases[] = {
      {"404", {404, "", "text/plain", {}}},
      {"invalid", {200, R"({"version":"0.8","downloads":{"darwin-amd64":{"url":"x"}}})", "application/json", {}}},
      {"slow", {200, kNewer, "application/json", 10s}},
  };
  for (const auto& c : cases) {
    serve(c.response);
    screens::CheckForUpdatesManual(&window);
    ASSERT_TRUE(QTest::qWaitFor([] { return box("updateErrorDialog") != nullptr; }, 6000)) << c.name;
    auto* b = box("updateErrorDialog");
    EXPECT_EQ(b->windowTitle(), "Update-Check");
    EXPECT_EQ(b->text(), "Fehler beim Prüfen auf Updates.\nBitte überprüfe deine Internetverbindung.");
    widgetstest::saveGrab(b, "update-check-fehler");
    QTest::mouseClick(button(b, "updateOkButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return box("updateErrorDialog") == nullptr; }, 2000));
  }
}

// Errors, timeouts and equal or older versions show nothing; "0.6.99" gives 6*1000+99 = 6099,
// below 7009.
TEST_F(UpdatePortal, AutomaticCheckIsSilentUnlessNewer) {
  struct Case {
    const char* name;
    fake::FakeResponse response;
    bool announced;
  } cases[] = {
      {"equal", {200, R"({"version":"v0.7.9","downloads":{"darwin-amd64":{"url":"https://x.example"}}})",
                 "application/json", {}}, false},
      {"older", {200, R"({"version":"0.6.99","downloads":{"darwin-amd64":{"url":"https://x.example"}}})",
                 "application/json", {}}, false},
      {"invalid", {200, R"({"version":"0.8","downloads":{"darwin-amd64":{"url":"x"}}})", "application/json", {}}, false},
      {"404", {404, "", "text/plain", {}}, false},
      {"slow", {200, kNewer, "application/json", 10s}, false},
      {"newer", {200, kNewer, "application/json", {}}, true},
  };
  for (const auto& c : cases) {
    serve(c.response);
    runAutomaticCheck();
    EXPECT_EQ(visibleBoxes(), c.announced ? 1 : 0) << c.name;
    if (c.announced) {
      auto* b = box("updateAvailableDialog");
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->parentWidget(), &window);
      // Closing it means the wait at the end cannot be satisfied by this box and needs a fresh
      // one.
      QTest::mouseClick(button(b, "updateLaterButton"), Qt::LeftButton);
    }
  }
  // From the UI thread it does not block: it hands the work to a task of its own.
  serveManifest(kNewer);
  // Called on the UI thread without a join; qWaitFor keeps the event loop running while the
  // background task finishes and hands its result over.
  screens::checkForUpdates(&window);
  ASSERT_TRUE(QTest::qWaitFor([] { return box("updateAvailableDialog") != nullptr; }, 5000));
}

TEST_F(UpdatePortal, UnreachablePortal) {
  // A connection failure takes the same path as an HTTP error: the fetch returns no value and the
  // manual check shows the fixed error box.
  screens::setUpdateManifestBaseURL(fake::ClosedPortURL());
  auto v = screens::fetchRemoteVersion();
  EXPECT_FALSE(v.has_value());
  screens::CheckForUpdatesManual(&window);
  EXPECT_TRUE(QTest::qWaitFor([] { return box("updateErrorDialog") != nullptr; }, 5000));
}

TEST(UpdateManifestURL, DefaultsToThePortal) {
  // An empty base URL selects the built-in host, with kPath appended unchanged; this test runs
  // without the fixture, so nothing else is configured.
  screens::setUpdateManifestBaseURL("");
  EXPECT_EQ(screens::updateManifestURL(),
            "https://downloads.orbek-institut.example/files/Anwendungen/ORBEK-Rurazudavu/latest.json");
}

}  // namespace
