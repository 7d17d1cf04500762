/*
 * Checks the main screen through a real QMainWindow: which claim buttons are enabled and which
 * hints they show for a profile, the layout and texts of the buttons and the profile card, that
 * long or odd profile texts leave the window size alone, and where the edit and claim buttons
 * lead. Every check finds widgets by object name, so the names in kButtons, the "Hint" suffix and
 * the "importance" property are what ties these tests to the screen code. ShowMainScreen is
 * followed by settle() before widgets are looked up or measured, so that layout and deferred work
 * have run. The last tests cover when the first-start offer appears, and that it waits for the
 * window to be shown.
 */
#include "screens/user/main_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "screens/widgets/theme.h"
#include "support/shell_gui.h"

namespace {

using widgetstest::saveGrab;
using shelltest::settle;

// Object names of the four claim buttons, in the order the gating table, the text check and the
// click test all index them; each button's hint label is looked up under its name plus "Hint".
const char* kButtons[] = {"claimFurtherTraining", "claimSpeaker", "claimTranslator", "claimCoaching"};

// One row of the gating table; enabled and hints are indexed like kButtons.
struct GatingCase {
  const char* name;
  core::UserData user;
  bool enabled[4];
  const char* hints[4];  // "" = no hint under the button
  bool profileHint;      // hint above the edit button, which is then highlighted
};

// Starts from a complete profile and applies one change, so each case differs from a known-good
// profile only in what the lambda removes.
core::UserData without(std::function<void(core::UserData&)> change) {
  core::UserData u = shelltest::completeProfile();
  change(u);
  return u;
}

class MainScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Themes the application so property-based styling matches the real app in grabs; requires the
    // running application object to be a QApplication.
    screens::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    // The fixed 512x660 size is what UnusualProfileTextsKeepTheWindowSize expects to survive.
    window.resize(512, 660);
    window.show();
  }
  QString text(const char* name) {
    auto* l = window.findChild<QLabel*>(name);
    // A missing label yields "<missing>", so the comparison fails with a readable value instead of
    // dereferencing null.
    return l ? l->text() : QStringLiteral("<missing>");
  }
  // Declared before the window: members are destroyed in reverse order, so the window goes first
  // and the store outlives it.
  shelltest::TempStore store;
  QMainWindow window;
};

TEST_F(MainScreenTest, ButtonsFollowTheProfile) {
  // The name is checked first, so an empty profile shows "Name fehlt" on every button. Without
  // school and tax number, further training reports the school and the other three the tax number.
  // An impossible date like 31.02 disables only the speaker claim, so the birth date gates that
  // claim alone.
  GatingCase cases[] = {
      {"empty", core::UserData{}, {false, false, false, false}, {"Name fehlt", "Name fehlt", "Name fehlt", "Name fehlt"}, true},
      {"complete", shelltest::completeProfile(), {true, true, true, true}, {"", "", "", ""}, false},
      {"no school, no tax number",
       without([](core::UserData& u) {
         u.SchoolName.clear();
         u.TaxNumber.clear();
       }),
       {false, false, false, false},
       {"Dienststelle fehlt", "Steuernummer fehlt", "Steuernummer fehlt", "Steuernummer fehlt"},
       true},
      {"unreadable birth date", without([](core::UserData& u) { u.BirthDate.text = "31.02.1980"; }),
       {true, false, true, true},
       {"", "Geburtsdatum fehlt", "", ""},
       false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same window is reused for every case, so this relies on ShowMainScreen replacing the
    // previous content; otherwise findChild could return a button left from an earlier case.
    screens::ShowMainScreen(&window, c.user);
    settle();
    for (int i = 0; i < 4; ++i) {
      auto* b = window.findChild<QPushButton*>(kButtons[i]);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->isEnabled(), c.enabled[i]) << kButtons[i];
      auto* hint = window.findChild<QLabel*>(QString(kButtons[i]) + "Hint");
      // An empty expected hint means no hint label may exist at all, not a label with empty text.
      if (*c.hints[i]) {
        ASSERT_NE(hint, nullptr) << kButtons[i];
        EXPECT_EQ(hint->text().toStdString(), c.hints[i]);
      } else {
        EXPECT_EQ(hint, nullptr) << kButtons[i];
      }
    }
    // The profile hint and the high importance of the edit button must appear together or not at
    // all.
    EXPECT_EQ(window.findChild<QLabel*>("profileMissingHint") != nullptr, c.profileHint);
    EXPECT_EQ(window.findChild<QPushButton*>("editProfileButton")->property("importance").toString() == "high",
              c.profileHint);
  }
}

TEST_F(MainScreenTest, ButtonTextsAndOrder) {
  screens::ShowMainScreen(&window, shelltest::completeProfile());
  const char* texts[] = {"Fahrtkosten\nWeiterbildung", "Kostenzusammenstellung\nReferententätigkeit",
                         "Honorarkostenrechnung\nDolmetscher", "Honorarkostenrechnung\nCoaching/Mediation/Supervision"};
  QPoint previous(-1, -1);
  for (int i = 0; i < 4; ++i) {
    auto* b = window.findChild<QPushButton*>(kButtons[i]);
    EXPECT_EQ(b->text().toStdString(), texts[i]);
    // Claim buttons carry text only, no icon.
    EXPECT_TRUE(b->icon().isNull());
  }
  // Positions are read only after layout has run; before that the geometry is not final.
  settle();
  // Two columns, filled row by row.
  auto pos = [&](int i) { return window.findChild<QPushButton*>(kButtons[i])->mapTo(&window, QPoint(0, 0)); };
  EXPECT_EQ(pos(0).y(), pos(1).y());
  EXPECT_LT(pos(0).x(), pos(1).x());
  // The third button starts the second row, at the same x as the first.
  EXPECT_GT(pos(2).y(), pos(0).y());
  EXPECT_EQ(pos(2).x(), pos(0).x());
  (void)previous;
}

TEST_F(MainScreenTest, ProfileCardOfAnEmptyProfile) {
  screens::ShowMainScreen(&window, core::UserData{});
  settle();
  // An empty profile still goes through the join rules: first and last name with a blank gives "
  // ", and "street, zip city" gives ",  ". The IBAN gets no grouping blanks when empty.
  EXPECT_EQ(text("profileName"), " ");
  EXPECT_EQ(text("profileAddress"), ",  ");
  EXPECT_EQ(text("profileIBAN"), "");
  auto* hint = window.findChild<QLabel*>("profileMissingHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->text().startsWith("Bitte geben Sie zuerst Ihre Benutzerdaten vollständig ein"));
  auto* edit = window.findChild<QPushButton*>("editProfileButton");
  EXPECT_EQ(edit->text(), "Benutzerdaten bearbeiten");
  EXPECT_EQ(edit->property("importance").toString(), "high");
  EXPECT_FALSE(edit->icon().isNull());
  // Saves an image of the window under this name.
  saveGrab(&window, "main-screen-empty");
}

TEST_F(MainScreenTest, ProfileCardOfACompleteProfile) {
  core::UserData u = shelltest::completeProfile();
  u.IBAN.text = "DE89370400440532013000";  // stored without blanks: still shown in groups
  screens::ShowMainScreen(&window, u);
  settle();
  EXPECT_EQ(text("profileName"), "Erika Musterfrau");
  EXPECT_EQ(text("profileAddress"), "Lindenweg 5, 54321 Beispielstadt");
  // The 22 characters are shown as five groups of four and one of two, each followed by a blank,
  // hence the trailing blank.
  EXPECT_EQ(text("profileIBAN"), "DE89 3704 0044 0532 0130 00 ");
  EXPECT_EQ(window.findChild<QLabel*>("profileMissingHint"), nullptr);
  EXPECT_NE(window.findChild<QPushButton*>("editProfileButton")->property("importance").toString(), "high");
  saveGrab(&window, "main-screen-complete");
}

TEST_F(MainScreenTest, UnusualProfileTextsKeepTheWindowSize) {
  // Samples: one unbroken 10000-character word, two long words, markup-like text, a line break and
  // non-ASCII text.
  const std::string samples[] = {
      std::string(10000, 'x'), std::string(3000, 'y') + " " + std::string(3000, 'z'),
      "<b>Fett</b> & \"Zitat\"", "Zeile eins\nZeile zwei", "Emoji \xF0\x9F\x98\x80 Jürgen",
  };
  for (const auto& value : samples) {
    SCOPED_TRACE(value.substr(0, 40));
    core::UserData u = shelltest::completeProfile();
    u.FirstName = value;
    u.HomeCity = value;
    screens::ShowMainScreen(&window, u);
    settle();
    // Neither the window size nor its minimum width may grow because of the label contents.
    EXPECT_EQ(window.size(), QSize(512, 660));
    EXPECT_LE(window.minimumSizeHint().width(), 512);
    // The labels keep the whole value; only the drawing is cut.
    EXPECT_EQ(text("profileName").toStdString(), value + " Musterfrau");
    EXPECT_TRUE(text("profileAddress").endsWith(QString::fromStdString(value)));
    // Plain text format keeps the "<b>" sample from being rendered as markup.
    EXPECT_EQ(window.findChild<QLabel*>("profileName")->textFormat(), Qt::PlainText);
  }
  saveGrab(&window, "main-screen-unusual-texts");
}

TEST_F(MainScreenTest, EditButtonOpensTheForm) {
  screens::ShowMainScreen(&window, shelltest::completeProfile());
  QTest::mouseClick(window.findChild<QPushButton*>("editProfileButton"), Qt::LeftButton);
  settle();
  EXPECT_NE(window.findChild<QWidget*>("userForm"), nullptr);
  // findChild also finds hidden widgets, so null here means the main screen widget is really gone
  // after settle().
  EXPECT_EQ(window.findChild<QWidget*>("mainScreen"), nullptr);
}

TEST_F(MainScreenTest, ClaimButtonsOpenTheRegisteredFormWithTheProfile) {
  std::vector<std::pair<std::string, std::string>> opened;
  // claimScreens() returns shared, mutable hooks; a copy is kept and restored below so the
  // recording lambdas do not leak into later tests.
  auto& hooks = screens::claimScreens();
  auto saved = hooks;
  // Each hook receives the profile; recording its first name shows that the shown profile is
  // passed on.
  hooks.furtherTraining = [&](QMainWindow*, core::UserData u) { opened.emplace_back("wb", u.FirstName); };
  hooks.speaker = [&](QMainWindow*, core::UserData u) { opened.emplace_back("ref", u.FirstName); };
  hooks.translator = [&](QMainWindow*, core::UserData u) { opened.emplace_back("dol", u.FirstName); };
  hooks.coaching = [&](QMainWindow*, core::UserData u) { opened.emplace_back("coa", u.FirstName); };
  screens::ShowMainScreen(&window, shelltest::completeProfile());
  // Clicking in kButtons order makes the recorded order comparable with expected.
  for (const char* b : kButtons) QTest::mouseClick(window.findChild<QPushButton*>(b), Qt::LeftButton);
  hooks = saved;
  std::vector<std::pair<std::string, std::string>> expected = {
      {"wb", "Erika"}, {"ref", "Erika"}, {"dol", "Erika"}, {"coa", "Erika"}};
  EXPECT_EQ(opened, expected);
}

TEST_F(MainScreenTest, OfferOnlyWhenNothingIsOpen) {
  // With only the tax number missing, further training stays available, so no offer may appear.
  core::UserData onlyTraining = without([](core::UserData& u) { u.TaxNumber.clear(); });
  screens::OfferUserDataEntry(&window, onlyTraining);
  settle();
  EXPECT_EQ(shelltest::findDialog("firstStartDialog", &window), nullptr);

  // An empty profile allows no claim, so here the offer is expected.
  screens::ShowMainScreen(&window, core::UserData{});
  screens::OfferUserDataEntry(&window, core::UserData{});
  settle();
  QMessageBox* offer = shelltest::findDialog("firstStartDialog", &window);
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->text(),
            "Willkommen! Damit Abrechnungen erstellt werden können, müssen zuerst Ihre Benutzerdaten (Name, "
            "Anschrift, Bankverbindung usw.) hinterlegt werden.\n\nMöchten Sie die Benutzerdaten jetzt eingeben?");
  ASSERT_TRUE(shelltest::answer(offer, "noButton"));
  // Declining leaves the main screen in place.
  EXPECT_NE(window.findChild<QWidget*>("mainScreen"), nullptr);
}

// At start-up the offer is asked for before the window is on screen. Made then, it would be
// centred over where the window manager had not yet put the window.
TEST_F(MainScreenTest, OfferWaitsForTheWindowAndOpensCentredOverIt) {
  // Not shown yet; the fixed geometry gives a known centre to compare against.
  QMainWindow starting;
  starting.setGeometry(120, 90, 460, 380);
  screens::ShowMainScreen(&starting, core::UserData{});
  screens::OfferUserDataEntry(&starting, core::UserData{});
  settle();
  EXPECT_EQ(starting.findChild<QMessageBox*>("firstStartDialog"), nullptr) << "no dialog before the window shows";

  starting.show();
  // The offer comes only after the show is handled, so this polls the event loop for up to 2000
  // ms.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shelltest::findDialog("firstStartDialog", &starting) != nullptr; }, 2000));
  QMessageBox* offer = shelltest::findDialog("firstStartDialog", &starting);
  EXPECT_EQ(offer->parentWidget(), &starting);
  QPoint offset = offer->frameGeometry().center() - starting.frameGeometry().center();
  // Allows a few pixels of rounding between the two frame centres.
  EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
  // Exactly one dialog: the deferred offer is not made twice.
  EXPECT_EQ(starting.findChildren<QMessageBox*>("firstStartDialog").size(), 1);
  ASSERT_TRUE(shelltest::answer(offer, "yesButton"));
  // Accepting replaces the main screen with the user form.
  EXPECT_NE(starting.findChild<QWidget*>("userForm"), nullptr);
}

// The profile form replaces the button that had the focus; typing goes into "Vorname" at once.
TEST_F(MainScreenTest, EditingTheProfileStartsInTheFirstName) {
  screens::ShowMainScreen(&window, shelltest::completeProfile());
  settle();
  auto* edit = window.findChild<QPushButton*>("editProfileButton");
  edit->setFocus();
  // Space activates the focused push button, as a keyboard user would.
  QTest::keyClick(edit, Qt::Key_Space);
  settle();
  ASSERT_NE(window.findChild<QWidget*>("userForm"), nullptr);
  auto* first = window.findChild<QLineEdit*>("firstName");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(window.focusWidget(), first);
  QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
  // Tab order runs from the first name to the last name.
  EXPECT_EQ(window.focusWidget(), window.findChild<QLineEdit*>("lastName"));
}

}  // namespace
