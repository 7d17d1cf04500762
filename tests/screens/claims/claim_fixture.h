#pragma once
// What every claim-form test needs: a themed 512 × 660 window, a private profile store, a pinned
// clock, a fake routing service, the save panel answering with a path, helpers to find, type into
// and click the form's widgets, and the steps from "create" to the files on disk.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <filesystem>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/registries.h"
#include "routes/routes.h"
#include "screens/delivery/invoice_email.h"
#include "screens/widgets/panels.h"
#include "screens/widgets/theme.h"
#include "support/fake_routing.h"
#include "support/pdf_tools.h"
#include "support/sample_profile.h"
#include "support/shell_gui.h"
#include "support/testutil.h"
#include "support/widgets_qt.h"

using namespace std::chrono_literals;  // every claim test times its fakes

namespace claimtest {

// One keystroke sequence of a live-check table and the hint it leaves ("" = none shown).
struct HintStep {
  const char* field;
  QString value;
  std::string hint;
};

class ClaimFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screens::applyTheme(*qApp, screens::ThemeVariant::Light);
    core::initRegistries();
    core::registries().RoutingAPIKey = std::string(120, 'k');
    core::registries().kurvatoContacts["ABC"] = {"Anna Beispiel", "anna.beispiel@orbek-institut.example"};
    routes::SetBaseURL(routing.BaseURL());
    // Every place near the focus point, so no regional retry is asked.
    routing.SetPlace(user().FullAddress(), 9.735, 52.372);
    routing.SetPlace("Bonn", 9.74, 52.36);
    routing.SetRoute(60000, 2700);
    dir = testutil::TempDir("orbek-claim");
    screens::setSavePanel(answering(panelRequests, panelPath, panelError));
    window.resize(512, 660);
    window.show();
  }
  void TearDown() override {
    widgetstest::closeDialogs();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(0);
    shelltest::settle();
    screens::setSavePanel({});
    screens::resetEmailPlatform();
    routes::SetBaseURL("");
    core::initRegistries();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  virtual core::UserData user() const { return shelltest::completeProfile(); }
  // The complete profile with another home.
  static core::UserData livingAt(const char* address, const char* zip, const char* city) {
    core::UserData u = shelltest::completeProfile();
    u.HomeAddress = address;
    u.HomeZip = zip;
    u.HomeCity = city;
    return u;
  }

  // A save or open panel that records each request and answers with path (nothing = cancelled)
  // or fails with error.
  static screens::Panel answering(std::vector<screens::PanelRequest>& requests, std::optional<std::string>& path,
                                  std::optional<std::string>& error) {
    return [requests = &requests, path = &path, error = &error](const screens::PanelRequest& r) -> screens::PanelResult {
      requests->push_back(r);
      if (*error) return core::Fail(**error);
      if (!*path) return std::optional<std::string>();
      return std::optional<std::string>(**path);
    };
  }

  template <class T = QWidget>
  T* child(const char* name) {
    return window.findChild<T*>(QString::fromUtf8(name));
  }
  QLineEdit* entry(const char* name) { return child<QLineEdit>(name); }
  // Replaces an entry's text as a user would: select all, then type.
  void type(const char* name, const QString& text) {
    QLineEdit* e = entry(name);
    ASSERT_NE(e, nullptr) << name;
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    widgetstest::typeText(e, text);
  }
  // Scrolls the page to the button first, as a user would, so the click lands on it.
  void click(const char* name) {
    auto* b = child<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    shelltest::settle();  // a section shown just now gets its geometry first
    auto* area = child<QScrollArea>("pageScroll");
    if (area && area->widget() && area->widget()->isAncestorOf(b)) {
      area->ensureWidgetVisible(b);
      QApplication::processEvents();
    }
    // Near the left edge: a radio button or check box takes clicks only on its mark and text.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
  }
  // A travel option ("Eigener PKW") of the travel choice.
  void travel(const char* option) {
    click(("travel:" + std::string(option)).c_str());
    shelltest::settle();
  }
  QString text(const char* name) {
    if (auto* e = entry(name)) return e->text();
    if (auto* l = child<QLabel>(name)) return l->text();
    return QStringLiteral("<missing>");
  }
  bool shown(const char* name) {
    QWidget* w = child(name);
    return w && w->isVisibleTo(&window);
  }
  // The live check's message; the label hides itself (keeping its last text) while the check passes.
  QString hint() { return shown("formHint") ? child<QLabel>("formHint")->text() : QString(); }
  bool createEnabled() { return child<QPushButton>("createButton")->isEnabled(); }
  QString net() { return child<QLabel>("summaryNet")->text(); }
  QString total() { return child<QLabel>("summaryTotal")->text(); }
  std::size_t lookups() const { return routing.DirectionsRequests().size(); }
  // Types each step's value and expects its hint.
  void expectHints(std::initializer_list<HintStep> steps) {
    for (const auto& s : steps) {
      type(s.field, s.value);
      EXPECT_EQ(hint().toStdString(), s.hint) << s.field << " = " << s.value.toStdString();
    }
  }
  static QWidget* topLevel(const char* name) {
    for (auto* w : QApplication::topLevelWidgets())
      if (w->objectName() == QString::fromUtf8(name) && w->isVisible()) return w;
    return nullptr;
  }
  static QWidget* waitFor(const char* name, int ms = 10000) {
    QWidget* w = nullptr;
    (void)QTest::qWaitFor([&] { return (w = topLevel(name)) != nullptr; }, ms);
    return w;
  }
  // Clicks a button of a visible top-level dialog.
  static bool answer(const char* dialog, const char* button) {
    QWidget* d = waitFor(dialog);
    if (!d) return false;
    auto* b = d->findChild<QAbstractButton*>(QString::fromUtf8(button));
    if (!b) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    shelltest::settle();
    return true;
  }
  static QString dialogText(const char* name) {
    auto* box = qobject_cast<QMessageBox*>(waitFor(name));
    return box ? box->text() : QStringLiteral("<no dialog>");
  }

  // The routing service answers only after 8 s: clicking button ends in the failure dialog within
  // the lookup's time limit.
  void expectSlowLookupFails(const char* button) {
    routing.SetDirectionsResponse(fake::FakeResponse{200, "{}", "application/json", 8000ms});
    auto start = std::chrono::steady_clock::now();
    click(button);
    ASSERT_NE(waitFor("lookupFailedDialog", 15000), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 7s);
  }

  // Picks a card of the delivery dialog ("deliveryChoicePdf", "deliveryChoiceOdt").
  static void chooseDelivery(const char* choice) {
    QWidget* delivery = waitFor("deliveryDialog");
    ASSERT_NE(delivery, nullptr);
    auto* card = delivery->findChild<QWidget*>(QLatin1String(choice));
    ASSERT_NE(card, nullptr) << choice;
    QTest::mouseClick(card->findChild<QPushButton*>("deliveryChoiceButton"), Qt::LeftButton);
    shelltest::settle();
  }
  // "Erstellen", then the delivery choice.
  void create(const char* choice) {
    ASSERT_TRUE(createEnabled()) << text("formHint").toStdString();
    click("createButton");
    chooseDelivery(choice);
  }
  // Create with the save panel answering path, the e-mail declined; returns the PDF's text ("" for
  // the ODT).
  std::string createAndSave(const std::filesystem::path& path, bool pdf = true) {
    panelPath = path.string();
    create(pdf ? "deliveryChoicePdf" : "deliveryChoiceOdt");
    EXPECT_TRUE(answer("emailOfferDialog", "noButton"));
    return pdf ? pdftest::PDFText(path) : std::string();
  }

  core::PinnedClock clock{testsupport::SampleNow()};  // claim dates from early September 2025 to 12 March 2026 pass
  shelltest::TempStore store;
  fake::FakeRouting routing;
  QMainWindow window;
  std::filesystem::path dir;
  std::optional<std::string> panelPath;
  std::optional<std::string> panelError;
  std::vector<screens::PanelRequest> panelRequests;
};

}  // namespace claimtest
