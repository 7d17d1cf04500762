/*
 * Drives finishWithEmailOffer and invoiceEmailFallback in a shown main window, with fake external
 * programs and a replaced platform hook table, then reads the dialogs that appear, the URLs handed
 * to openURL and the argument lists each fake recorded. SetUp installs openURL and showMainScreen
 * hooks that write into the fixture's fields, so each test can check which mailto URL went out and
 * that the main screen replaced the form. offer() is the shared path: it starts the offer, waits
 * for the yes/no box, clicks one answer and checks that the main screen was shown once. The tests
 * differ mainly in the handler that xdg-mime reports and in which fake programs exist or fail.
 */
#include "screens/delivery/invoice_email.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "core/registries.h"
#include "mailer/mailer.h"
#include "screens/delivery/invoice_texts.h"
#include "screens/widgets/theme.h"
#include "support/mailer_fakes.h"
#include "support/testutil.h"
#include "support/widgets_qt.h"

namespace {

using Args = std::vector<std::string>;
using widgetstest::closeDialogs;
using widgetstest::findDialog;

// The dialogs open after the call has returned, so this polls for up to ten seconds. The lambda
// stores the found box as a side effect, and a timeout returns nullptr so callers can ASSERT_TRUE
// on the result.
QMessageBox* waitForBox(const char* name) {
  QMessageBox* box = nullptr;
  if (!QTest::qWaitFor([&] { return (box = findDialog(name)) != nullptr; }, 10000)) return nullptr;
  return box;
}

const std::string kContact = "Dr. Jörg Groß";
const std::string kAddress = "joerg.gross@orbek-institut.example";

class EmailOffer : public ::testing::Test {
 protected:
  QMainWindow window;
  testutil::FakePrograms fakes;
  std::vector<QUrl> opened;
  // Returned by the openURL hook; a test sets it to false to make opening the mailto URL fail.
  bool openResult = true;
  // Counts showMainScreen calls; offer() expects exactly one per offer, so loops reset it before
  // each case.
  int mainScreens = 0;
  std::string mainScreenUser;
  // Folder under the fake programs' root that the attachment paths point into; SetUp creates it
  // and its Belege subfolder so the folders to reveal exist.
  std::filesystem::path docs;

  void SetUp() override {
    screens::applyTheme(*qApp);
    core::initRegistries();
    // Resetting before installing hooks starts every test from the default table; TearDown resets
    // again so later suites never call into this fixture's lambdas.
    screens::resetEmailPlatform();
    auto& p = screens::emailPlatform();
    p.openURL = [this](const QUrl& url) {
      opened.push_back(url);
      return openResult;
    };
    p.showMainScreen = [this](QMainWindow* w, const core::UserData& user) {
      ASSERT_EQ(w, &window);
      ++mainScreens;
      mainScreenUser = user.FirstName;
      // The label text lets tests tell from window.centralWidget() whether the main screen
      // replaced the "Formular" label.
      w->setCentralWidget(new QLabel("Hauptbildschirm"));
    };
    window.setCentralWidget(new QLabel("Formular"));
    window.resize(512, 660);
    window.show();
    docs = fakes.Root() / "Dokumente";
    std::filesystem::create_directories(docs / "Belege");
  }
  void TearDown() override {
    closeDialogs();
    screens::resetEmailPlatform();
    core::initRegistries();
  }

  // Four entries: the PDF, a blank string, the XML and a receipt in a subfolder. The blank entry
  // checks that blank paths are dropped before attaching.
  Args files() const {
    return {(docs / "Kostenzusammenstellung-2026-03-05.pdf").string(), "  ",
            (docs / "Kostenzusammenstellung-2026-03-05.xml").string(), (docs / "Belege/Fahrkarte.pdf").string()};
  }
  // Removing index 1 gives the three paths expected as attachments: PDF, XML and
  // Belege/Fahrkarte.pdf, in that order.
  Args attached() const {
    Args f = files();
    f.erase(f.begin() + 1);
    return f;
  }

  // Offers the e-mail and answers the question.
  void offer(const std::string& contact, const std::string& subject, const std::string& body, bool yes) {
    core::UserData user;
    user.FirstName = "Erika";
    screens::finishWithEmailOffer(&window, contact, subject, body, user, files());
    QMessageBox* box = waitForBox("emailOfferDialog");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), "E-Mail erstellen");
    // The yes/no buttons are looked up by object name, so a change of button texts does not break
    // the click.
    QTest::mouseClick(box->findChild<QPushButton*>(yes ? "yesButton" : "noButton"), Qt::LeftButton);
    EXPECT_EQ(mainScreens, 1);
    EXPECT_EQ(mainScreenUser, "Erika");
  }
};

TEST_F(EmailOffer, QuestionNamesTheRecipient) {
  struct Case {
    std::string contact, shown;
  } cases[] = {{kContact, kContact}, {"  ", "die zuständige Stelle"}};
  for (const auto& c : cases) {
    core::UserData user;
    // An empty file list is enough here because only the question text is checked.
    screens::finishWithEmailOffer(&window, c.contact, "S", "B", user, {});
    QMessageBox* box = waitForBox("emailOfferDialog");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text().toStdString(),
              "Die Datei wurde gespeichert. Soll jetzt eine E-Mail an " + c.shown +
                  " erstellt werden?\n\nDie erzeugten Dateien werden der E-Mail automatisch als Anhang beigefügt. "
                  "Das Dokument muss nicht händisch unterschrieben werden.");
    if (c.contact == kContact) widgetstest::saveGrab(box, "email-offer");
    // Closing before the next case keeps waitForBox from finding the previous case's box.
    closeDialogs();
  }
}

// Answering no must start nothing: neither the handler lookup nor the mail client runs, even after
// 100 ms in which a background task could have started.
TEST_F(EmailOffer, NoShowsMainScreenOnly) {
  fakes.Add("xdg-mime", 0, "thunderbird.desktop\n");
  fakes.Add("thunderbird");
  offer(kContact, "S", "B", false);
  QTest::qWait(100);
  EXPECT_TRUE(fakes.Calls("xdg-mime").empty());
  EXPECT_TRUE(fakes.Calls("thunderbird").empty());
  EXPECT_EQ(qobject_cast<QLabel*>(window.centralWidget())->text(), "Hauptbildschirm");
}

// Texts that must reach the mail program untouched and never change the command.
const std::string kSubject = "Kostenzusammenstellung -e \"MAT\" 'x' \\ & % # Ελληνικά $(id)";
// The body carries real line breaks, a literal backslash-n and a line that looks like a
// command-line option.
const std::string kBody = "Zeile 1\nZeile 2 – O'Brien & Co. 100 % #1\n\\n\n--help";

// The first supported client gets a single -compose argument built by the mailer's
// compose-argument function from the resolved address, the texts and the non-blank files.
TEST_F(EmailOffer, ThunderbirdGetsTheMessage) {
  fakes.Add("xdg-mime", 0, "org.mozilla.Thunderbird.desktop\n");
  fakes.Add("thunderbird");
  offer(kContact, kSubject, kBody, true);
  // The main screen is there at once; the mail program follows in the background.
  EXPECT_EQ(qobject_cast<QLabel*>(window.centralWidget())->text(), "Hauptbildschirm");
  // The launch happens in the background, so the test waits for the recorded call instead of
  // reading the calls at once.
  auto calls = fakes.WaitForCalls("thunderbird", 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (Args{"-compose", mailer::thunderbirdComposeArg(kAddress, kSubject, kBody, attached())}));
  // The ASCII single quote arrives as U+2019, so it cannot end the quoted subject field; the
  // backslash, $(id) and the other symbols stay literal.
  EXPECT_NE(calls[0][1].find("subject='Kostenzusammenstellung -e \"MAT\" \u2019x\u2019 \\ & % # Ελληνικά $(id)'"),
            std::string::npos);
  EXPECT_NE(calls[0][1].find("attachment='file://" + attached()[0] + ",file://"), std::string::npos);
  EXPECT_TRUE(calls[0][1].ends_with("',format='text'")) << calls[0][1];
  QTest::qWait(100);
  // On success there is no attach-by-hand dialog and no mailto URL is opened.
  EXPECT_FALSE(findDialog("emailAttachInfoDialog"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(EmailOffer, ScriptClientGetsTheMessageUnchanged) {
  // xdg-mime naming a bundle identifier drives the AppleScript path with the fake osascript.
  fakes.Add("xdg-mime", 0, "com.apple.mail\n");
  fakes.Add("osascript");
  offer(kContact, kSubject, kBody, true);
  auto calls = fakes.WaitForCalls("osascript", 1);
  ASSERT_EQ(calls.size(), 1u);
  // The script path passes the fixed script, then address, subject, body and each attachment path
  // as separate arguments, so no text is ever parsed as part of the command.
  Args want{"-e", mailer::kMailScript, kAddress, kSubject, kBody};
  for (const auto& f : attached()) want.push_back(f);
  EXPECT_EQ(calls[0], want);
}

TEST_F(EmailOffer, FailuresEndInTheMailtoFallback) {
  struct Case {
    const char* name;
    const char* handler;
    const char* program;  // installed fake, may fail
    int exitCode;
  } cases[] = {
      {"unsupported handler", "org.gnome.Evolution.desktop\n", nullptr, 0},
      {"no handler", "", nullptr, 0},
      {"thunderbird missing", "thunderbird.desktop\n", nullptr, 0},
      {"script fails", "com.microsoft.outlook\n", "osascript", 1},
      {"osascript missing", "com.apple.mail\n", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh FakePrograms for each case, so the xdg-open calls checked below belong to this case
    // only.
    testutil::FakePrograms local;
    local.Add("xdg-mime", 0, c.handler);
    local.Add("xdg-open");
    if (c.program) local.Add(c.program, c.exitCode, "execution error: Microsoft Outlook got an error.");
    // Reset because offer() expects exactly one main screen and the check below expects exactly
    // one opened URL per case.
    mainScreens = 0;
    opened.clear();
    offer(kContact, "Honorarabrechnung 12 – Fortbildung", "Zeile 1\nZeile 2", true);
    QMessageBox* info = waitForBox("emailAttachInfoDialog");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->windowTitle(), "Anhänge manuell hinzufügen");
    EXPECT_EQ(info->text(),
              "Die Anhänge konnten nicht automatisch hinzugefügt werden. Die gespeicherten Dateien werden im "
              "Dateimanager angezeigt – bitte ziehen Sie sie in die E-Mail (Drag & Drop).");
    ASSERT_EQ(opened.size(), 1u);
    // FullyEncoded shows the encoding: a space becomes %20, the en dash its UTF-8 bytes %E2%80%93
    // and the newline %0A.
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded).toStdString(),
              "mailto:" + kAddress +
                  "?subject=Honorarabrechnung%2012%20%E2%80%93%20Fortbildung&body=Zeile%201%0AZeile%202");
    // One file per folder: the PDF's folder and the receipts folder.
    EXPECT_EQ(local.Calls("xdg-open"), (std::vector<Args>{{docs.string()}, {(docs / "Belege").string()}}));
    if (c.name == std::string("unsupported handler")) widgetstest::saveGrab(info, "email-fallback-info");
    closeDialogs();
  }
}

TEST_F(EmailOffer, MailtoThatCannotOpenShowsError) {
  fakes.Add("xdg-mime", 0, "org.gnome.Evolution.desktop\n");
  fakes.Add("xdg-open");
  openResult = false;
  // A blank contact is passed so that the recipient part of the URL stays empty.
  offer("", "S", "B", true);
  QMessageBox* err = waitForBox("emailErrorDialog");
  ASSERT_TRUE(err);
  EXPECT_EQ(err->windowTitle(), "Fehler");
  EXPECT_EQ(err->icon(), QMessageBox::Information) << "an information, not the critical style";
  EXPECT_EQ(err->text(),
            "Die E-Mail konnte nicht erstellt werden.\nFür E-Mail-Links (mailto) ist kein Programm eingerichtet.");
  // A blank contact gives no recipient.
  ASSERT_EQ(opened.size(), 1u);
  // With no recipient the URL starts "mailto:?" and still carries subject and body.
  EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), "mailto:?subject=S&body=B");
  widgetstest::saveGrab(err, "email-error");
  QTest::qWait(100);
  // When the mailto URL cannot be opened, no folder is revealed and no attach-by-hand dialog
  // follows.
  EXPECT_TRUE(fakes.Calls("xdg-open").empty());
  EXPECT_FALSE(findDialog("emailAttachInfoDialog"));
}

// invoiceEmailFallback is called directly, with xdg-open exiting 3; the info dialog must still
// appear.
TEST_F(EmailOffer, FallbackWithFailingRevealStillInforms) {
  fakes.Add("xdg-open", 3, "no file manager");
  // "Sekretariat" resolves to the default contact's address, and the empty subject and body leave
  // no query, so the URL is only "mailto:" plus that address.
  screens::invoiceEmailFallback(&window, "Sekretariat", "", "", {"/nirgends/a.pdf"});
  ASSERT_TRUE(waitForBox("emailAttachInfoDialog"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded).toStdString(), "mailto:" + core::defaultContact().Email);
  // The folder revealed is the parent of the given file, even though that file does not exist.
  EXPECT_EQ(fakes.Calls("xdg-open"), (std::vector<Args>{{"/nirgends"}}));
}

}  // namespace
