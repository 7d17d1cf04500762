#pragma once
// Helpers of the shell and profile GUI tests: a private preferences store, dialog answers and
// sample profiles.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "core/userdata.h"
#include "screens/user/preferences.h"
#include "support/sample_profile.h"
#include "support/testutil.h"
#include "support/widgets_qt.h"

namespace shelltest {

// Points the profile operations at an INI file in a fresh temporary folder for the test's life.
class TempStore {
 public:
  TempStore() : dir_(testutil::TempDir("orbek-prefs")) {
    screens::SetPreferencesStore(std::make_unique<QSettings>(path(), QSettings::IniFormat));
  }
  ~TempStore() {
    // Never fall back to the user's own store after a test.
    auto discard = std::filesystem::temp_directory_path() / "orbek-test-discard.ini";
    screens::SetPreferencesStore(
        std::make_unique<QSettings>(QString::fromStdString(discard.string()), QSettings::IniFormat));
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  QString path() const { return QString::fromStdString((dir_ / "preferences.ini").string()); }
  // A second, independent view of the same file (what a later run would read).
  std::unique_ptr<QSettings> reopen() const {
    return std::make_unique<QSettings>(path(), QSettings::IniFormat);
  }

 private:
  std::filesystem::path dir_;
};

using widgetstest::findDialog;

// Lets deferred work (dialogs asked for before their window showed, deleteLater) happen.
inline void settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Clicks a button of an open dialog; false when dialog or button is missing.
inline bool answer(QMessageBox* box, const QString& buttonName) {
  if (!box) return false;
  auto* b = box->findChild<QAbstractButton*>(buttonName);
  if (!b) return false;
  QTest::mouseClick(b, Qt::LeftButton);
  settle();
  return true;
}

// A profile that opens all four claim types.
inline core::UserData completeProfile() { return testsupport::SampleProfile(); }

}  // namespace shelltest
