/*
 * Tests askSavePanel and askOpenPanel with Qt's widget file dialog in place of the platform's.
 * This lets each test catch the next QFileDialog through answerNextPanel and answer it: cancel it,
 * pick a file or type a name. The tests check the request the panel shows and the result: an
 * error, no value for a cancel, or the chosen path. They also check the extension added to a typed
 * name, the replace question, scanner input kept out of the name, and calls from a background
 * thread. Finally they check the folder the next panel starts at, and the functions a test can set
 * in place of either panel.
 */
#include "screens/widgets/panels.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "screens/widgets/scan_keys.h"
#include "support/testutil.h"
#include "support/widgets_qt.h"

namespace screens {
namespace {

namespace fs = std::filesystem;

// The function given is run with the next QFileDialog that appears.
void answerNextPanel(std::function<void(QFileDialog*)> answer) { widgetstest::answerNext<QFileDialog>(std::move(answer)); }

// Types the name into the panel's name entry and presses Return, as a user does.
void typeName(QFileDialog* d, const QString& name) {
  // The object name of the name entry in Qt's widget file dialog; the ASSERT ends this helper if
  // it is missing.
  auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  // Cleared first so the typed name replaces the proposed one instead of adding to it.
  edit->clear();
  QTest::keyClicks(edit, name);
  // Return accepts the way a user does, so the panel's own handling of the name, such as
  // completing the extension or asking before a replace, runs.
  QTest::keyClick(edit, Qt::Key_Return);
}

// The panel at dir with its name entry emptied and focused, for the name to be typed.
QLineEdit* emptyNameIn(QFileDialog* d, const fs::path& dir) {
  d->setDirectory(QString::fromStdString(dir.string()));
  auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // Returns null rather than asserting, because a gtest ASSERT can only be used in a function
  // returning void; the caller asserts instead.
  if (!edit) return nullptr;
  edit->setFocus();
  edit->clear();
  return edit;
}

// Chooses a file as the panel's own button does. Not selectFile(): it leaves the name entry alone
// once that has the focus, which a panel just shown gains at its own time.
void chooseFile(QFileDialog* d, const fs::path& file) {
  d->setDirectory(QString::fromStdString(file.parent_path().string()));
  auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromStdString(file.filename().string()));
  // accept takes the file from the name entry's text in the folder just set.
  QMetaObject::invokeMethod(d, "accept");
}

// The widget panel in place of the platform's, so that it can be found and answered offscreen.
class NativePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved so TearDown puts back whatever value the attribute had.
    before_ = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    window.resize(400, 300);
    window.show();
    // Waits until the window is on screen, so panels parented to it can be shown and focused.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, before_); }

  QMainWindow window;

 private:
  bool before_ = false;
};

// The answer records what the panel was opened with and then rejects it, so askSavePanel returns a
// cancel.
TEST_F(NativePanels, SavePanelShowsTheRequestAndCancels) {
  QString title, selected, filter, name;
  QStringList filters;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QWidget* parent = nullptr;
  answerNextPanel([&](QFileDialog* d) {
    title = d->windowTitle();
    name = d->objectName();
    filters = d->nameFilters();
    filter = d->selectedNameFilter();
    // The first selected file is the proposed name in the start folder; only its file name is
    // compared, since the folder can differ.
    selected = d->selectedFiles().value(0);
    mode = d->acceptMode();
    parent = d->parentWidget();
    d->reject();
  });
  PanelResult result = askSavePanel({.parent = &window,
                                     .title = "Kostenzusammenstellung speichern",
                                     .proposedName = "Kostenzusammenstellung-2026-03-05.pdf",
                                     .filterName = "Dokument",
                                     .extensions = {"pdf"}});
  // A cancel is success with no value, so the result is checked for an error first and only then
  // for a value.
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_FALSE(result->has_value());  // cancelled
  EXPECT_EQ(name, "savePanel");
  EXPECT_EQ(title, "Kostenzusammenstellung speichern");
  EXPECT_EQ(filters, QStringList{"Dokument (*.pdf)"});
  EXPECT_EQ(filter, "Dokument (*.pdf)");
  EXPECT_EQ(QFileInfo(selected).fileName(), "Kostenzusammenstellung-2026-03-05.pdf");
  EXPECT_EQ(mode, QFileDialog::AcceptSave);
  EXPECT_EQ(parent, &window);
}

// The request comes from another thread, but the panel must be built on the UI thread, the one
// this test body runs on.
TEST_F(NativePanels, OpenPanelFromABackgroundTaskRunsOnTheUIThread) {
  auto dir = testutil::TempDir("panels");
  const fs::path letter = dir / "Bestätigung.png";
  testutil::WriteFile(letter, "png");
  QStringList filters;
  bool onUIThread = false;
  QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
  answerNextPanel([&](QFileDialog* d) {
    filters = d->nameFilters();
    fileMode = d->fileMode();
    onUIThread = QThread::currentThread() == qApp->thread();
    chooseFile(d, letter);
  });
  // Preset to a failure, so a result that is never written fails the check.
  PanelResult result = core::Fail("nicht gefragt");
  // Atomic because the task thread writes it while the UI thread reads it in its wait loop.
  std::atomic<bool> done = false;
  std::thread task([&] {
    result = askOpenPanel({.parent = &window,
                           .title = "Bestätigung auswählen",
                           .proposedName = {},
                           .filterName = "Bild oder PDF",
                           .extensions = {"pdf", "png", "jpg"}});
    done = true;
  });
  // qWaitFor processes events while it waits for up to 10000 ms, which is what lets the panel open
  // on this thread.
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
  // Joined after done, so result is read only once the task thread has written it.
  task.join();
  ASSERT_TRUE(result) << result.error().message();
  ASSERT_TRUE(result->has_value());
  EXPECT_EQ(fs::path(**result), letter);
  EXPECT_TRUE(onUIThread);
  EXPECT_EQ(filters, QStringList{"Bild oder PDF (*.pdf *.png *.jpg)"});
  // The open panel accepts only a file that exists.
  EXPECT_EQ(fileMode, QFileDialog::ExistingFile);
  fs::remove_all(dir);
}

// A window that went while a background caller waited is no parent any more.
TEST_F(NativePanels, ParentGoneBeforeThePanelOpens) {
  // The request carries a pointer to a widget that is already deleted; the panel must open with no
  // parent at all. seen starts at the window, so null shows the panel set it.
  auto* gone = new QWidget;
  QWidget* parent = gone;
  delete gone;
  QWidget* seen = &window;
  answerNextPanel([&](QFileDialog* d) {
    seen = d->parentWidget();
    d->reject();
  });
  PanelResult result = askSavePanel({.parent = parent, .title = "XML speichern", .proposedName = "a.xml",
                                     .filterName = "XML", .extensions = {"xml"}});
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->has_value());
  EXPECT_EQ(seen, nullptr);
}

// A name typed without the filter's extension is saved with it.
TEST_F(NativePanels, SavePanelAddsTheExtensionToATypedName) {
  // Each case saves in one temporary folder. A name without the filter's extension gets it, even
  // if the name already has a dot, as in v2. An ending that matches the extension in other letter
  // case is kept as typed.
  const auto dir = testutil::TempDir("panels");
  const struct {
    const char* typed;
    const char* extension;
    const char* saved;
  } cases[] = {
      {"Rechnung", "pdf", "Rechnung.pdf"},
      {"Kosten Mai", "odt", "Kosten Mai.odt"},
      {"Rechnung Nr. 5", "pdf", "Rechnung Nr. 5.pdf"},
      {"Rechnung.v2", "pdf", "Rechnung.v2.pdf"},
      {"Rechnung.PDF", "pdf", "Rechnung.PDF"},
      {"Scan.xml", "xml", "Scan.xml"},
  };
  for (const auto& c : cases) {
    answerNextPanel([&](QFileDialog* d) {
      d->setDirectory(QString::fromStdString(dir.string()));
      typeName(d, QString::fromUtf8(c.typed));
      // A panel still open means Return did not take the name; rejecting it lets askSavePanel
      // return, so the loop goes on instead of waiting.
      if (d->isVisible()) {
        ADD_FAILURE() << c.typed << ": the panel did not take the name";
        d->reject();
      }
    });
    // The proposed name carries the case's extension, so it matches the only filter.
    PanelResult result = askSavePanel({.parent = &window, .title = "Dokument speichern",
                                       .proposedName = std::string("Vorschlag.") + c.extension,
                                       .filterName = "Dokument", .extensions = {c.extension}});
    ASSERT_TRUE(result) << c.typed << ": " << result.error().message();
    ASSERT_TRUE(result->has_value()) << c.typed;
    EXPECT_EQ(fs::path(**result), dir / c.saved) << c.typed;
  }
  fs::remove_all(dir);
}

// The panel asks whether to replace a file under the completed name, not the typed one.
TEST_F(NativePanels, SavePanelAsksBeforeReplacingUnderTheCompletedName) {
  // The old file must survive: the replace question is answered No.
  const auto dir = testutil::TempDir("panels");
  testutil::WriteFile(dir / "Rechnung.pdf", "%PDF old");
  QString question;
  answerNextPanel([&](QFileDialog* d) {
    d->setDirectory(QString::fromStdString(dir.string()));
    // Registered inside the panel's answer because the question only appears once the name is
    // typed and Return is pressed.
    widgetstest::answerNext<QMessageBox>([&](QMessageBox* box) {
      question = box->text();
      box->button(QMessageBox::No)->click();
    });
    typeName(d, QStringLiteral("Rechnung"));
    EXPECT_TRUE(d->isVisible());  // "No" keeps the panel open
    d->reject();
  });
  PanelResult result = askSavePanel({.parent = &window, .title = "Dokument speichern", .proposedName = "x.pdf",
                                     .filterName = "Dokument", .extensions = {"pdf"}});
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->has_value());
  // The question names the completed file, with the added extension.
  EXPECT_TRUE(question.contains(QStringLiteral("Rechnung.pdf"))) << question.toStdString();
  EXPECT_EQ(testutil::ReadFile(dir / "Rechnung.pdf"), "%PDF old");
  fs::remove_all(dir);
}

// A hand scanner types into whatever has the focus. A scan that arrives while the panel is open
// changes neither the name nor the panel's answer; what a person types still counts.
TEST_F(NativePanels, ScansNeverReachTheOpenPanel) {
  // A scan is text between a pair of "#", with brackets or braces inside and a line end after it.
  // refused counts the scanRefused calls, one for each scan. A person's "#" that is not followed
  // by a bracket is passed through after the hold time.
  const auto dir = testutil::TempDir("panels");
  const QString scan = QStringLiteral("#[\"na\":\"Jörg\",\"nu\":\"B-7\"]#\n");
  const struct {
    const char* name;
    QString typed;           // into the panel's window, with the name entry emptied first
    QString nameAfter;       // what the name entry then holds
    int refused;             // scans reported
  } cases[] = {
      {"scan", scan, "", 1},
      {"braced", QStringLiteral("#{\"nu\":\"B-7\"}#\n"), "", 1},
      {"two scans", scan + scan, "", 2},
      {"typed around a scan", QStringLiteral("Rech") + scan + QStringLiteral("nung"), "Rechnung", 1},
      {"hash typed by a person", QStringLiteral("Nr#2 #x ##"), "Nr#2 #x ##", 0},
      {"hash at the end", QStringLiteral("Nr#"), "Nr#", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int refused = 0;
    QString nameAfter;
    bool stayedOpen = false;
    answerNextPanel([&](QFileDialog* d) {
      QLineEdit* edit = emptyNameIn(d, dir);
      ASSERT_NE(edit, nullptr);
      // Keys go to the panel's window and reach whatever has the focus, as a hand scanner's keys
      // do.
      widgetstest::typeIntoWindow(d->windowHandle(), c.typed);
      QTest::qWait(ScanKeys::kHoldMs + 50);  // a "#" of a person shows once no "[" follows
      nameAfter = edit->text();
      stayedOpen = d->isVisible();
      // The user then chooses the name.
      widgetstest::typeIntoWindow(d->windowHandle(), QStringLiteral("Gewählt\n"));
    });
    PanelResult result = askSavePanel({.parent = &window, .title = "XML speichern", .proposedName = "Vorschlag.xml",
                                       .filterName = "XML", .extensions = {"xml"},
                                       .scanRefused = [&] { ++refused; }});
    // A scan's line end must not accept the panel.
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(nameAfter, c.nameAfter);
    EXPECT_EQ(refused, c.refused);
    ASSERT_TRUE(result) << result.error().message();
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(fs::path(**result), dir / (c.nameAfter.toStdString() + "Gewählt.xml"));
  }
  fs::remove_all(dir);
}

// What a person types into the name stays as typed, in order, also with a "#" or "#[" in it: a
// "#" held back for a possible scan goes before the key or click that follows it.
TEST_F(NativePanels, WhatAPersonTypesIsTheName) {
  // The keys come 120 ms apart, a person's pace, and the typed text must become the name exactly,
  // with no scan reported.
  const auto dir = testutil::TempDir("panels");
  const struct {
    const char* name;
    std::function<void(QFileDialog*, quint64 time)> type;
    const char* saved;
  } cases[] = {
      {"brackets at a person's pace",
       [](QFileDialog* d, quint64 time) {
         widgetstest::typeAtPace(d->windowHandle(), QStringLiteral("Liste #[2]\n"), time, 120);
       }, "Liste #[2].xml"},
      {"a key without text behind the hash",
       [](QFileDialog* d, quint64 time) {
         // The held "#" must go in before the Left key moves the cursor. Left then puts the cursor
         // between "b" and "#", so "c" goes there and the name ends up "abc#".
         time = widgetstest::typeAtPace(d->windowHandle(), QStringLiteral("ab#"), time, 120);
         widgetstest::keyAt(d->windowHandle(), time, Qt::Key_Left);
         widgetstest::typeAtPace(d->windowHandle(), QStringLiteral("c\n"), time + 120, 120);
       }, "abc#.xml"},
      {"a click on the save button behind the hash",
       [](QFileDialog* d, quint64 time) {
         // The held "#" must reach the entry before the click on Save accepts the panel.
         widgetstest::typeAtPace(d->windowHandle(), QStringLiteral("Nr#"), time, 120);
         auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
         ASSERT_NE(box, nullptr);
         QPushButton* save = box->button(QDialogButtonBox::Save);
         ASSERT_NE(save, nullptr);
         // The click goes to the window at the button's position mapped into the dialog, so it
         // takes the same window event path as the typed keys.
         QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, save->mapTo(d, save->rect().center()));
       }, "Nr#.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answerNextPanel([&](QFileDialog* d) {
      QLineEdit* edit = emptyNameIn(d, dir);
      ASSERT_NE(edit, nullptr);
      // 1000 is the first event's timestamp; each typing helper counts on from the time it is
      // given.
      c.type(d, 1000);
      if (d->isVisible()) {
        ADD_FAILURE() << "the panel did not take the name " << edit->text().toStdString();
        d->reject();
      }
    });
    int refused = 0;
    PanelResult result = askSavePanel({.parent = &window, .title = "XML speichern", .proposedName = "Vorschlag.xml",
                                       .filterName = "XML", .extensions = {"xml"},
                                       .scanRefused = [&] { ++refused; }});
    EXPECT_TRUE(result && result->has_value());
    if (result && result->has_value()) EXPECT_EQ(fs::path(**result), dir / c.saved);
    EXPECT_EQ(refused, 0);
  }
  fs::remove_all(dir);
}

// Where the panels open: the folder used last in this run, else the documents folder, else home.
class PanelFolders : public NativePanels {
 protected:
  // Points HOME at a fresh temporary folder and unsets XDG_CONFIG_HOME, so the documents folder is
  // looked for under that folder. The folder remembered in this run is forgotten before and after
  // each test.
  void SetUp() override {
    NativePanels::SetUp();
    home_ = testutil::TempDir("panels-home");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      // nullopt marks a variable that was unset, so TearDown unsets it again rather than setting
      // it empty.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    // Clears the folder remembered by earlier tests in this run, so the start folder comes only
    // from this test's steps.
    forgetPanelFolder();
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    // Forgotten again, so later tests do not start in a temporary folder that is about to be
    // removed.
    forgetPanelFolder();
    fs::remove_all(home_);
    NativePanels::TearDown();
  }

  // The folder the save panel opens at and the file it proposes there; cancelled.
  std::pair<fs::path, fs::path> saveOpensAt() {
    // Returns the panel's start folder and its proposed file there; the panel is cancelled.
    fs::path folder, proposed;
    answerNextPanel([&](QFileDialog* d) {
      folder = d->directory().absolutePath().toStdString();
      proposed = d->selectedFiles().value(0).toStdString();
      d->reject();
    });
    // The EXPECT reports a failing call, but the folders are returned either way.
    EXPECT_TRUE(askSavePanel(saveRequest));
    return {folder, proposed};
  }

  // The same save request is used for each look at the start folder.
  PanelRequest saveRequest{.parent = &window, .title = "Kostenzusammenstellung speichern",
                           .proposedName = "Kostenzusammenstellung-2026-03-05.pdf", .filterName = "Dokument",
                           .extensions = {"pdf"}};
  fs::path home_;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The steps run in order, each starting from the folder the previous step left remembered.
TEST_F(PanelFolders, LastFolderOfThisRunElseDocumentsElseHome) {
  const fs::path documents = home_ / "Documents";
  fs::create_directory(documents);
  EXPECT_EQ(saveOpensAt(), std::pair(documents, documents / "Kostenzusammenstellung-2026-03-05.pdf"));
  // With no documents folder left, the panel falls back to home.
  fs::remove(documents);
  EXPECT_EQ(saveOpensAt().first, home_);

  // A file chosen in the open panel: the save panel follows to its folder.
  const fs::path letters = home_ / "Briefe";
  fs::create_directory(letters);
  testutil::WriteFile(letters / "Bestätigung.pdf", "%PDF");
  // A file picked in the open panel makes its folder the remembered one.
  answerNextPanel([&](QFileDialog* d) {
    chooseFile(d, letters / "Bestätigung.pdf");
  });
  ASSERT_TRUE(askOpenPanel({.parent = &window, .title = "Bestätigung auswählen", .proposedName = {},
                            .filterName = "PDF", .extensions = {"pdf"}}));
  EXPECT_EQ(saveOpensAt(), std::pair(letters, letters / "Kostenzusammenstellung-2026-03-05.pdf"));

  // A file saved elsewhere: the next panel, open or save, starts there.
  const fs::path claims = home_ / "Abrechnungen";
  fs::create_directory(claims);
  // Saving in another folder makes that folder the start for both kinds of panel.
  answerNextPanel([&](QFileDialog* d) {
    d->setDirectory(QString::fromStdString(claims.string()));
    typeName(d, QStringLiteral("Rechnung"));
  });
  ASSERT_TRUE(askSavePanel(saveRequest));
  fs::path openAt;
  answerNextPanel([&](QFileDialog* d) {
    openAt = d->directory().absolutePath().toStdString();
    d->reject();
  });
  ASSERT_TRUE(askOpenPanel({.parent = &window, .title = "Bestätigung auswählen", .proposedName = {},
                            .filterName = "PDF", .extensions = {"pdf"}}));
  EXPECT_EQ(openAt, claims);
  EXPECT_EQ(saveOpensAt().first, claims);

  // The folder is gone: back to home (no documents folder here).
  fs::remove_all(claims);
  EXPECT_EQ(saveOpensAt().first, home_);
  // panelStartFolder gives the same folder without opening a panel.
  EXPECT_EQ(fs::path(panelStartFolder()), home_);
}

// setSavePanel and setOpenPanel put a test's function in place of the panel, and an empty function
// puts the panel back. The calls add to asked in turn. The save call is the first entry. The first
// open call makes size 2 and returns no value. The second open call makes size 3 and fails. The
// save from another thread adds the fourth entry.
TEST(Panels, TestsAnswerUntilTheNativePanelIsBack) {
  std::vector<std::string> asked;
  setSavePanel([&](const PanelRequest& r) -> PanelResult {
    asked.push_back("save " + r.title + " " + r.proposedName);
    return std::string("/tmp/a.pdf");
  });
  setOpenPanel([&](const PanelRequest& r) -> PanelResult {
    asked.push_back("open " + r.title + " " + std::to_string(r.extensions.size()));
    if (asked.size() > 2) return core::Fail("kaputt");
    return std::nullopt;
  });
  PanelRequest save{.title = "Honorarabrechnung speichern", .proposedName = "Honorarabrechnung-2026-03-05.odt",
                    .filterName = "Dokument", .extensions = {"odt"}};
  PanelRequest open{.title = "Bestätigung auswählen", .proposedName = {}, .filterName = "Bild", .extensions = {"png", "jpg"}};
  EXPECT_EQ(askSavePanel(save).value(), std::optional<std::string>("/tmp/a.pdf"));
  EXPECT_EQ(askOpenPanel(open).value(), std::nullopt);
  auto failed = askOpenPanel(open);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "kaputt");
  // From another thread the answer comes straight from the test's function.
  std::thread([&] { EXPECT_EQ(askSavePanel(save).value(), std::optional<std::string>("/tmp/a.pdf")); }).join();
  EXPECT_EQ(asked, (std::vector<std::string>{"save Honorarabrechnung speichern Honorarabrechnung-2026-03-05.odt",
                                             "open Bestätigung auswählen 2", "open Bestätigung auswählen 2",
                                             "save Honorarabrechnung speichern Honorarabrechnung-2026-03-05.odt"}));
  // Empty functions put the real panels back.
  setSavePanel({});
  setOpenPanel({});

  // The native one is back: it opens (and is cancelled here).
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
  bool opened = false;
  answerNextPanel([&](QFileDialog* d) {
    opened = true;
    d->reject();
  });
  auto native = askSavePanel(save);
  ASSERT_TRUE(native);
  EXPECT_FALSE(native->has_value());
  EXPECT_TRUE(opened);
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
}

}  // namespace
}  // namespace screens
