#include "screens/widgets/panels.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QStringList>
#include <mutex>

#include "screens/widgets/scan_keys.h"
#include "screens/widgets/uithread.h"

namespace screens {

namespace {

std::mutex gPanelsMutex;
Panel gSavePanel;
Panel gOpenPanel;
QString gLastFolder;  // of the last file a native panel gave in this run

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

// "Rechnung" → "Rechnung.pdf", also "Rechnung Nr. 5" and "Rechnung.v2": a name that does not end
// with the filter's extension gets it; "Rechnung.PDF" stays.
QString withExtension(const QString& file, const std::vector<std::string>& extensions) {
  if (extensions.empty() || file.isEmpty() || QFileInfo(file).isDir()) return file;
  for (const auto& ext : extensions)
    if (file.endsWith(QLatin1Char('.') + QString::fromStdString(ext), Qt::CaseInsensitive)) return file;
  return file + QLatin1Char('.') + QString::fromStdString(extensions.front());
}

// Qt's own save panel completes the typed name before it checks it, so that the question
// whether to replace an existing file is asked for the name that is then written.
class CompletingDialog : public QFileDialog {
 public:
  CompletingDialog(QWidget* parent, const QString& title, std::vector<std::string> extensions)
      : QFileDialog(parent, title), extensions_(std::move(extensions)) {}

  void accept() override {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QStringList files = selectedFiles();
    if (edit && acceptMode() == AcceptSave && !files.isEmpty()) {
      const QString completed = withExtension(files.first(), extensions_);
      if (completed != files.first()) edit->setText(edit->text() + completed.mid(files.first().size()));
    }
    QFileDialog::accept();
  }

 private:
  std::vector<std::string> extensions_;
};

PanelResult nativePanel(const PanelRequest& request, QFileDialog::AcceptMode mode) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return core::Fail("Das Dateifenster kann ohne laufende Anwendung nicht geöffnet werden.");
  PanelResult result = std::optional<std::string>();
  runOnUIThreadAndWait([&] {
    if (request.keptFromScans) ScanKeys::program().waitUntilQuiet();
    const bool save = mode == QFileDialog::AcceptSave;
    // On the heap: a parent closed while the panel is open takes the panel with it.
    QPointer<QFileDialog> dialog =
        new CompletingDialog(liveParent(request.parent), QString::fromStdString(request.title),
                             save ? request.extensions : std::vector<std::string>());
    dialog->setObjectName(save ? QStringLiteral("savePanel") : QStringLiteral("openPanel"));
    // Set before the other properties, as Qt asks.
    if (request.keptFromScans) dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(request));
    dialog->setDirectory(QString::fromStdString(panelStartFolder()));
    if (save && !request.extensions.empty()) dialog->setDefaultSuffix(QString::fromStdString(request.extensions.front()));
    if (save && !request.proposedName.empty()) dialog->selectFile(QString::fromStdString(request.proposedName));
    // A scan typed into the panel would become its file name and its Return would accept it.
    ScanKeys::PanelGuard guard(request.scanRefused);
    const int answer = dialog->exec();
    if (!dialog) return;  // gone with its parent: as good as cancelled
    const QStringList files = dialog->selectedFiles();
    delete dialog;
    if (answer != QDialog::Accepted) return;
    if (files.isEmpty() || files.first().isEmpty()) {
      result = core::Fail("Das Dateifenster hat keinen Dateinamen geliefert.");
      return;
    }
    QString file = files.first();
    if (save) {
      // A platform's panel that took the name as typed: completed here unless that would
      // replace a file it did not ask about.
      const QString completed = withExtension(file, request.extensions);
      if (!QFileInfo::exists(completed)) file = completed;
    }
    {
      std::lock_guard<std::mutex> lock(gPanelsMutex);
      gLastFolder = QFileInfo(file).absolutePath();
    }
    result = file.toStdString();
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

std::string panelStartFolder() {
  QString last;
  {
    std::lock_guard<std::mutex> lock(gPanelsMutex);
    last = gLastFolder;
  }
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last.toStdString();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents.toStdString();
  return QDir::homePath().toStdString();
}

void forgetPanelFolder() {
  std::lock_guard<std::mutex> lock(gPanelsMutex);
  gLastFolder.clear();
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
