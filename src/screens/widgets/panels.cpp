#include "screens/widgets/panels.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <mutex>

#include "screens/widgets/uithread.h"

namespace screens {

namespace {

std::mutex gPanelsMutex;
Panel gSavePanel;
Panel gOpenPanel;

Panel answering(const Panel& panel) {
  std::lock_guard<std::mutex> lock(gPanelsMutex);
  return panel;
}

// "Dokument (*.pdf)", "Bild (*.png *.jpg)".
QString nameFilter(const PanelRequest& request) {
  QStringList patterns;
  for (const auto& ext : request.extensions) patterns << QStringLiteral("*.") + QString::fromStdString(ext);
  return QString::fromStdString(request.filterName) + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
}

// A caller on a background task hands in a plain pointer; its window may have closed and gone
// while the task waited for the UI thread.
QWidget* liveParent(QWidget* parent) {
  return parent && QApplication::allWidgets().contains(parent) ? parent : nullptr;
}

PanelResult nativePanel(const PanelRequest& request, QFileDialog::AcceptMode mode) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return core::Fail("Das Dateifenster kann ohne laufende Anwendung nicht geöffnet werden.");
  PanelResult result = std::optional<std::string>();
  runOnUIThreadAndWait([&] {
    // On the heap: a parent closed while the panel is open takes the panel with it.
    QPointer<QFileDialog> dialog = new QFileDialog(liveParent(request.parent), QString::fromStdString(request.title));
    const bool save = mode == QFileDialog::AcceptSave;
    dialog->setObjectName(save ? QStringLiteral("savePanel") : QStringLiteral("openPanel"));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(request));
    if (save && !request.proposedName.empty()) dialog->selectFile(QString::fromStdString(request.proposedName));
    const int answer = dialog->exec();
    if (!dialog) return;  // gone with its parent: as good as cancelled
    const QStringList files = dialog->selectedFiles();
    delete dialog;
    if (answer != QDialog::Accepted) return;
    if (files.isEmpty() || files.first().isEmpty()) {
      result = core::Fail("Das Dateifenster hat keinen Dateinamen geliefert.");
      return;
    }
    result = files.first().toStdString();
  });
  return result;
}

}  // namespace

PanelResult askSavePanel(const PanelRequest& request) {
  if (Panel panel = answering(gSavePanel)) return panel(request);
  return nativePanel(request, QFileDialog::AcceptSave);
}

PanelResult askOpenPanel(const PanelRequest& request) {
  if (Panel panel = answering(gOpenPanel)) return panel(request);
  return nativePanel(request, QFileDialog::AcceptOpen);
}

void setSavePanel(Panel panel) {
  std::lock_guard<std::mutex> lock(gPanelsMutex);
  gSavePanel = std::move(panel);
}

void setOpenPanel(Panel panel) {
  std::lock_guard<std::mutex> lock(gPanelsMutex);
  gOpenPanel = std::move(panel);
}

}  // namespace screens
