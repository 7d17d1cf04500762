/*
 * Drives the user data form through its widgets: its state for an empty profile, typing a profile
 * while entry errors, the form hint and the per-claim availability texts follow, and saving into
 * the preferences store. Other tests use the binding layer directly, the optional account holder
 * section, school completion, the back confirmation and long or odd texts. SetUp installs a fake
 * school search that records each query and returns two fixed schools; TearDown removes it. type()
 * replaces an entry's text by keyboard, so the form's change handling runs as it would for a user.
 */
#include "screens/user/user_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "addons/completion_entry.h"
#include "screens/user/main_screen.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"
#include "support/shell_gui.h"

namespace {

using shelltest::answer;
using shelltest::findDialog;
using widgetstest::saveGrab;
using shelltest::settle;

// The message for a missing name; an empty profile shows it as the hint, in each availability text
// and in the save error dialog.
const char* kNameMessage = "Bitte geben Sie Ihren Vor- und Nachnamen an.";

class UserFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screens::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    // The lambda captures this, so TearDown must remove it before the fixture is destroyed.
    screens::SetUserFormSchoolSearch([this](const std::string& text) {
      searches.push_back(text);
      // Returns both schools whatever the text.
      return core::Result<std::vector<kurvato::SchoolDatabaseEntry>>(schools);
    });
    window.resize(512, 660);
    window.show();
  }
  void TearDown() override { screens::SetUserFormSchoolSearch({}); }

  void open(const core::UserData& u) {
    screens::showUserFormScreen(&window, u);
    settle();
  }
  template <class T = QLineEdit>
  T* get(const char* name) {
    T* w = window.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void type(const char* entry, const QString& text) {
    QLineEdit* e = get(entry);
    e->setFocus();
    e->selectAll();
    // keyClicks with an empty string sends nothing, so Delete removes the selection instead.
    if (text.isEmpty()) {
      QTest::keyClick(e, Qt::Key_Delete);
    } else {
      QTest::keyClicks(e, text);
    }
    settle();
  }
  QPushButton* saveButton() { return get<QPushButton>("saveButton"); }
  // A hidden hint counts as "", so tests compare against "" whether the label is hidden or empty.
  QString hint() { return get<QLabel>("formHint")->isVisible() ? get<QLabel>("formHint")->text() : QString(); }
  std::vector<std::string> availabilityTexts() {
    std::vector<std::string> out;
    for (auto* l : get<QWidget>("availabilityBox")->findChildren<QLabel*>("availabilityText"))
      out.push_back(l->text().toStdString());
    return out;
  }
  // Moves the page so widgets near its bottom are on screen.
  void scrollToBottom() {
    auto* scroll = window.findChild<QAbstractScrollArea*>("pageScroll");
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
  }

  // Declared before the window, so it is destroyed after it.
  shelltest::TempStore store;
  QMainWindow window;
  std::vector<std::string> searches;
  std::vector<kurvato::SchoolDatabaseEntry> schools{{"Beispielschule", "12345", "Musterstadt"},
                                                     {"Beispiel-Gymnasium", "12347", "Musterdorf"}};
};

TEST_F(UserFormTest, FirstStartWithAnEmptyProfile) {
  open(core::UserData{});
  // A first start has no back button, and saving is blocked until the name is there.
  EXPECT_EQ(window.focusWidget(), get("firstName")) << "typing starts in the first entry";
  EXPECT_EQ(window.findChild<QPushButton*>("backButton"), nullptr);
  EXPECT_FALSE(saveButton()->isEnabled());
  EXPECT_EQ(hint().toStdString(), kNameMessage);
  std::vector<std::string> expected;
  for (const char* n : {"Weiterbildung", "Referent", "Dolmetscher", "Coaching"})
    expected.push_back(std::string(n) + " – " + kNameMessage);
  EXPECT_EQ(availabilityTexts(), expected);
  EXPECT_TRUE(searches.empty()) << "building the form starts no school search";
  saveGrab(&window, "user-form-empty");
}

TEST_F(UserFormTest, TypingACompleteProfileAndSaving) {
  open(core::UserData{});
  type("firstName", "  Erika ");
  type("lastName", "Musterfrau");
  type("birthDate", "01.02.1980");
  type("homeAddress", "Lindenweg 5");
  type("homeZip", "54321");
  type("homeCity", "Beispielstadt");
  // With name, birth date and address filled, the hint moves on to the IBAN.
  EXPECT_EQ(hint().toStdString(), "Bitte geben Sie Ihre IBAN an.");
  type("email", " erika@beispiel.example");
  // The lowercase country code is rejected: the hint and the entry error both report it.
  type("iban", "de89 3704 0044 0532 0130 00");
  EXPECT_EQ(hint().toStdString(), "Die IBAN ist ungültig. Bitte prüfen Sie Ihre Eingabe.");
  EXPECT_EQ(screens::entryError(get("iban")), "Bitte geben Sie eine gültige IBAN ein.");
  type("iban", "DE89 3704 0044 0532 0130 00");
  EXPECT_EQ(screens::entryError(get("iban")), "");
  // The leading blank marks the e-mail entry, but the record is trimmed before the check.
  EXPECT_EQ(screens::entryError(get("email")), "Bitte geben Sie eine gültige E-Mail-Adresse ein.");
  // Saving needs neither a tax number nor a school; those only limit which claims are available,
  // as the availability texts show.
  EXPECT_TRUE(saveButton()->isEnabled());
  EXPECT_EQ(hint(), "");
  EXPECT_EQ(availabilityTexts()[0],
            "Weiterbildung – Bitte hinterlegen Sie Ihre Dienststelle (Schule, PLZ und Ort).");
  EXPECT_EQ(availabilityTexts()[1],
            "Referent – Bei aktivierter Umsatzsteuerpflicht muss eine Steuernummer oder USt-IdNr. hinterlegt sein.");

  // A malformed tax number blocks saving, while an empty one did not.
  type("taxNumber", "12345");
  EXPECT_EQ(screens::entryError(get("taxNumber")), "bitte geben Sie eine gueltige Steuernummer oder USt-IdNr. ein");
  EXPECT_FALSE(saveButton()->isEnabled());
  type("taxNumber", "12/345/67890");
  // With a valid tax number and VAT ticked, the speaker line shows the bare claim name, meaning it
  // is available.
  get<QCheckBox>("vat")->click();
  settle();
  EXPECT_TRUE(saveButton()->isEnabled());
  EXPECT_EQ(availabilityTexts()[1], "Referent");
  saveGrab(&window, "user-form-filled");

  QTest::mouseClick(saveButton(), Qt::LeftButton);
  settle();
  EXPECT_NE(window.findChild<QWidget*>("mainScreen"), nullptr);
  core::UserData stored = screens::GetUserPreferences();
  EXPECT_EQ(stored.FirstName, "Erika");
  EXPECT_EQ(stored.EMail.text, "erika@beispiel.example");
  // Saving trims names and e-mail and stores the IBAN in grouped form.
  EXPECT_EQ(stored.IBAN.text, "DE89 3704 0044 0532 0130 00 ");
  EXPECT_TRUE(stored.VAT);
  EXPECT_EQ(stored.TaxNumber, "12/345/67890");
  EXPECT_TRUE(window.findChild<QPushButton*>("claimSpeaker")->isEnabled());
  // The saved profile has no school, so further training stays disabled.
  EXPECT_FALSE(window.findChild<QPushButton*>("claimFurtherTraining")->isEnabled());
}

TEST_F(UserFormTest, BirthDateEntryTestsOnlyTheFormat) {
  open(shelltest::completeProfile());
  struct {
    const char* text;
    bool valid;
  } cases[] = {{"01.01.2090", true}, {"01.01.1901", true}, {"1.2.1980", false}, {"31.02.1980", false}, {"", false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    type("birthDate", c.text);
    EXPECT_EQ(screens::entryError(get("birthDate")).empty(), c.valid);
  }
  // The last case leaves the entry empty; its error names the birth date.
  EXPECT_NE(screens::entryError(get("birthDate")).find("Geburtsdatum"), std::string::npos);
}

TEST_F(UserFormTest, StoredIBANShowsGroupedAndSavesWithoutBlanks) {
  core::UserData u = shelltest::completeProfile();
  u.IBAN.text = "DE89370400440532013000";
  screens::userDataBinding b = screens::binding(u);
  // The binding shows the IBAN grouped, while data() hands back the text without blanks.
  EXPECT_EQ(b.IBAN->Get(), "DE89 3704 0044 0532 0130 00 ");
  EXPECT_EQ(b.data().IBAN.text, "DE89370400440532013000");

  open(u);
  EXPECT_EQ(get("iban")->text(), "DE89 3704 0044 0532 0130 00 ");
}

TEST_F(UserFormTest, DataTrimsAndDropsAnUnusedAccountHolder) {
  core::UserData u = shelltest::completeProfile();
  u.FirstName = " Erika\t";
  u.AccountHolder = "  Hans Halter ";
  u.UseCustomAccountHolder = true;
  u.IBAN.text = " DE89\t3704";
  screens::userDataBinding b = screens::binding(u);
  b.IBAN->Set(" DE89\t3704 ");
  // data() trims surrounding whitespace from the name and account holder fields.
  core::UserData d = b.data();
  EXPECT_EQ(d.FirstName, "Erika");
  EXPECT_EQ(d.AccountHolder, "Hans Halter");
  EXPECT_EQ(d.IBAN.text, "DE89\t3704") << "only blanks leave the IBAN";
  b.UseCustomAccountHolder->Set(false);
  // Once the custom holder is switched off, data() no longer carries the holder name.
  EXPECT_EQ(b.data().AccountHolder, "");
}

TEST_F(UserFormTest, AccountHolderSection) {
  core::UserData u = shelltest::completeProfile();
  u.UseCustomAccountHolder = true;
  u.AccountHolder = "Hans Halter";
  open(u);
  // The checkbox is found inside the section, since "optionalCheck" is not a unique name.
  auto* check = get<QWidget>("accountHolderSection")->findChild<QCheckBox*>("optionalCheck");
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->isChecked());
  EXPECT_TRUE(get("accountHolder")->isVisible());
  EXPECT_EQ(get("accountHolder")->text(), "Hans Halter");

  check->click();
  settle();
  EXPECT_FALSE(get("accountHolder")->isVisible());
  // With the section off, the holder is not required.
  EXPECT_TRUE(saveButton()->isEnabled());

  check->click();
  settle();
  EXPECT_TRUE(get("accountHolder")->isVisible());
  // Ticking again starts with an empty holder, which then blocks saving until one is typed.
  EXPECT_EQ(get("accountHolder")->text(), "");
  EXPECT_FALSE(saveButton()->isEnabled());
  EXPECT_EQ(hint().toStdString(), "Bitte geben Sie den abweichenden Kontoinhaber an.");
  type("accountHolder", "Hanna Halter");
  EXPECT_TRUE(saveButton()->isEnabled());
}

TEST_F(UserFormTest, ChoosingASchoolFillsPostcodeAndTown) {
  core::UserData u = shelltest::completeProfile();
  u.SchoolName.clear();
  u.SchoolZip.clear();
  u.SchoolCity.clear();
  open(u);
  scrollToBottom();
  type("schoolEntry", "Be");
  // Two characters start no search.
  EXPECT_TRUE(searches.empty());
  QTest::keyClicks(get("schoolEntry"), "i");
  settle();
  ASSERT_EQ(searches.size(), 1u);
  // The third character starts one search, with the whole entry text.
  EXPECT_EQ(searches[0], "Bei");
  EXPECT_EQ(get("schoolZip")->text(), "") << "typing leaves postcode and town alone";
  auto* entry = get<addons::CompletionEntry>("schoolEntry");
  ASSERT_TRUE(entry->popupVisible());
  saveGrab(&window, "user-form-school-completion");

  // Choosing the first menu row copies that school's postcode and town, which also makes further
  // training available.
  entry->setTextFromMenu(0);
  settle();
  EXPECT_EQ(entry->text(), "Beispielschule");
  EXPECT_EQ(get("schoolZip")->text(), "12345");
  EXPECT_EQ(get("schoolCity")->text(), "Musterstadt");
  EXPECT_EQ(availabilityTexts()[0], "Weiterbildung");
}

TEST_F(UserFormTest, BackAfterEditsDropsThem) {
  // The store holds the unedited profile, so later checks can tell whether the edit was saved.
  screens::setUserPreferences(shelltest::completeProfile());
  open(shelltest::completeProfile());
  type("firstName", "Erna");
  QTest::mouseClick(get<QPushButton>("backButton"), Qt::LeftButton);
  settle();
  QMessageBox* confirm = findDialog("confirmBackDialog", &window);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->windowTitle(), "Bestätigung");
  EXPECT_EQ(confirm->text(),
            "Möchten Sie zur Hauptseite zurückkehren? Nicht gespeicherte Änderungen gehen verloren.");
  ASSERT_TRUE(answer(confirm, "noButton"));
  EXPECT_NE(window.findChild<QWidget*>("userForm"), nullptr);

  // Return, pressed on the way, keeps the edits too.
  QTest::mouseClick(get<QPushButton>("backButton"), Qt::LeftButton);
  settle();
  confirm = findDialog("confirmBackDialog", &window);
  ASSERT_NE(confirm, nullptr);
  // No is the default, so Return keeps the edits.
  EXPECT_EQ(confirm->defaultButton()->objectName(), "noButton");
  // The key goes to the dialog's focus widget where there is one, otherwise to the dialog.
  QTest::keyClick(confirm->focusWidget() ? confirm->focusWidget() : confirm, Qt::Key_Return);
  settle();
  EXPECT_EQ(findDialog("confirmBackDialog", &window), nullptr);
  ASSERT_NE(window.findChild<QWidget*>("userForm"), nullptr);
  EXPECT_EQ(get("firstName")->text(), "Erna");

  QTest::mouseClick(get<QPushButton>("backButton"), Qt::LeftButton);
  settle();
  ASSERT_TRUE(answer(findDialog("confirmBackDialog", &window), "yesButton"));
  EXPECT_EQ(window.findChild<QWidget*>("userForm"), nullptr);
  // Yes returns to the main screen with the stored profile, and nothing from the form is saved.
  EXPECT_EQ(get<QLabel>("profileName")->text(), "Erika Musterfrau");
  EXPECT_EQ(screens::GetUserPreferences().FirstName, "Erika");
}

TEST_F(UserFormTest, SaveThatStillReachesADisabledButtonReportsTheMessage) {
  open(core::UserData{});
  scrollToBottom();
  saveGrab(&window, "user-form-bottom");
  // Emits clicked directly, which a mouse click on the disabled button would not do, to reach the
  // form's own check.
  QMetaObject::invokeMethod(saveButton(), "clicked", Q_ARG(bool, false));
  settle();
  QMessageBox* err = findDialog("errorDialog", &window);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->windowTitle(), "Fehler");
  EXPECT_EQ(err->icon(), QMessageBox::Information) << "an information, not the critical style";
  EXPECT_EQ(err->text().toStdString(), kNameMessage);
  saveGrab(err, "user-form-error");
  ASSERT_TRUE(answer(err, "okButton"));
  EXPECT_NE(window.findChild<QWidget*>("userForm"), nullptr);
  // Nothing was written to the store.
  EXPECT_FALSE(store.reopen()->contains("firstName"));
}

// Texts that a plain entry might cut or change go through the form and the store unchanged.
TEST_F(UserFormTest, OddTextsSurviveFormAndStore) {
  std::string longText;
  while (longText.size() < 40000) longText += "Schüler \"Ä\" 😀 & = # ";
  longText += "Ende";
  const std::string texts[] = {"Zeile 1\nZeile 2", "\"Anführung\" 'einfach' 😀", longText};
  for (const auto& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    core::UserData u = shelltest::completeProfile();
    u.FirstName = text;
    u.HomeAddress = text;
    u.SchoolName = text;
    open(u);
    // Filling the school entry from the profile starts no search.
    EXPECT_TRUE(searches.empty());
    EXPECT_TRUE(get("schoolEntry")->text().toStdString() == text) << "schoolEntry";
    EXPECT_TRUE(get("homeAddress")->text().toStdString() == text) << "homeAddress";
    // The profile is complete, so saving succeeds and returns to the main screen each round.
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(window.findChild<QWidget*>("mainScreen"), nullptr);
    core::UserData stored = screens::GetUserPreferences();
    EXPECT_TRUE(stored.FirstName == text) << "stored.FirstName";
    EXPECT_TRUE(stored.HomeAddress == text) << "stored.HomeAddress";
    EXPECT_TRUE(stored.SchoolName == text) << "stored.SchoolName";
  }
}

TEST_F(UserFormTest, FieldOrderAndTexts) {
  open(shelltest::completeProfile());
  // get() records a failure for any entry that is missing.
  for (const char* name : {"firstName", "lastName", "birthDate", "homeAddress", "homeZip", "homeCity", "email",
                           "taxNumber", "iban", "accountHolder", "schoolEntry", "schoolZip", "schoolCity"})
    get(name);
  EXPECT_EQ(get("birthDate")->placeholderText(), "Geburtsdatum (TT.MM.JJJJ)");
  EXPECT_EQ(get("taxNumber")->placeholderText(), "Steuernummer oder USt-IdNr.");
  EXPECT_EQ(get("schoolEntry")->placeholderText(), "Name der Schule");
  EXPECT_EQ(get<QCheckBox>("vat")->text(), "Umsatzsteuerpflichtig (erfordert Steuernummer oder USt-IdNr.)");
  EXPECT_TRUE(get<QLabel>("privacyNote")->text().startsWith("Datenschutzhinweis: Die eingegebenen Daten"));
  EXPECT_EQ(get<QPushButton>("backButton")->text(), "Zurück zur Hauptseite");
  EXPECT_EQ(saveButton()->text(), "Persönliche Daten speichern");
  EXPECT_EQ(saveButton()->property("importance").toString(), "high");
  saveGrab(&window, "user-form-top");
}

}  // namespace
