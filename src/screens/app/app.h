#pragma once
// The program's shell: start-up, the main window with its menus, the imprint window.
#include <QApplication>
#include <QMainWindow>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

#include "config/embedded.h"
#include "core/error.h"
#include "core/userdata.h"

namespace screens {

// The windows and checks the menus open, handed in so the shell can be driven without them
// (tests record the calls; the update checks must not reach the network there).
struct ShellHooks {
  std::function<void(QMainWindow*, core::UserData)> showRoutes;
  std::function<void(QMainWindow*, core::UserData)> showScan;
  // The automatic check at start-up; runs on a background thread.
  std::function<void(QWidget*)> checkForUpdates;
  // The menu's check; returns at once.
  std::function<void(QWidget*)> checkForUpdatesManual;
};
ShellHooks DefaultShellHooks();

// Name and version; organisation and domain from the identifier.
void RegisterAppMetadata();

// Reads the embedded configuration, the course table and the two contact tables into the
// registries. Only the first two can fail; their error names the table.
core::Status ReadEmbeddedData(const config::EmbeddedFS& files);

// Qt's own texts in German (qtbase_de from Qt's translations folder; on macOS first from the
// bundle's Resources/translations). Once per application; false when no file could be loaded.
bool InstallQtTranslations();

// The running shell: Qt's German texts, main window, shared profile copy, main menu. Needs a
// QApplication.
class AppShell : public QObject {
 public:
  AppShell(const config::EmbeddedFS& files, ShellHooks hooks);
  ~AppShell() override;

  QMainWindow* window() const { return window_.get(); }
  // The profile loaded at start-up (or reloaded after deleting the stored data).
  const core::UserData& sharedProfile() const { return profile_; }

  // Menu actions, also reachable for tests through the menu bar.
  void openRoutes();
  void openScan();
  void openManual();
  void showPrivacy();
  void clearLocalData();
  void openImprint();

 private:
  void buildMenu();

  std::unique_ptr<QMainWindow> window_;
  core::UserData profile_;
  ShellHooks hooks_;
  QUrl contactLink_;
};

// The manual on the download portal; invalid when it cannot be built.
QUrl ManualURL();
// "mailto:" of the program contact; invalid when it cannot be built.
QUrl ProgramContactLink();

// Opens the imprint window; it deletes itself when closed.
QMainWindow* ShowImprint(const QUrl& contactLink);

// Resizes a window to the given width and the height its content asks for at that width.
void FitHeightToContent(QMainWindow* window, int width);

// Makes the application object: Qt's own dates and sizes (the file dialog's list) in German
// whatever the desktop's language; the C library keeps the user's locale but reads and writes
// numbers with a decimal point. argc must outlive the application.
QApplication* NewApplication(int& argc, char** argv);

// The whole program; returns the exit code (1 after a start-up failure, message on stderr).
int RunApplication(int argc, char** argv, const config::EmbeddedFS& files);
int RunApplication(int argc, char** argv, const config::EmbeddedFS& files, ShellHooks hooks);

}  // namespace screens
