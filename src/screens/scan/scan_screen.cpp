#include "screens/scan/scan_screen.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/clock.h"
#include "core/files.h"
#include "invoice/einvoice.h"
#include "core/utf8.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/panels.h"
#include "screens/widgets/scan_keys.h"
#include "screens/widgets/uithread.h"
#include "screens/widgets/widgets.h"

namespace screens {

namespace {

const char* kReady = "Bereit zum Scannen...";
const char* kScanRefused = "Scan während des Speicherns nicht übernommen – bitte erneut scannen.";

QFrame* separator() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// What the background tasks may touch: guarded widget pointers and the flags.
struct ScanState {
  QPointer<QMainWindow> window;
  QPointer<QLineEdit> entry;
  QPointer<QLabel> status;
  std::atomic<std::int32_t> scanBusy{0};
  // A scan arrived while saving and was not taken; told once the save has ended.
  std::atomic<bool> scanRefused{false};
};

void setStatus(const std::shared_ptr<ScanState>& st, const std::string& text) {
  runOnUIThread([st, text] {
    if (st->status) st->status->setText(QString::fromStdString(text));
  });
}

const QString kErrorDialogName = QStringLiteral("scanErrorDialog");

// On the UI thread.
void openErrorDialog(const std::shared_ptr<ScanState>& st, const std::string& text) {
  if (st->window) ErrorDialog(st->window, QStringLiteral("Fehler"), qs(text), kErrorDialogName);
}

QList<QMessageBox*> errorDialogs(const std::shared_ptr<ScanState>& st) {
  return st->window ? st->window->findChildren<QMessageBox*>(kErrorDialogName) : QList<QMessageBox*>();
}

void showError(const std::shared_ptr<ScanState>& st, const std::string& text) {
  runOnUIThread([st, text] { openErrorDialog(st, text); });
}

void focusEntry(const std::shared_ptr<ScanState>& st) {
  if (st->entry) {
    if (st->window) st->window->activateWindow();
    st->entry->setFocus(Qt::OtherFocusReason);
  }
}

// A text that was not saved stays in view, selected, so that the next scan replaces it.
void keepForNextScan(const std::shared_ptr<ScanState>& st) {
  runOnUIThread([st] {
    if (st->entry) st->entry->selectAll();
  });
}

void closeErrorDialogs(const std::shared_ptr<ScanState>& st) {
  for (QMessageBox* box : errorDialogs(st))
    if (box->isVisible()) box->close();
}

// How a save ended; shown in one step on the UI thread, which also frees the window for the
// next scan, so that no scan can slip in between the end of a save and its status.
struct SaveOutcome {
  bool saved = false;
  std::string status;
  std::string error;  // for the error dialog
};

void finishSave(const std::shared_ptr<ScanState>& st, SaveOutcome outcome) {
  runOnUIThread([st, outcome] {
    const bool refused = st->scanRefused.exchange(false);
    if (st->status)
      st->status->setText(refused ? QString::fromUtf8(kScanRefused) : QString::fromStdString(outcome.status));
    if (st->entry) {
      if (outcome.saved) st->entry->clear();
      else st->entry->selectAll();
    }
    if (!outcome.error.empty())
      openErrorDialog(st, outcome.error);
    else
      focusEntry(st);
    st->scanBusy.exchange(0);
  });
}

void saveTask(std::shared_ptr<ScanState> st, QPointer<QWidget> parent, std::string xml, std::string stem) {
  PanelRequest req;
  req.parent = parent.data();  // the panel checks it again on the UI thread
  req.title = "XML speichern";
  req.proposedName = stem + ".xml";
  req.filterName = "XML";
  req.extensions = {"xml"};
  req.keptFromScans = true;
  auto chosen = askSavePanel(req);
  if (!chosen) {
    finishSave(st, {false, core::Sprintf("Fehler beim Speichern: %s", chosen.error().what()), chosen.error().message()});
    return;
  }
  if (!*chosen) {
    finishSave(st, {false, "Speichern abgebrochen.", ""});
    return;
  }
  if (auto e = core::WriteFile(**chosen, xml)) {
    finishSave(st, {false, core::Sprintf("Fehler beim Speichern: %s", e->what()), e->message()});
    return;
  }
  finishSave(st, {true, "Bereit für nächsten Scan...", ""});
}

void submit(const std::shared_ptr<ScanState>& st, const std::string& text) {
  // Saving: a scan typed meanwhile was refused where it arrived; what remains is a Return without
  // a scan (a scanner's CR+LF, a person pressing Return again), which changes nothing.
  if (st->scanBusy.load() != 0) return;
  auto payload = extractScanPayload(text);
  if (!payload) {
    setStatus(st, "Kein gültiges JSON erkannt.");
    keepForNextScan(st);
    return;
  }
  auto captured = createInvoiceXMLFromCapturedText(*payload);
  if (!captured) {
    setStatus(st, core::Sprintf("Fehler beim Erzeugen: %s", captured.error().what()));
    keepForNextScan(st);
    showError(st, captured.error().message());
    return;
  }
  std::int32_t expected = 0;
  if (!st->scanBusy.compare_exchange_strong(expected, 1)) return;
  setStatus(st, "Daten erfasst!");
  // Guarded here, on the UI thread: a raw pointer turned into a QPointer on the task could
  // already point at a closed and deleted window.
  QPointer<QWidget> parent(st->window.data());
  std::thread(saveTask, st, parent, std::move(captured->XML), std::move(captured->Stem)).detach();
}

}  // namespace

std::string generateInvoiceID() {
  std::time_t when = core::Clock::to_time_t(core::Now());
  std::tm tm{};
  localtime_r(&when, &tm);
  return core::Sprintf("Rechnung_%02d_%02d_%02d__%02d-%02d-%02d", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec);
}

namespace {
bool braced(const std::string& s) {
  return s.size() >= 2 && ((s.front() == '{' && s.back() == '}') || (s.front() == '[' && s.back() == ']'));
}
}  // namespace

std::optional<std::string> extractScanPayload(const std::string& text) {
  const std::size_t first = text.find('#');
  if (first != std::string::npos) {
    const std::size_t second = text.find('#', first + 1);
    if (second != std::string::npos && second > first + 1) return text.substr(first + 1, second - first - 1);
  }
  std::string trimmed = core::TrimSpace(text);
  if (braced(trimmed)) return trimmed;
  return std::nullopt;
}

core::Result<CapturedInvoice> createInvoiceXMLFromCapturedText(const std::string& payload) {
  std::string text = core::ReplaceAll(core::TrimSpace(payload), "«", "@");
  if (!braced(text)) return core::Fail("Text ist kein JSON");
  if (text.front() == '[') {
    // Undo the QR text's brace replacement.
    for (char& c : text) {
      if (c == '[') c = '{';
      else if (c == ']') c = '}';
    }
  }
  CapturedInvoice out;
  out.Stem = generateInvoiceID();
  auto inv = invoice::CreateEInvoiceFromScannedData(text);
  if (!inv) return core::Fail(inv.error());
  auto xml = inv->ToXML();
  if (!xml) return core::Fail(xml.error());
  out.XML = std::move(*xml);
  return out;
}

void ShowScanScreen(QMainWindow* window, core::UserData /*user*/) {
  auto st = std::make_shared<ScanState>();
  st->window = window;

  auto* root = new QWidget;
  root->setObjectName(QStringLiteral("scanScreen"));
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(8);

  // Top: the entry the scanner types into.
  auto* entry = new QLineEdit;
  entry->setObjectName(QStringLiteral("scanEntry"));
  entry->setPlaceholderText(QStringLiteral("Fokus liegt hier für Scanner-Eingabe"));
  entry->setClearButtonEnabled(false);
  auto* heading = new QLabel(QStringLiteral("Jetzt QR-Code scannen"));
  heading->setObjectName(QStringLiteral("scanHeading"));
  heading->setAlignment(Qt::AlignCenter);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(entry);
  layout->addWidget(heading);
  layout->addWidget(separator());

  // Centre: status and hints.
  auto* status = new QLabel(QString::fromUtf8(kReady));
  status->setObjectName(QStringLiteral("scanStatus"));
  status->setAlignment(Qt::AlignCenter);
  status->setWordWrap(true);
  status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* spacer = new QLabel;
  spacer->setObjectName(QStringLiteral("scanSpacer"));
  auto* hint1 = new QLabel(QStringLiteral("Scannen Sie einen QR-Code mit einem Scanner-Gerät."));
  hint1->setObjectName(QStringLiteral("scanHintDevice"));
  auto* hint2 = new QLabel(QStringLiteral("Format: JSON oder #JSON# - XML wird nach Auswahl gespeichert."));
  hint2->setObjectName(QStringLiteral("scanHintFormat"));
  for (QLabel* h : {hint1, hint2}) {
    h->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setWordWrap(true);
  }
  layout->addWidget(status);
  layout->addWidget(spacer);
  layout->addWidget(hint1);
  layout->addWidget(hint2);
  layout->addStretch(1);

  // Bottom: the two buttons.
  layout->addWidget(separator());
  auto* grid = new QGridLayout;
  auto* clear = new QPushButton(QStringLiteral("Eingabe löschen"));
  clear->setObjectName(QStringLiteral("scanClearButton"));
  auto* close = new QPushButton(QStringLiteral("Fenster schließen"));
  close->setObjectName(QStringLiteral("scanCloseButton"));
  for (QPushButton* b : {clear, close}) b->setAutoDefault(false);
  grid->addWidget(clear, 0, 0);
  grid->addWidget(close, 0, 1);
  layout->addLayout(grid);

  st->entry = entry;
  st->status = status;

  // Every scan that arrives anywhere in the program goes into the entry and is converted on its
  // own: it replaces what a failed, cancelled or cut-short scan left there, and one that arrives
  // at an error dialog, a button of this window or another window closes the dialog and goes into
  // the entry all the same.
  ScanKeys::Receiver receiver;
  receiver.window = window;
  receiver.busy = [st] { return st->scanBusy.load() != 0; };
  receiver.owns = [st](QWidget* dialog) { return errorDialogs(st).contains(qobject_cast<QMessageBox*>(dialog)); };
  receiver.take = [st]() -> QWidget* {
    if (!st->entry) return nullptr;
    closeErrorDialogs(st);
    st->entry->clear();
    focusEntry(st);
    return st->entry.data();
  };
  receiver.refused = [st] {
    if (st->scanBusy.load() != 0) st->scanRefused = true;
    else if (st->status) st->status->setText(QString::fromUtf8(kScanRefused));
  };
  ScanKeys::program().addReceiver(root, std::move(receiver));
  QObject::connect(entry, &QLineEdit::returnPressed, entry, [st, entry] { submit(st, entry->text().toStdString()); });
  QObject::connect(clear, &QPushButton::clicked, entry, [st] {
    if (st->entry) st->entry->clear();
    if (st->status) st->status->setText(QString::fromUtf8(kReady));
    focusEntry(st);
  });
  QObject::connect(close, &QPushButton::clicked, window, [window] { window->close(); });

  window->setCentralWidget(root);

  // The scanner's keystrokes must land in the entry without a click.
  std::thread([st] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    runOnUIThread([st] { focusEntry(st); });
  }).detach();
}

}  // namespace screens
