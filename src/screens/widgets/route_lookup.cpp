/*
 * Builds the modal progress dialog for the automatic distance lookup and runs the lookups behind
 * it. lookupRoutes shows the dialog, then one detached worker thread starts a thread per leg and
 * joins them all. Back on the UI thread, it removes the dialog and hands the outcomes to done.
 * QPointers to the dialog and the window let that last step skip whichever was destroyed
 * meanwhile.
 */
#include "screens/widgets/route_lookup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <thread>

#include "screens/widgets/uithread.h"

namespace screens {

namespace {
// Goes away only when the lookup has its answer.
class RouteProgressDialog : public QDialog {
 public:
  explicit RouteProgressDialog(QWidget* parent) : QDialog(parent) {
    // CustomizeWindowHint with only WindowTitleHint asks the window manager for a title bar
    // without close, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  }

 protected:
  // Escape and the title bar's close both end here and are ignored, so only lookupRoutes' hide and
  // deleteLater take the dialog away.
  void reject() override {}
  void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

constexpr int kMinWidth = 320;

// Wide enough for the whole title beside the window manager's buttons, which the window manager
// draws in its title font, often bold, whatever the application's font.
int titleBarWidth(const QString& title) {
  int text = 0, line = 0;
  for (QFont font : {QFontDatabase::systemFont(QFontDatabase::TitleFont), QApplication::font()}) {
    font.setBold(true);
    QFontMetrics metrics(font);
    text = std::max(text, metrics.horizontalAdvance(title));
    line = std::max(line, metrics.height());
  }
  // The window icon, three buttons and the margins between them.
  return std::max(kMinWidth, text + 6 * line);
}
}  // namespace

QDialog* newRouteProgressDialog(QWidget* parent, const QString& objectName, const QString& barName) {
  auto* dialog = new RouteProgressDialog(parent);
  dialog->setObjectName(objectName);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const QString title = QStringLiteral("Automatische Ermittlung der Fahrtstrecke");
  dialog->setWindowTitle(title);
  dialog->setModal(true);
  dialog->setMinimumWidth(titleBarWidth(title));
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(20, 20, 20, 20);
  auto* bar = new QProgressBar(dialog);
  bar->setObjectName(barName);
  // A 0..0 range makes QProgressBar show a busy indicator instead of a percentage.
  bar->setRange(0, 0);  // endless
  bar->setTextVisible(false);
  bar->setMinimumWidth(280);
  layout->addWidget(bar);
  return dialog;
}

void lookupRoutes(QWidget* window, std::vector<RouteLeg> legs, std::function<void(std::vector<RouteOutcome>)> done,
                  const QString& dialogName, const QString& barName) {
  // The QPointer turns null if the dialog is deleted, for example together with its parent window,
  // so the worker checks it before touching it.
  QPointer<QDialog> progress = newRouteProgressDialog(window, dialogName, barName);
  progress->show();
  QPointer<QWidget> owner(window);
  // legs and done are moved into the detached thread, so the caller's copies are gone and nothing
  // here waits for the answer.
  std::thread([owner, progress, legs = std::move(legs), done = std::move(done)] {
    // Sized up front so each task writes only its own slot, keeping the outcomes in leg order
    // without locking.
    std::vector<RouteOutcome> outcomes(legs.size(), core::Fail("no answer"));
    {
      std::vector<std::thread> tasks;
      for (std::size_t i = 0; i < legs.size(); ++i)
        tasks.emplace_back([&, i] { outcomes[i] = routes::GetRoute(legs[i].origin, legs[i].destination); });
      for (auto& t : tasks) t.join();
    }
    runOnUIThreadAndWait([&] {
      if (progress) {
        progress->hide();
        progress->deleteLater();
      }
      // done is skipped when the window is gone; the dialog, as its child, is gone then too.
      if (owner) done(std::move(outcomes));
    });
  }).detach();
}

}  // namespace screens
