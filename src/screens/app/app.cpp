/*
 * Starts the desktop application and builds its main window: RunApplication fills the registries,
 * reads embedded data, creates the QApplication under a briefly German environment, registers the
 * claim screens and constructs an AppShell that shows the main screen and builds the menu bar.
 * Menu actions open further windows through ShellHooks, so the routes, scan and update-check
 * screens can be replaced by the caller. AppShell holds the user profile, read again after local
 * data is cleared, and the contact link shown in the imprint. Secondary windows are top-level,
 * free themselves when closed and are sized after their screen has filled them.
 */
#include "screens/app/app.h"

#include <QAction>
#include <QApplication>
#include <clocale>
#include <QDesktopServices>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QTranslator>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "config/settings.h"
#include "core/registries.h"
#include "screens/claims/registry.h"
#include "screens/routes/routes_screen.h"
#include "screens/scan/scan_screen.h"
#include "screens/update/update_check.h"
#include "screens/user/main_screen.h"
#include "screens/user/preferences.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {

namespace {

// Shown as it stands by showPrivacy; converted with fromUtf8 because it holds umlauts.
const char* kPrivacyText =
    "In der Anwendung eingegebene personenbezogene Daten werden lokal auf dem Gerät gespeichert (nicht "
    "verschlüsselt) und bei weiteren Sitzungen wiederverwendet.\n\nWenn Sie die automatische Routenberechnung "
    "verwenden, werden Start- und Zieladressen an OpenRouteService übertragen. Für die Entfernungsberechnung "
    "genügt der Ort; eine genaue Zieladresse ist nicht erforderlich.\n\nSie können lokal gespeicherte "
    "Benutzerdaten über Hilfe > Lokale Daten löschen entfernen. Zusätzlich stehen Cleanup-Skripte für "
    "Supportfälle zur Verfügung.";

// Joined to the download host by ManualURL.
const char* kManualPath = "/files/Anwendungen/ORBEK-Rurazudavu/ORBEK-Rurazudavu-Kurzanleitung.pdf";

// The window deletes itself when closed, so callers keep no pointer to it.
QMainWindow* newWindow(const QString& title, const QString& objectName) {
  auto* w = new QMainWindow();
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setObjectName(objectName);
  w->setWindowTitle(title);
  return w;
}

// The menu is the connection's context, so the connection ends when the menu is destroyed.
QAction* addItem(QMenu* menu, const QString& text, const QString& objectName, std::function<void()> fn) {
  QAction* a = menu->addAction(text);
  a->setObjectName(objectName);
  QObject::connect(a, &QAction::triggered, menu, [fn = std::move(fn)] { fn(); });
  return a;
}

// An empty icon, Qt's default, when icon.png is missing or does not decode as PNG.
QIcon appIcon(const config::EmbeddedFS& files) {
  auto bytes = files.Read("icon.png");
  if (!bytes) return {};
  QPixmap pm;
  if (!pm.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size()), "PNG"))
    return {};
  return QIcon(pm);
}

}  // namespace

// The production screens; the RunApplication overload taking hooks lets a caller replace any of
// them.
ShellHooks DefaultShellHooks() {
  ShellHooks h;
  h.showRoutes = ShowRoutesScreen;
  h.showScan = ShowScanScreen;
  h.checkForUpdates = checkForUpdates;
  h.checkForUpdatesManual = CheckForUpdatesManual;
  return h;
}

void RegisterAppMetadata() {
  AppIdentity id = appIdentity(config::kAppID);
  QCoreApplication::setOrganizationName(id.organisation);
  QCoreApplication::setOrganizationDomain(id.domain);
  // The name, not a display name: Qt appends a display name to every window title ("Impressum —
  // Fehlerfreie Abrechnungen im ORBEK"), and the windows carry their own titles alone.
  QCoreApplication::setApplicationName(qs(config::kAppName));
  QCoreApplication::setApplicationVersion(qs(config::kAppVersion));
}

// Config file and further-training data stop the start with a wrapped error; the two contact lists
// are read without a status check.
core::Status ReadEmbeddedData(const config::EmbeddedFS& files) {
  if (auto err = core::readConfigFile(files)) return core::Error::Wrap("could not read config file: %w", *err);
  if (auto err = core::readFurtherTrainingData(files))
    return core::Error::Wrap("could not read further training data: %w", *err);
  core::readKurvatoContacts(files);
  core::readNamedContacts(files);
  return std::nullopt;
}

// In StrictMode a malformed host or path gives an invalid URL, which openManual ignores instead of
// opening.
QUrl ManualURL() {
  QUrl url(QStringLiteral("https://") + qs(config::kDownloadHost) + QString::fromUtf8(kManualPath),
           QUrl::StrictMode);
  return url;
}

// An invalid link makes the imprint show the address without a link.
QUrl ProgramContactLink() {
  return QUrl(QStringLiteral("mailto:") + qs(config::kProgramContact.email), QUrl::StrictMode);
}

// A central widget that wraps text answers heightForWidth, others give their size hint; zero falls
// back to the window's hint, the menu bar is added and at least 1 pixel is kept. E.g. content 300
// at width 376 plus a 24-pixel menu bar resizes the window to 376 × 324.
void FitHeightToContent(QMainWindow* window, int width) {
  int height = 0;
  if (QWidget* c = window->centralWidget()) {
    c->ensurePolished();
    height = c->hasHeightForWidth() ? c->heightForWidth(width) : c->sizeHint().height();
  }
  if (height <= 0) height = window->sizeHint().height();
  if (QMenuBar* mb = window->menuWidget() ? qobject_cast<QMenuBar*>(window->menuWidget()) : nullptr)
    height += mb->sizeHint().height();
  window->resize(width, std::max(height, 1));
}

// The window is shown first, filled afterwards and then fitted to its content at width 376.
QMainWindow* ShowImprint(const QUrl& contactLink) {
  QMainWindow* w = newWindow(QStringLiteral("Impressum"), QStringLiteral("imprintWindow"));
  w->resize(376, 0);
  w->show();

  // Configured texts go into plain-text labels so they are never read as markup; only the contact
  // label is rich text, with its parts HTML-escaped so the link is its only markup.
  auto* box = new QVBoxLayout();
  auto addLabel = [box](const QString& text, const QString& name) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    box->addWidget(l);
    return l;
  };
  addLabel(QString(), QStringLiteral("imprintSpacer"));
  addLabel(qs(config::kMakerAddress), QStringLiteral("imprintMaker"));
  addLabel(QStringLiteral("Vertreten durch die Direktorin ") + qs(config::kDirectorName),
           QStringLiteral("imprintDirector"));
  addLabel(QStringLiteral("Für Fragen oder Anmerkungen zum Programm\nwenden Sie sich bitte an:"),
           QStringLiteral("imprintQuestions"));

  QString email = qs(config::kProgramContact.email).toHtmlEscaped();
  // Without a valid mailto link the address appears as plain text.
  QString linkText = contactLink.isValid()
                         ? QStringLiteral("<a href=\"%1\">%2</a>").arg(contactLink.toString(QUrl::FullyEncoded).toHtmlEscaped(), email)
                         : email;
  auto* contact = new QLabel(qs(config::kProgramContact.name).toHtmlEscaped() + QStringLiteral(":<br>E-Mail: ") + linkText);
  contact->setObjectName(QStringLiteral("imprintContact"));
  contact->setTextFormat(Qt::RichText);
  contact->setWordWrap(true);
  contact->setOpenExternalLinks(true);
  contact->setTextInteractionFlags(Qt::TextBrowserInteraction);
  box->addWidget(contact);

  auto* page = new QVBoxLayout();
  page->addWidget(newCard(QStringLiteral("Impressum"), QString(), box));
  w->setCentralWidget(paddedContainer(page));
  FitHeightToContent(w, 376);
  return w;
}

// Installs the German qtbase catalogue at most once; the guard clears when the application object
// deletes the translator. On macOS the bundle's translations folder is tried before Qt's own; when
// neither loads, the translator is freed and false returned.
bool InstallQtTranslations() {
  static QPointer<QTranslator> installed;  // dies with the application object
  if (installed) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  QStringList folders;
#ifdef Q_OS_MACOS
  folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/translations");
#endif
  folders << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const QString& folder : folders) {
    if (translator->load(QStringLiteral("qtbase_de"), folder) && QCoreApplication::installTranslator(translator)) {
      installed = translator;
      return true;
    }
  }
  delete translator;
  return false;
}

AppShell::AppShell(const config::EmbeddedFS& files, ShellHooks hooks) : hooks_(std::move(hooks)) {
  // Without them Qt's own texts stay English (every entry's context menu, Qt's file dialog);
  // the German locale gives its dates and sizes too, whatever the desktop's language.
  InstallQtTranslations();
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Owned by the shell, unlike the self-deleting secondary windows.
  window_ = std::make_unique<QMainWindow>();
  window_->setObjectName(QStringLiteral("mainWindow"));
  window_->setWindowTitle(qs(config::kAppName));
  window_->setWindowIcon(appIcon(files));
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) applyTheme(*app);
  window_->resize(512, 660);
  // Read before the main screen, which is built from it.
  profile_ = GetUserPreferences();
  ShowMainScreen(window_.get(), profile_);
  // The window is shown only after the menus are built; the offer waits until it is on screen.
  OfferUserDataEntry(window_.get(), profile_);
  contactLink_ = ProgramContactLink();
  buildMenu();
}

AppShell::~AppShell() = default;

// Each action gets an object name; QuitRole lets macOS move Beenden to the application menu, while
// NoRole keeps Impressum in the Hilfe menu rather than letting Qt's text heuristics move it.
void AppShell::buildMenu() {
  QMenuBar* bar = window_->menuBar();
  bar->setObjectName(QStringLiteral("mainMenu"));

  QMenu* file = bar->addMenu(QStringLiteral("Datei"));
  file->setObjectName(QStringLiteral("menuDatei"));
  QAction* quit = addItem(file, QStringLiteral("Beenden"), QStringLiteral("actionBeenden"), [] { QApplication::quit(); });
  quit->setMenuRole(QAction::QuitRole);

  QMenu* tools = bar->addMenu(QStringLiteral("Werkzeuge"));
  tools->setObjectName(QStringLiteral("menuWerkzeuge"));
  addItem(tools, QStringLiteral("Routenplaner"), QStringLiteral("actionRoutenplaner"), [this] { openRoutes(); });
  addItem(tools, QStringLiteral("Scan"), QStringLiteral("actionScan"), [this] { openScan(); });

  QMenu* help = bar->addMenu(QStringLiteral("Hilfe"));
  help->setObjectName(QStringLiteral("menuHilfe"));
  addItem(help, QStringLiteral("Anleitung"), QStringLiteral("actionAnleitung"), [this] { openManual(); });
  addItem(help, QStringLiteral("Datenschutzhinweise"), QStringLiteral("actionDatenschutzhinweise"), [this] { showPrivacy(); });
  addItem(help, QStringLiteral("Lokale Daten löschen"), QStringLiteral("actionLokaleDatenLoeschen"), [this] { clearLocalData(); });
  addItem(help, QStringLiteral("Nach Updates suchen"), QStringLiteral("actionNachUpdatesSuchen"),
          [this] { hooks_.checkForUpdatesManual(window_.get()); });
  QAction* imprint = addItem(help, QStringLiteral("Impressum"), QStringLiteral("actionImpressum"), [this] { openImprint(); });
  imprint->setMenuRole(QAction::NoRole);
}

// Shown at width 376 before the hook fills it, then fitted to the resulting height.
void AppShell::openRoutes() {
  QMainWindow* w = newWindow(QStringLiteral("Routenplaner"), QStringLiteral("routesWindow"));
  w->resize(376, 0);
  w->show();
  hooks_.showRoutes(w, profile_);
  FitHeightToContent(w, 376);
}

// A fixed 500 × 300, not fitted to its content like the routes window.
void AppShell::openScan() {
  QMainWindow* w = newWindow(QStringLiteral("QR-Code Scanner"), QStringLiteral("scanWindow"));
  w->resize(500, 300);
  w->show();
  hooks_.showScan(w, profile_);
}

// An invalid manual URL is dropped without a message.
void AppShell::openManual() {
  QUrl url = ManualURL();
  if (!url.isValid()) return;
  QDesktopServices::openUrl(url);
}

void AppShell::showPrivacy() {
  InformationDialog(window_.get(), QStringLiteral("Datenschutzhinweise"), QString::fromUtf8(kPrivacyText),
                    QStringLiteral("privacyDialog"));
}

// After confirmation the stored preferences are removed, the profile read again and the main
// screen rebuilt from it before the success message; a refusal changes nothing.
void AppShell::clearLocalData() {
  ConfirmDiscardDialog(window_.get(), QStringLiteral("Bestätigung"),
                       QStringLiteral("Möchten Sie alle lokal gespeicherten Benutzerdaten entfernen? Dieser Schritt "
                                      "kann nicht rückgängig gemacht werden."),
                       QStringLiteral("confirmClearDialog"), [this](bool yes) {
                         if (!yes) return;
                         ClearUserPreferences();
                         profile_ = GetUserPreferences();
                         ShowMainScreen(window_.get(), profile_);
                         InformationDialog(window_.get(), QStringLiteral("Erfolg"),
                                           QStringLiteral("Lokale Benutzerdaten wurden entfernt."),
                                           QStringLiteral("successDialog"));
                       });
}

void AppShell::openImprint() { ShowImprint(contactLink_); }

QApplication* NewApplication(int& argc, char** argv) {
  // Qt takes the language of its own dates and sizes (the file dialog's list) from the
  // environment while the application is made, past QLocale::setDefault: German for that moment.
  // Afterwards the environment is as it was, for the C library and the programs started from
  // here (the mail program); the German name need not be installed for the C library.
  const char* kForQt[] = {"LC_ALL", "LANGUAGE"};
  // The old values are saved so each variable is restored afterwards, or unset again if it was
  // unset.
  std::optional<std::string> before[2];
  for (int i = 0; i < 2; ++i)
    if (const char* v = std::getenv(kForQt[i])) before[i] = v;
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  // Removed so that it cannot name another language while the application is made.
  unsetenv("LANGUAGE");
  auto* app = new QApplication(argc, argv);
  (void)QLocale::system();  // read now, while the environment says German
  for (int i = 0; i < 2; ++i) {
    if (before[i])
      setenv(kForQt[i], before[i]->c_str(), 1);
    else
      unsetenv(kForQt[i]);
  }
  // Adopts the restored environment for the C library; the next call then resets number formatting
  // alone.
  std::setlocale(LC_ALL, "");
  // C number formatting and reading (snprintf, strtod) keep the decimal point that files,
  // payloads and web requests use.
  std::setlocale(LC_NUMERIC, "C");
  return app;
}

int RunApplication(int argc, char** argv, const config::EmbeddedFS& files) {
  return RunApplication(argc, argv, files, DefaultShellHooks());
}

// Registries are initialised before the embedded data that fills them, and that data is read
// before the QApplication exists, so a failure ends with exit code 1 and a message on stderr
// before any window appears.
int RunApplication(int argc, char** argv, const config::EmbeddedFS& files, ShellHooks hooks) {
  core::initRegistries();
  RegisterAppMetadata();
  if (auto err = ReadEmbeddedData(files)) {
    std::fprintf(stderr, "%s\n", err->message().c_str());
    return 1;
  }
  // Application and shell are never torn down: the process ends right after the loop returns,
  // and a background task that finishes in between must still find the application object.
  static int args = argc;
  QApplication* app = NewApplication(args, argv);
  app->setProperty("buildNumber", config::kAppBuild);
  QApplication::setWindowIcon(appIcon(files));
  registerClaimScreens();  // hooks only; a form is built when its button opens it
  auto* shell = new AppShell(files, hooks);
  QWidget* window = shell->window();
  // The automatic update check gets the window on a detached thread; an empty hook skips it.
  if (hooks.checkForUpdates) {
    std::thread([check = hooks.checkForUpdates, window] { check(window); }).detach();
  }
  // Shown only now, after the shell has built its menus.
  window->show();
  return app->exec();
}

}  // namespace screens
