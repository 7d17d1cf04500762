#include "screens/widgets/panels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/testutil.h"

namespace screens {
namespace {

namespace fs = std::filesystem;

// Answers the next panel that opens, from within the event loop that the panel runs.
void answerNextPanel(std::function<void(QFileDialog*)> answer) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, tries = 0]() mutable {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (dialog && dialog->isVisible()) {
        timer->stop();
        timer->deleteLater();
        answer(dialog);
        return;
      }
    }
    if (++tries == 1000) {  // no panel: the test fails on its own
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

// The widget panel in place of the platform's, so that it can be found and answered offscreen.
class NativePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, before_); }

  QMainWindow window;

 private:
  bool before_ = false;
};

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
    d->selectFile(QString::fromStdString(letter.string()));
    QMetaObject::invokeMethod(d, "accept");  // as the panel's own button does
  });
  PanelResult result = core::Fail("nicht gefragt");
  std::atomic<bool> done = false;
  std::thread task([&] {
    result = askOpenPanel({.parent = &window,
                           .title = "Bestätigung auswählen",
                           .proposedName = {},
                           .filterName = "Bild oder PDF",
                           .extensions = {"pdf", "png", "jpg"}});
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
  task.join();
  ASSERT_TRUE(result) << result.error().message();
  ASSERT_TRUE(result->has_value());
  EXPECT_EQ(fs::path(**result), letter);
  EXPECT_TRUE(onUIThread);
  EXPECT_EQ(filters, QStringList{"Bild oder PDF (*.pdf *.png *.jpg)"});
  EXPECT_EQ(fileMode, QFileDialog::ExistingFile);
  fs::remove_all(dir);
}

// A window that went while a background caller waited is no parent any more.
TEST_F(NativePanels, ParentGoneBeforeThePanelOpens) {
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
