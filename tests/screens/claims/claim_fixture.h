#pragma once
// What every claim-form test needs: a themed 512 × 660 window, a private profile store, a pinned
// clock, a fake routing service, the save panel answering with a path, and helpers to find,
// type into and click the form's widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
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
#include "support/shell_gui.h"
#include "support/testutil.h"
#include "support/widgets_qt.h"

using namespace std::chrono_literals;  // every claim test times its fakes

namespace claimtest {

// 10 March 2026, noon UTC: claim dates from early September 2025 to 12 March 2026 pass.
inline core::Clock::time_point Today() {
  return std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + 12h;
}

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
    screens::setSavePanel([this](const screens::PanelRequest& r) -> screens::PanelResult {
      panelRequests.push_back(r);
      if (panelError) return core::Fail(*panelError);
      if (!panelPath) return std::optional<std::string>();
      return std::optional<std::string>(*panelPath);
    });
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
  void click(const char* name) {
    auto* b = child<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    shelltest::settle();  // a section shown just now gets its geometry first
    // Near the left edge: a radio button or check box takes clicks only on its mark and text.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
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
  static QWidget* topLevel(const char* name) {
    for (auto* w : QApplication::topLevelWidgets())
      if (w->objectName() == QString::fromUtf8(name) && w->isVisible()) return w;
    return nullptr;
  }
  static QWidget* waitFor(const char* name, int ms = 10000) {
    QWidget* w = nullptr;
    QTest::qWaitFor([&] { return (w = topLevel(name)) != nullptr; }, ms);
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

  core::PinnedClock clock{Today()};
  shelltest::TempStore store;
  fake::FakeRouting routing;
  QMainWindow window;
  std::filesystem::path dir;
  std::optional<std::string> panelPath;
  std::optional<std::string> panelError;
  std::vector<screens::PanelRequest> panelRequests;
};

}  // namespace claimtest
