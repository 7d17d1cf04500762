#include "screens/routes/routes_screen.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <thread>

#include "routes/routes.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/uithread.h"

namespace screens {

namespace {

// A progress dialog the user cannot dismiss: it goes away when the lookup has an answer.
class ProgressDialog : public QDialog {
 public:
  explicit ProgressDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  }

 protected:
  void reject() override {}
  void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

QDialog* newProgressDialog(QWidget* parent) {
  auto* dialog = new ProgressDialog(parent);
  dialog->setObjectName(QStringLiteral("routesProgressDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Automatische Ermittlung der Fahrtstrecke"));
  dialog->setModal(true);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(20, 20, 20, 20);
  auto* bar = new QProgressBar(dialog);
  bar->setObjectName(QStringLiteral("routesProgressBar"));
  bar->setRange(0, 0);  // endless
  bar->setTextVisible(false);
  bar->setMinimumWidth(280);
  layout->addWidget(bar);
  return dialog;
}

// Decimal points whatever the locale, one way.
QString resultText(const routes::Route& route) {
  return QStringLiteral("Entfernung: %1 km\nDauer: %2 min")
      .arg(QString::number(route.Distance / 1000, 'f', 2), QString::number(route.Duration / 60, 'f', 2));
}

void startLookup(QWidget* window, QLineEdit* start, QLineEdit* destination) {
  QPointer<QDialog> progress = newProgressDialog(window);
  progress->show();
  QPointer<QWidget> owner(window);
  std::string from = start->text().toStdString();
  std::string to = destination->text().toStdString();
  std::thread([owner, progress, from, to] {
    auto route = routes::GetRoute(from, to);
    runOnUIThreadAndWait([&] {
      if (progress) {
        progress->hide();
        progress->deleteLater();
      }
      if (!owner) return;  // the planner was closed meanwhile
      const QString ok = QStringLiteral("routesOkButton");
      if (!route)
        ErrorDialog(owner, QStringLiteral("Fehler"), QStringLiteral("Route konnte nicht ermittelt werden."),
                    QStringLiteral("routesErrorDialog"), {}, ok);
      else
        InformationDialog(owner, QStringLiteral("Ergebnis"), resultText(*route), QStringLiteral("routesResultDialog"),
                          {}, ok);
    });
  }).detach();
}

}  // namespace

void ShowRoutesScreen(QMainWindow* window, core::UserData user) {
  auto* container = new QWidget(window);
  container->setObjectName(QStringLiteral("routesScreen"));
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(8);

  auto* title = new QLabel(QStringLiteral("Automatische Fahrtstreckenermittlung"), container);
  title->setObjectName(QStringLiteral("routesTitle"));
  title->setTextFormat(Qt::PlainText);
  title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);

  auto* start = new QLineEdit(container);
  start->setObjectName(QStringLiteral("routesStart"));
  start->setPlaceholderText(QStringLiteral("Startadresse"));
  start->setText(QString::fromStdString(user.HomeAddress + ", " + user.HomeZip + " " + user.HomeCity));
  start->setCursorPosition(0);

  auto* destination = new QLineEdit(container);
  destination->setObjectName(QStringLiteral("routesDestination"));
  destination->setPlaceholderText(QStringLiteral("Zieladresse"));

  auto* calculate = new QPushButton(QStringLiteral("Route berechnen"), container);
  calculate->setObjectName(QStringLiteral("routesCalculate"));

  layout->addWidget(title);
  layout->addWidget(start);
  layout->addWidget(destination);
  layout->addWidget(calculate);
  layout->addStretch(1);

  QObject::connect(calculate, &QPushButton::clicked, container,
                   [window, start, destination] { startLookup(window, start, destination); });
  window->setCentralWidget(container);
}

}  // namespace screens
