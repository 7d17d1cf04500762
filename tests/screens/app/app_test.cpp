/*
 * Tests the application's start-up and its main window shell: reading the embedded files into the
 * registries, ending with exit code 1 and a message on stderr when they cannot be read, the menu
 * bar's layout, and what each menu action passes to the injected ShellHooks. Before each test, the
 * ShellTest fixture resets the registries and reloads the built-in files. It builds an AppShell
 * whose hooks come from a Recorder, so tool windows are captured rather than opened, and it closes
 * leftover top-level windows afterwards. Dialogs are found by object name and answered through the
 * shelltest helpers, with settle() between steps so queued events can run. One test runs the
 * dialog-list probe program under the environments of other desktops.
 */
#include "screens/app/app.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QDate>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUrl>

#include "config/embedded.h"
#include "config/settings.h"
#include "core/registries.h"
#include "screens/user/main_screen.h"
#include "screens/user/preferences.h"
#include "support/shell_gui.h"

namespace {

using shelltest::answer;
using shelltest::findDialog;
using widgetstest::saveGrab;
using shelltest::settle;

// A file set with only the given built-in files.
config::MapFS builtinSubset(std::initializer_list<const char*> paths) {
  config::MapFS fs;
  for (const char* p : paths) {
    // A path the built-in set cannot read is skipped without error, so a wrong path only gives a
    // smaller set.
    auto data = config::BuiltinFS().Read(p);
    if (data) fs.Put(p, std::string(*data));
  }
  return fs;
}

// One start-up that must fail: the file set given to RunApplication and the prefix its stderr
// output must begin with.
struct FatalCase {
  const char* name;
  config::MapFS files;
  const char* message;
};

TEST(Startup, UnreadableEmbeddedFilesEndTheProgramWithoutAWindow) {
  // Each set leaves out one required file: badConfig has no config/config.yml and badCourses has
  // no config/wb.csv. Both keep the contact tables, which are allowed to be absent.
  config::MapFS badConfig = builtinSubset({"config/wb.csv", "config/kurvato.csv", "config/kontakte.csv"});
  config::MapFS badCourses = builtinSubset({"config/config.yml", "config/kurvato.csv", "config/kontakte.csv"});
  config::MapFS brokenCourses = badCourses;
  // The quoted field is never closed, so the course table exists but cannot be parsed; this must
  // give the same message as having no table at all.
  brokenCourses.Put("config/wb.csv", "WB1,\"Kurs,Anna,anna@x.example\r\n");
  FatalCase cases[] = {
      {"no configuration", badConfig, "could not read config file: "},
      {"no course table", badCourses, "could not read further training data: "},
      {"broken course table", brokenCourses, "could not read further training data: "},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the count of top-level widgets before and after shows that a failed start leaves
    // no window behind.
    auto before = QApplication::topLevelWidgets().size();
    // argv is writable storage ending in a null pointer, like the array a real main receives.
    char arg0[] = "orbek";
    char* argv[] = {arg0, nullptr};
    testing::internal::CaptureStderr();
    int rc = screens::RunApplication(1, argv, c.files, screens::DefaultShellHooks());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 1);
    // rfind from position 0 can only match at the start, so this checks the message is a prefix;
    // the next check requires more than one extra character, the appended cause.
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_GT(err.size(), std::string(c.message).size() + 1) << "the cause is appended";
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
  }
  // The failed starts may have partly filled the registries, so they are reset for the tests that
  // follow.
  core::initRegistries();
}

TEST(Startup, MetadataNamesTheProgram) {
  screens::RegisterAppMetadata();
  EXPECT_EQ(QCoreApplication::applicationName().toStdString(), config::kAppName);
  EXPECT_EQ(QCoreApplication::applicationVersion().toStdString(), config::kAppVersion);
  EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), config::kAppName);
}

TEST(Startup, ReadsTheBuiltinFilesIntoTheRegistries) {
  core::initRegistries();
  // ReadEmbeddedData yields a value only on failure, so an empty optional means all required files
  // were read.
  EXPECT_FALSE(screens::ReadEmbeddedData(config::BuiltinFS()).has_value());
  // These counts pin the shipped data: a 120-character routing key and 16 courses; changing the
  // built-in files means updating them.
  EXPECT_EQ(core::registries().RoutingAPIKey.size(), 120u);
  EXPECT_EQ(core::registries().furtherTrainingCourses.size(), 16u);
  EXPECT_FALSE(core::registries().kurvatoContacts.empty());
}

TEST(Startup, ContactTablesMayBeMissing) {
  core::initRegistries();
  // Only the configuration and the course table are given. Reading still succeeds and
  // serviceContacts still holds 2 entries, so those entries do not depend on the contact tables
  // left out here.
  config::MapFS fs = builtinSubset({"config/config.yml", "config/wb.csv"});
  EXPECT_FALSE(screens::ReadEmbeddedData(fs).has_value());
  EXPECT_TRUE(core::registries().kurvatoContacts.empty());
  EXPECT_EQ(core::registries().serviceContacts.size(), 2u);
}

TEST(Links, ManualAndProgramContact) {
  // The manual's address is built from kDownloadHost with a fixed path, and the contact link from
  // the program contact's e-mail.
  EXPECT_EQ(screens::ManualURL().toString().toStdString(),
            "https://" + std::string(config::kDownloadHost) +
                "/files/Anwendungen/ORBEK-Rurazudavu/ORBEK-Rurazudavu-Kurzanleitung.pdf");
  EXPECT_EQ(screens::ProgramContactLink().toString().toStdString(),
            "mailto:" + std::string(config::kProgramContact.email));
}

// Records what the menus hand to the windows of other screens.
struct Recorder {
  // Each tool hook call is kept together with the window and the profile it received, in call
  // order.
  std::vector<std::pair<QMainWindow*, core::UserData>> routes, scans;
  int manualChecks = 0;
  screens::ShellHooks hooks() {
    screens::ShellHooks h;
    h.showRoutes = [this](QMainWindow* w, core::UserData u) { routes.emplace_back(w, u); };
    h.showScan = [this](QMainWindow* w, core::UserData u) { scans.emplace_back(w, u); };
    // Automatic update checks do nothing here, so only the menu's manual check is counted.
    h.checkForUpdates = [](QWidget*) {};
    h.checkForUpdatesManual = [this](QWidget*) { ++manualChecks; };
    return h;
  }
};

// Captures URLs handed to the system's handler.
class UrlSink : public QObject {
  Q_OBJECT
 public:
  // While a sink exists, every https URL given to QDesktopServices::openUrl goes to open instead
  // of the browser; the destructor removes the handler so later tests open nothing.
  UrlSink() { QDesktopServices::setUrlHandler("https", this, "open"); }
  ~UrlSink() override { QDesktopServices::unsetUrlHandler("https"); }
  std::vector<QUrl> urls;
 public slots:
  // Qt calls this through the meta-object system by the name given above, so it must stay a slot
  // named open.
  void open(const QUrl& url) { urls.push_back(url); }
};

class ShellTest : public ::testing::Test {
 protected:
  // Every test starts from freshly read built-in data; the ASSERT stops the test if that reading
  // fails.
  void SetUp() override {
    core::initRegistries();
    ASSERT_FALSE(screens::ReadEmbeddedData(config::BuiltinFS()).has_value());
  }
  void TearDown() override {
    // Closes dialogs and tool windows a test left open, but not the main window, then lets the
    // close events run.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() != "mainWindow") w->close();
    settle();
  }
  // The window is shown and events are settled before returning, so start-up dialogs such as the
  // first-start offer are already open when a test looks for them.
  std::unique_ptr<screens::AppShell> start() {
    auto shell = std::make_unique<screens::AppShell>(config::BuiltinFS(), recorder.hooks());
    shell->window()->show();
    settle();
    return shell;
  }
  QAction* action(screens::AppShell& shell, const char* name) {
    // Actions are searched by object name anywhere below the menu bar; a wrong name gives nullptr
    // and makes the following trigger call fail.
    return shell.window()->menuBar()->findChild<QAction*>(name);
  }

  // A per-test profile store; reopen gives raw access to the keys that were written.
  shelltest::TempStore store;
  Recorder recorder;
};

// With no saved profile all four claim buttons are disabled and the first-start offer appears;
// answering yes replaces the main screen with the user form.
TEST_F(ShellTest, EmptyStoreShowsDisabledClaimsAndTheFirstStartOffer) {
  auto shell = start();
  QMainWindow* w = shell->window();
  EXPECT_EQ(w->windowTitle(), "Fehlerfreie Abrechnungen im ORBEK");
  EXPECT_EQ(w->size(), QSize(512, 660));
  EXPECT_FALSE(w->windowIcon().isNull());
  for (const char* name : {"claimFurtherTraining", "claimSpeaker", "claimTranslator", "claimCoaching"}) {
    auto* b = w->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(b->isEnabled()) << name;
  }
  QMessageBox* offer = findDialog("firstStartDialog", w);
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->windowTitle(), "Benutzerdaten eingeben");
  saveGrab(offer, "first-start-offer");
  saveGrab(w, "main-window-first-start");
  ASSERT_TRUE(answer(offer, "yesButton"));
  EXPECT_NE(w->findChild<QWidget*>("userForm"), nullptr);
}

TEST_F(ShellTest, FirstStartOfferDeclinedKeepsTheMainScreen) {
  auto shell = start();
  ASSERT_TRUE(answer(findDialog("firstStartDialog", shell->window()), "noButton"));
  EXPECT_NE(shell->window()->findChild<QWidget*>("mainScreen"), nullptr);
  EXPECT_EQ(shell->window()->findChild<QWidget*>("userForm"), nullptr);
}

TEST_F(ShellTest, CompleteProfileGetsNoOffer) {
  screens::setUserPreferences(shelltest::completeProfile());
  auto shell = start();
  EXPECT_EQ(findDialog("firstStartDialog", shell->window()), nullptr);
  EXPECT_TRUE(shell->window()->findChild<QPushButton*>("claimSpeaker")->isEnabled());
  saveGrab(shell->window(), "main-window");
}

TEST_F(ShellTest, MenusAndItemsInOrder) {
  screens::setUserPreferences(shelltest::completeProfile());
  auto shell = start();
  QMenuBar* bar = shell->window()->menuBar();
  // The order is compared exactly, so adding or moving a menu item means updating this table.
  std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"Datei", {"Beenden"}},
      {"Werkzeuge", {"Routenplaner", "Scan"}},
      {"Hilfe", {"Anleitung", "Datenschutzhinweise", "Lokale Daten löschen", "Nach Updates suchen", "Impressum"}},
  };
  auto menus = bar->actions();
  ASSERT_EQ(menus.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(menus[i]->text().toStdString(), expected[i].first);
    std::vector<std::string> items;
    for (QAction* a : menus[i]->menu()->actions()) items.push_back(a->text().toStdString());
    EXPECT_EQ(items, expected[i].second);
  }
}

TEST_F(ShellTest, RoutePlannerGetsTheProfileOfTheStartEachTime) {
  core::UserData started = shelltest::completeProfile();
  screens::setUserPreferences(started);
  auto shell = start();

  // Saved later in the same run: the tools still get the profile loaded at start-up.
  core::UserData changed = started;
  changed.HomeAddress = "Neue Straße 9";
  screens::setUserPreferences(changed);

  action(*shell, "actionRoutenplaner")->trigger();
  action(*shell, "actionRoutenplaner")->trigger();
  ASSERT_EQ(recorder.routes.size(), 2u);
  // Each trigger gets a new window rather than reusing the previous one.
  EXPECT_NE(recorder.routes[0].first, recorder.routes[1].first);
  for (auto& [w, u] : recorder.routes) {
    EXPECT_EQ(u.HomeAddress, "Lindenweg 5");
    EXPECT_EQ(w->windowTitle(), "Routenplaner");
    EXPECT_EQ(w->width(), 376);
    EXPECT_TRUE(w->isVisible());
  }

  action(*shell, "actionScan")->trigger();
  ASSERT_EQ(recorder.scans.size(), 1u);
  EXPECT_EQ(recorder.scans[0].first->windowTitle(), "QR-Code Scanner");
  EXPECT_EQ(recorder.scans[0].first->size(), QSize(500, 300));
  EXPECT_EQ(recorder.scans[0].second.HomeAddress, "Lindenweg 5");

  action(*shell, "actionNachUpdatesSuchen")->trigger();
  EXPECT_EQ(recorder.manualChecks, 1);

  // After deleting the stored data the tools get the empty profile.
  action(*shell, "actionLokaleDatenLoeschen")->trigger();
  ASSERT_TRUE(answer(findDialog("confirmClearDialog", shell->window()), "yesButton"));
  // Only the confirmation must exist; the success box is closed without checking the result.
  answer(findDialog("successDialog", shell->window()), "okButton");
  action(*shell, "actionRoutenplaner")->trigger();
  ASSERT_EQ(recorder.routes.size(), 3u);
  // After clearing, the shell's shared profile is empty, so the next tool gets an empty home
  // address.
  EXPECT_EQ(recorder.routes[2].second.HomeAddress, "");
}

TEST_F(ShellTest, ClearLocalDataAnsweredNoChangesNothing) {
  screens::setUserPreferences(shelltest::completeProfile());
  auto shell = start();
  action(*shell, "actionLokaleDatenLoeschen")->trigger();
  QMessageBox* confirm = findDialog("confirmClearDialog", shell->window());
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->windowTitle(), "Bestätigung");
  EXPECT_EQ(confirm->text(),
            "Möchten Sie alle lokal gespeicherten Benutzerdaten entfernen? Dieser Schritt kann nicht rückgängig "
            "gemacht werden.");
  saveGrab(confirm, "confirm-clear");
  ASSERT_TRUE(answer(confirm, "noButton"));
  // Return, pressed on the way, removes nothing either.
  action(*shell, "actionLokaleDatenLoeschen")->trigger();
  confirm = findDialog("confirmClearDialog", shell->window());
  ASSERT_NE(confirm, nullptr);
  // noButton is the default button, so Return declines.
  EXPECT_EQ(confirm->defaultButton()->objectName(), "noButton");
  // The key goes to the focused widget, or to the box itself when nothing has focus.
  QTest::keyClick(confirm->focusWidget() ? confirm->focusWidget() : confirm, Qt::Key_Return);
  settle();
  EXPECT_EQ(findDialog("confirmClearDialog", shell->window()), nullptr);
  // Both the stored preferences and the shell's shared copy must still hold the profile.
  EXPECT_EQ(screens::GetUserPreferences().FirstName, "Erika");
  EXPECT_EQ(shell->sharedProfile().FirstName, "Erika");
  EXPECT_EQ(findDialog("successDialog", shell->window()), nullptr);
}

TEST_F(ShellTest, ClearLocalDataDiscardsTheOpenForm) {
  screens::setUserPreferences(shelltest::completeProfile());
  auto shell = start();
  QMainWindow* w = shell->window();
  // Opens the user form from a complete profile, so clearing must also discard a form that is
  // being edited.
  QTest::mouseClick(w->findChild<QPushButton*>("editProfileButton"), Qt::LeftButton);
  settle();
  ASSERT_NE(w->findChild<QWidget*>("userForm"), nullptr);

  action(*shell, "actionLokaleDatenLoeschen")->trigger();
  ASSERT_TRUE(answer(findDialog("confirmClearDialog", w), "yesButton"));
  QMessageBox* done = findDialog("successDialog", w);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->windowTitle(), "Erfolg");
  EXPECT_EQ(done->text(), "Lokale Benutzerdaten wurden entfernt.");
  saveGrab(done, "success");
  ASSERT_TRUE(answer(done, "okButton"));

  EXPECT_EQ(w->findChild<QWidget*>("userForm"), nullptr);
  EXPECT_NE(w->findChild<QWidget*>("mainScreen"), nullptr);
  EXPECT_FALSE(w->findChild<QPushButton*>("claimFurtherTraining")->isEnabled());
  // Clearing does not bring back the first-start offer, even though the profile is now empty.
  EXPECT_EQ(findDialog("firstStartDialog", w), nullptr);
  EXPECT_EQ(shell->sharedProfile().FirstName, "");
  // The store keeps the key with an empty value instead of removing it.
  auto raw = store.reopen();
  EXPECT_TRUE(raw->contains("firstName"));
  EXPECT_EQ(raw->value("firstName").toString(), "");
}

TEST_F(ShellTest, PrivacyNotice) {
  screens::setUserPreferences(shelltest::completeProfile());
  auto shell = start();
  action(*shell, "actionDatenschutzhinweise")->trigger();
  QMessageBox* box = findDialog("privacyDialog", shell->window());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "Datenschutzhinweise");
  EXPECT_EQ(box->text().toStdString(),
            "In der Anwendung eingegebene personenbezogene Daten werden lokal auf dem Gerät gespeichert (nicht "
            "verschlüsselt) und bei weiteren Sitzungen wiederverwendet.\n\nWenn Sie die automatische "
            "Routenberechnung verwenden, werden Start- und Zieladressen an OpenRouteService übertragen. Für die "
            "Entfernungsberechnung genügt der Ort; eine genaue Zieladresse ist nicht erforderlich.\n\nSie können "
            "lokal gespeicherte Benutzerdaten über Hilfe > Lokale Daten löschen entfernen. Zusätzlich stehen "
            "Cleanup-Skripte für Supportfälle zur Verfügung.");
  saveGrab(box, "privacy");
  EXPECT_TRUE(answer(box, "okButton"));
}

TEST_F(ShellTest, ManualOpensInTheBrowser) {
  screens::setUserPreferences(shelltest::completeProfile());
  auto shell = start();
  UrlSink sink;
  action(*shell, "actionAnleitung")->trigger();
  // Exactly one URL reaches the handler, and it is the manual's address.
  ASSERT_EQ(sink.urls.size(), 1u);
  EXPECT_EQ(sink.urls[0], screens::ManualURL());
}

TEST_F(ShellTest, ImprintWindowsWithTheMailLink) {
  screens::setUserPreferences(shelltest::completeProfile());
  auto shell = start();
  action(*shell, "actionImpressum")->trigger();
  // A second trigger opens a second visible imprint window instead of raising the first.
  action(*shell, "actionImpressum")->trigger();
  settle();
  std::vector<QWidget*> imprints;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "imprintWindow" && w->isVisible()) imprints.push_back(w);
  ASSERT_EQ(imprints.size(), 2u);
  QWidget* imp = imprints[0];
  EXPECT_EQ(imp->windowTitle(), "Impressum");
  EXPECT_EQ(imp->width(), 376);
  EXPECT_GT(imp->height(), 100);
  EXPECT_EQ(imp->findChild<QLabel*>("imprintMaker")->text().toStdString(), std::string(config::kMakerAddress));
  EXPECT_EQ(imp->findChild<QLabel*>("imprintDirector")->text().toStdString(),
            "Vertreten durch die Direktorin " + std::string(config::kDirectorName));
  QString contact = imp->findChild<QLabel*>("imprintContact")->text();
  EXPECT_TRUE(contact.contains("href=\"mailto:" + QString::fromUtf8(config::kProgramContact.email.data())));
  // The mailto link only works because the label itself opens external links.
  EXPECT_TRUE(imp->findChild<QLabel*>("imprintContact")->openExternalLinks());
  saveGrab(imp, "imprint");
}

// "&Kopieren\tStrg+C" -> "Kopieren"
std::string menuText(const QAction* a) {
  QString t = a->text().section(QLatin1Char('\t'), 0, 0);
  t.remove(QLatin1Char('&'));
  return t.toStdString();
}

// The expectations below depend on Qt's German translation file, so the test is skipped when that
// file is not installed.
TEST_F(ShellTest, QtsOwnTextsAreGerman) {
  const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
  if (!QFileInfo::exists(file))
    GTEST_SKIP() << "Qt's German texts are not installed (" << file.toStdString()
                 << "); scripts/setup.sh installs qt6-translations-l10n";
  screens::setUserPreferences(shelltest::completeProfile());
  auto shell = start();

  QLineEdit entry(QStringLiteral("Text"));
  // createStandardContextMenu returns a menu that the caller owns, hence the unique_ptr.
  std::unique_ptr<QMenu> menu(entry.createStandardContextMenu());
  std::vector<std::string> texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts.push_back(menuText(a));
  EXPECT_EQ(texts, (std::vector<std::string>{"Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren", "Einfügen",
                                             "Löschen", "Alles auswählen"}));
  for (QAction* a : menu->actions()) {
    if (menuText(a) == "Kopieren") {
      // The shortcut after the tab is translated as well, so it reads Strg rather than Ctrl.
      EXPECT_TRUE(a->text().endsWith(QStringLiteral("Strg+C"))) << a->text().toStdString();
    }
  }

  // Qt's own file dialog, which the save panels fall back to.
  QFileDialog dialog(shell->window(), QStringLiteral("XML speichern"));
  // Forcing Qt's own dialog means its widgets can be found by object name, which a native dialog
  // would not allow.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().remove(QLatin1Char('&')).toStdString(), "Dateiname:");
  // Its file list writes dates in the default locale: German also on an English desktop.
  EXPECT_EQ(QLocale().toString(QDate(2026, 12, 17), QStringLiteral("d. MMM yyyy")).toStdString(), "17. Dez. 2026");
}

// What Qt's file dialog lists for a file, in a program started with the environment of a
// desktop in another language: dates and sizes in German all the same, and the environment left
// as it was for the C library and the programs started from the application.
TEST(Startup, FileDialogListsDatesAndSizesInGermanOnEveryDesktop) {
  const auto dir = testutil::TempDir("app-locale");
  const auto file = dir / "Kosten.pdf";
  // 32348 bytes / 1024 = 31.59 KiB, which must be shown with a German decimal comma.
  testutil::WriteFile(file, std::string(32348, 'x'));  // 31,59 KiB
  std::tm when{};
  // tm_year counts from 1900 and tm_mon from 0, so 11 is the twelfth month; timegm reads the
  // fields as UTC, matching TZ=UTC in the probe's environment.
  when.tm_year = 2026 - 1900, when.tm_mon = 11, when.tm_mday = 17, when.tm_hour = 10, when.tm_min = 55;
  // Access and modification times are both set, so the date the dialog lists is fixed.
  const timespec times[2] = {{timegm(&when), 0}, {timegm(&when), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

  // Per case: a label, the variables added to an otherwise empty environment, and what the probe
  // must report for LC_CTYPE, LC_ALL and LANGUAGE, where "(unset)" is how the probe prints an
  // absent variable.
  const struct {
    const char* desktop;
    const char* env;
    const char* ctype;  // what the C library is left with; empty: not checked
    const char* lcAll;
    const char* language;
  } cases[] = {
      {"no language set", "", "C", "(unset)", "(unset)"},
      {"LANG=C.UTF-8", "LANG=C.UTF-8", "C.UTF-8", "(unset)", "(unset)"},
      {"English desktop", "LANG=en_US.UTF-8 LANGUAGE=en_US:en", "", "(unset)", "en_US:en"},
      {"English for everything", "LC_ALL=en_GB.UTF-8 LANG=C.UTF-8", "", "en_GB.UTF-8", "(unset)"},
      {"English dates and numbers only", "LANG=C.UTF-8 LC_TIME=en_US.UTF-8 LC_NUMERIC=en_US.UTF-8", "", "(unset)",
       "(unset)"},
  };
  for (const auto& c : cases) {
    // env -i starts from an empty environment, so only the listed variables reach the probe; HOME
    // points into the temporary folder rather than the user's home.
    const auto run = testutil::RunCommand(std::string("env -i PATH=/usr/bin:/bin TZ=UTC QT_QPA_PLATFORM=offscreen HOME='") +
                                          dir.string() + "' " + c.env + " '" + DIALOG_LIST_PROBE + "' '" +
                                          dir.string() + "' Kosten.pdf");
    ASSERT_EQ(run.exitCode, 0) << c.desktop << ": " << run.output;
    // Every case must show the German size and date with LC_NUMERIC still C, while LC_ALL and
    // LANGUAGE must keep the values the case set.
    testutil::ExpectContains(run.output, {"size=31,59 KiB\n", "date=17.12.26 10:55\n", "numeric=C\n",
                                          std::string("LC_ALL=") + c.lcAll + "\n",
                                          std::string("LANGUAGE=") + c.language + "\n"});
    if (*c.ctype) testutil::ExpectContains(run.output, {std::string("ctype=") + c.ctype + "\n"});
  }
  std::filesystem::remove_all(dir);
}

TEST_F(ShellTest, RoutePlannerWindowTakesItsHeightFromItsContent) {
  screens::setUserPreferences(shelltest::completeProfile());
  screens::ShellHooks hooks = recorder.hooks();
  // Only showRoutes is the real hook, so a routes window actually opens; the other hooks still
  // record.
  hooks.showRoutes = screens::DefaultShellHooks().showRoutes;
  screens::AppShell shell(config::BuiltinFS(), hooks);
  shell.window()->show();
  settle();
  shell.window()->menuBar()->findChild<QAction*>("actionRoutenplaner")->trigger();
  settle();
  QMainWindow* routes = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "routesWindow" && w->isVisible()) routes = qobject_cast<QMainWindow*>(w);
  ASSERT_NE(routes, nullptr);
  EXPECT_NE(routes->centralWidget(), nullptr);
  EXPECT_EQ(routes->width(), 376);
  // The window's height must at least fit its content's minimum size hint, so none of the content
  // is cut off.
  EXPECT_GE(routes->height(), routes->centralWidget()->minimumSizeHint().height());
  saveGrab(routes, "routes-window-from-menu");
}

}  // namespace

#include "app_test.moc"
