/*
 * Tests the QR scanner window end to end. Text that a keyboard-wedge scanner types into the entry
 * is taken from a #…# frame or as trimmed JSON, converted to XRechnung XML and written to a path
 * chosen through a save panel hook. FakePanel replaces that hook; it is called from a save task
 * off the GUI thread, and with a mutex and condition variable it can hold that task until a test
 * releases it, so tests can scan while a save is under way. Status label texts, the
 * scanErrorDialog box and the files in a temporary folder show each outcome; the ScanLogic tests
 * check the pure helpers for the file name, frame extraction and conversion.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include "core/clock.h"
#include "invoice/payload.h"
#include "invoice/qrcode.h"
#include "pdf/documents.h"
#include "screens/scan/scan_screen.h"
#include "screens/widgets/panels.h"
#include "screens/widgets/scan_keys.h"
#include "screens/widgets/theme.h"
#include "support/testutil.h"
#include "support/widgets_qt.h"
#include "support/xrechnung_check.h"

namespace fs = std::filesystem;
using screens::PanelRequest;

// The status expected when a scan arrived while a save was under way, shown once that save has
// ended.
const QString kRefused = QStringLiteral("Scan während des Speicherns nicht übernommen – bitte erneut scannen.");

namespace {

// One complete claim; only the number can be changed, which lets tests tell claims apart by the
// MAT-2026-017 or MAT-2026-018 found in the saved XML.
invoice::SpeakerQRCode claim(const std::string& number = "MAT-2026-017") {
  invoice::SpeakerQRCode r;
  r.Name = r.SellerName = "Jörg Müßiggang";
  r.IBAN = "DE02120300000000202051";
  r.Number = r.InvoiceNumber = number;
  r.Sum = "174,00 €";
  r.VatLiable = true;
  r.Street = "Hauptstraße 5";
  r.Postcode = "12345";
  r.City = "Musterstadt";
  r.Endpoint = "joerg«example.org";
  r.TaxID = "12/345/67890";
  r.ItemName = "Vortrag „Brüche“ – Grundlagen";
  r.Items = "ho:150.00,fk:24.00:120";
  r.ManualKm = true;
  return r;
}

// The saved XML passes the official XRechnung rules; kept as name when ORBEK_TEST_OUTPUT is set.
void expectOfficialXRechnung(const std::string& xml, const std::string& name) {
  // The skip covers machines where the official rule check cannot run.
  if (auto why = testsupport::XRechnungCheckUnavailable(); !why.empty()) GTEST_SKIP() << why;
  auto result = testsupport::CheckXRechnungTexts({{name, xml}});
  EXPECT_TRUE(result.ok) << result.report;
}

// The QR text as a hand-held scanner reads it off the printed code.
std::string scannedQRText(const invoice::SpeakerQRCode& r) {
  auto text = invoice::PayloadQRText(r);
  EXPECT_TRUE(text);
  // Renders the QR text to a PNG and reads it back with zbarimg, so the text used is exactly what
  // a scanner would get from the printed code.
  auto png = invoice::QRCodePNG(*text);
  EXPECT_TRUE(png);
  auto dir = testutil::TempDir("scan-qr");
  testutil::WriteFile(dir / "qr.png", *png);
  // -Sbinary keeps the decoded bytes as they are; stderr is discarded so that only the payload
  // lands in the output.
  auto out = testutil::RunCommand("{ zbarimg --quiet --raw -Sbinary '" + (dir / "qr.png").string() + "' 2>/dev/null; }");
  fs::remove_all(dir);
  EXPECT_EQ(out.exitCode, 0);
  // zbarimg ends its output with a newline that is not part of the code.
  if (!out.output.empty() && out.output.back() == '\n') out.output.pop_back();
  EXPECT_EQ(out.output, *text);
  return out.output;
}

// Types like a keyboard-wedge scanner: one key event per character.
void typeText(QWidget* w, const QString& text) {
  // Non-ASCII characters go as key events carrying the text with an unknown key code, because
  // keyClick takes only a Latin-1 char.
  for (qsizetype i = 0; i < text.size(); ++i) {
    QString ch(text.at(i));
    // A surrogate pair is sent as one event so that a character outside the BMP reaches the entry
    // whole.
    if (text.at(i).isHighSurrogate() && i + 1 < text.size()) ch += text.at(++i);
    if (ch.size() == 1 && ch.at(0).unicode() < 0x80)
      QTest::keyClick(w, ch.at(0).toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, ch, Qt::NoModifier);
  }
}

// The save panel as the tests answer it.
struct FakePanel {
  std::mutex m;
  std::condition_variable cv;
  // Set by tests before a scan so the task waits inside the panel while the window is checked.
  bool hold = false;  // keeps the panel "open" until released
  int calls = 0;
  PanelRequest last;
  std::function<core::Result<std::optional<std::string>>()> answer;

  void install() {
    // The task thread records the request and then blocks; cv.wait releases the mutex while
    // waiting, so release() and callCount() can take it meanwhile.
    screens::setSavePanel([this](const PanelRequest& req) {
      std::unique_lock<std::mutex> lock(m);
      ++calls;
      last = req;
      cv.wait(lock, [this] { return !hold; });
      // The answer is called after the hold ends, so a test can still change it while the task
      // waits.
      return answer();
    });
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(m);
      hold = false;
    }
    cv.notify_all();
  }
  int callCount() {
    std::lock_guard<std::mutex> lock(m);
    return calls;
  }
};

class ScanWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testutil::TempDir("scan");
    // By default every save goes to out.xml in the temporary folder.
    panel.answer = [this]() -> core::Result<std::optional<std::string>> { return (dir / "out.xml").string(); };
    panel.install();
    // The pictures show the scanner as users see it.
    screens::applyTheme(*qApp, screens::ThemeVariant::Light);
    window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("QR-Code Scanner"));
    window->resize(500, 300);
    window->show();
    screens::ShowScanScreen(window.get(), core::UserData{});
    entry = window->findChild<QLineEdit*>("scanEntry");
    status = window->findChild<QLabel*>("scanStatus");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(status, nullptr);
  }
  void TearDown() override {
    // Releasing first lets a held task return before the window and the panel hook are torn down.
    panel.release();
    // Let a running save task finish before the panel it calls goes away.
    EXPECT_SOON(!status || status->text() != QStringLiteral("Daten erfasst!"));
    closeDialogs();
    window.reset();
    // The hook is cleared only after the window is gone, so no save can call into the FakePanel of
    // the next test.
    screens::setSavePanel({});
    // A save that ends just now may still rename its temporary file inside the folder.
    EXPECT_SOON([this] {
      std::error_code ec;
      fs::remove_all(dir, ec);
      return !ec;
    }());
  }
  QString statusText() const { return status->text(); }
  // findChild also finds a closed box that has not been deleted yet; closeDialogs flushes deferred
  // deletes so that this returns nullptr after closing.
  QMessageBox* dialog() const { return window->findChild<QMessageBox*>("scanErrorDialog"); }
  void closeDialogs() {
    for (auto* d : window->findChildren<QMessageBox*>("scanErrorDialog")) d->close();
    // Runs the pending deleteLater calls of the closed boxes at once instead of at the next
    // event-loop turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void submit(const QString& text) {
    // The whole text is set at once and then Return is sent, unlike typeText, which sends one key
    // at a time.
    entry->setText(text);
    QTest::keyClick(entry, Qt::Key_Return);
  }

  fs::path dir;
  FakePanel panel;
  std::unique_ptr<QMainWindow> window;
  QLineEdit* entry = nullptr;
  QLabel* status = nullptr;
};

}  // namespace

TEST_F(ScanWindow, ContentAndFocus) {
  EXPECT_EQ(entry->placeholderText(), QStringLiteral("Fokus liegt hier für Scanner-Eingabe"));
  EXPECT_EQ(statusText(), QStringLiteral("Bereit zum Scannen..."));
  auto* heading = window->findChild<QLabel*>("scanHeading");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->text(), QStringLiteral("Jetzt QR-Code scannen"));
  EXPECT_TRUE(heading->font().bold());
  EXPECT_EQ(window->findChild<QLabel*>("scanHintDevice")->text(),
            QStringLiteral("Scannen Sie einen QR-Code mit einem Scanner-Gerät."));
  EXPECT_EQ(window->findChild<QLabel*>("scanHintFormat")->text(),
            QStringLiteral("Format: JSON oder #JSON# - XML wird nach Auswahl gespeichert."));
  EXPECT_EQ(window->findChild<QPushButton*>("scanClearButton")->text(), QStringLiteral("Eingabe löschen"));
  EXPECT_EQ(window->findChild<QPushButton*>("scanCloseButton")->text(), QStringLiteral("Fenster schließen"));
  // Focus reaches the entry after the window is shown, so the check polls.
  EXPECT_SOON(entry->hasFocus());
  widgetstest::saveGrab(window.get(), "scan-ready");
}

TEST_F(ScanWindow, ScannedQRCodeBecomesXRechnung) {
  const std::string qr = scannedQRText(claim());
  // A private file of the same name from before is replaced and ends readable like every saved file.
  testutil::WriteFile(dir / "out.xml", "old");
  fs::permissions(dir / "out.xml", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_SOON(entry->hasFocus());
  // Holding the panel keeps "Daten erfasst!" on screen long enough to check it and grab the
  // picture.
  panel.hold = true;
  typeText(entry, QString::fromStdString(qr));
  EXPECT_EQ(entry->text().toStdString(), qr);
  QTest::keyClick(entry, Qt::Key_Return);
  EXPECT_SOON_EQ(statusText(), QStringLiteral("Daten erfasst!"));
  widgetstest::saveGrab(window.get(), "scan-captured");
  EXPECT_SOON_EQ(panel.callCount(), 1);
  EXPECT_EQ(panel.last.title, "XML speichern");
  EXPECT_EQ(panel.last.parent, window.get());
  EXPECT_EQ(panel.last.filterName, "XML");
  EXPECT_EQ(panel.last.extensions, std::vector<std::string>{"xml"});
  // The proposed name is "Rechnung_" plus the timestamp pattern of generateInvoiceID and ".xml",
  // so only its prefix and length are fixed.
  EXPECT_EQ(panel.last.proposedName.rfind("Rechnung_", 0), 0u);
  EXPECT_EQ(panel.last.proposedName.size(), std::string("Rechnung_26_03_05__14-07-09.xml").size());
  panel.release();
  EXPECT_SOON_EQ(statusText(), QStringLiteral("Bereit für nächsten Scan..."));
  // After a successful save the entry is emptied and keeps the focus for the next scan.
  EXPECT_TRUE(entry->text().isEmpty());
  EXPECT_TRUE(entry->hasFocus());

  const fs::path out = dir / "out.xml";
  ASSERT_TRUE(fs::exists(out));
  struct stat sb {};
  ASSERT_EQ(::stat(out.c_str(), &sb), 0);
  // The earlier file was 0600, so 0644 shows that the file is written anew, not opened and kept.
  EXPECT_EQ(sb.st_mode & 0777, 0644u);
  const std::string xml = testutil::ReadFile(out);
  expectOfficialXRechnung(xml, "scan-qr.xml");
  EXPECT_NE(xml.find("<cbc:Name>Honorar</cbc:Name>"), std::string::npos);
  EXPECT_NE(xml.find("<cbc:Name>*Fahrtkosten (120 km)</cbc:Name>"), std::string::npos);
  EXPECT_NE(xml.find("schemeID=\"EM\">joerg@example.org<"), std::string::npos);
  EXPECT_NE(xml.find("<cbc:RegistrationName>Jörg Müßiggang</cbc:RegistrationName>"), std::string::npos);
}

// From a printed claim: the QR code of a rendered speaker PDF, read off a page image.
TEST_F(ScanWindow, ClaimPDFQRCodeBecomesXRechnung) {
  const invoice::SpeakerQRCode r = claim();
  auto qrText = invoice::PayloadQRText(r);
  ASSERT_TRUE(qrText);
  auto png = invoice::QRCodePNG(*qrText);
  ASSERT_TRUE(png);
  pdf::SpeakerPDFData data;
  data.EventName = r.ItemName;
  data.EventNumber = r.Number;
  data.EventDate = "05.03.2026";
  data.Name = r.Name;
  data.Address = r.Street + ", " + r.Postcode + " " + r.City;
  // The IBAN is given grouped with spaces and a trailing blank, as printed on the claim form.
  data.IBAN = "DE02 1203 0000 0000 2020 51 ";
  data.TaxNumber = r.TaxID;
  data.BirthDate = "01.01.1980";
  data.DateAndPlace = "Musterstadt, 05.03.2026";
  data.Rows = {{"Honorar", "150,00 €", false}, {"Fahrtkosten*", "24,00 €", false}, {"Summe", "174,00 €", true}};
  data.ManualKm = true;
  auto doc = pdf::RenderSpeakerPDF(*png, data);
  ASSERT_TRUE(doc) << doc.error().message();
  testutil::WriteFile(dir / "claim.pdf", *doc);
  testutil::SaveOutput("pdf", "scan-claim.pdf", *doc);
  // Renders each page at 200 dpi as page-N.png in the same folder; every PNG there is decoded, and
  // the last non-empty result is used.
  auto raster = testutil::RunCommand("pdftoppm -r 200 -png '" + (dir / "claim.pdf").string() + "' '" + (dir / "page").string() + "'");
  ASSERT_EQ(raster.exitCode, 0) << raster.output;
  std::string decoded;
  for (const auto& f : fs::directory_iterator(dir)) {
    if (f.path().extension() != ".png") continue;
    auto out = testutil::RunCommand("{ zbarimg --quiet --raw -Sbinary '" + f.path().string() + "' 2>/dev/null; }");
    if (out.exitCode == 0 && !out.output.empty()) decoded = out.output;
  }
  if (!decoded.empty() && decoded.back() == '\n') decoded.pop_back();
  ASSERT_EQ(decoded, *qrText);

  EXPECT_SOON(entry->hasFocus());
  typeText(entry, QString::fromStdString(decoded));
  QTest::keyClick(entry, Qt::Key_Return);
  EXPECT_SOON_EQ(statusText(), QStringLiteral("Bereit für nächsten Scan..."));
  const std::string xml = testutil::ReadFile(dir / "out.xml");
  expectOfficialXRechnung(xml, "scan-claim-pdf.xml");
  EXPECT_NE(xml.find("<cbc:PayableAmount currencyID=\"EUR\">207.06</cbc:PayableAmount>"), std::string::npos);
}

TEST_F(ScanWindow, PastedJSONWithBlanks) {
  auto json = invoice::PayloadFullJSON(claim());
  ASSERT_TRUE(json);
  // Blanks and a tab around the JSON are trimmed before conversion.
  submit(QString::fromStdString("   " + *json + " \t "));
  EXPECT_SOON_EQ(statusText(), QStringLiteral("Bereit für nächsten Scan..."));
  expectOfficialXRechnung(testutil::ReadFile(dir / "out.xml"), "scan-json.xml");
  // The file is written under the name the panel returns, with no extension added.
  panel.answer = [this]() -> core::Result<std::optional<std::string>> { return (dir / "anders").string(); };
  submit(QString::fromStdString(*json));
  EXPECT_SOON(fs::exists(dir / "anders"));
  EXPECT_SOON_EQ(statusText(), QStringLiteral("Bereit für nächsten Scan..."));
}

TEST_F(ScanWindow, BadInputKeepsTheEntryAndTheWindowUsable) {
  invoice::SpeakerQRCode hashInside = claim();
  hashInside.ItemName = "Workshop #3";
  invoice::SpeakerQRCode noNumber = claim();
  noNumber.Number = noNumber.InvoiceNumber = "";
  const std::string good = *invoice::PayloadQRText(claim());
  struct Case {
    std::string name;
    std::string text;
    // Messages ending in parser detail are compared by their beginning only.
    std::string status;  // exact, or the beginning when it ends with "…"
    bool dialog;
  } cases[] = {
      {"plain", "hallo welt", "Kein gültiges JSON erkannt.", false},
      {"empty-frame", "##", "Kein gültiges JSON erkannt.", false},
      {"empty-frames", "## ## #", "Kein gültiges JSON erkannt.", false},
      {"open-brace", "{\"na\":1", "Kein gültiges JSON erkannt.", false},
      {"very-long", std::string(40000, 'x'), "Kein gültiges JSON erkannt.", false},
      {"not-json-frame", "#abc#", "Fehler beim Erzeugen: Text ist kein JSON", true},
      {"hash-inside", *invoice::PayloadQRText(hashInside), "Fehler beim Erzeugen: Text ist kein JSON", true},
      {"no-number", *invoice::PayloadQRText(noNumber), "Fehler beim Erzeugen: missing invoice_number", true},
      {"broken-json", "#[\"na\":]#", "Fehler beim Erzeugen: failed to parse scanned data: …", true},
      {"long-json", "{" + std::string(30000, ' ') + "\"x\":[" + std::string(1000, '[') + "}", "Fehler beim Erzeugen: failed to parse scanned data: …", true},
      {"frame-then-text", "#" + std::string(300, '[') + "# " + good, "Fehler beim Erzeugen: failed to parse scanned data: …", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    submit(QString::fromStdString(c.text));
    // A QLineEdit holds at most 32767 characters by default, so the 40000-character case is cut
    // off.
    const QString typed = entry->text();  // the entry holds at most its maximum length
    const QString want = QString::fromStdString(c.status);
    if (want.endsWith(QStringLiteral("…")))
      EXPECT_SOON(statusText().startsWith(want.chopped(1)));
    else
      EXPECT_SOON_EQ(statusText(), want);
    if (c.dialog) {
      EXPECT_SOON(dialog() != nullptr);
      EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Fehler"));
      // The box shows the bare error, and the status puts "Fehler beim Erzeugen: " in front of it.
      EXPECT_EQ(QStringLiteral("Fehler beim Erzeugen: ") + dialog()->text(), statusText());
      if (c.name == "no-number") {
        widgetstest::saveGrab(window.get(), "scan-error");
        widgetstest::saveGrab(dialog(), "scan-error-dialog");
      }
      closeDialogs();
    } else {
      QTest::qWait(20);
      EXPECT_EQ(dialog(), nullptr);
    }
    EXPECT_TRUE(entry->text() == typed);  // a failed scan keeps the text
    EXPECT_TRUE(c.text.size() > 32767 || typed.toStdString() == c.text);
    // No failed case ever reaches the save panel.
    EXPECT_EQ(panel.callCount(), 0);
  }

  // A further scan typed behind a failed one reads the first frame again.
  submit(QString::fromStdString("#abc#" + good));
  EXPECT_SOON(dialog() != nullptr);
  closeDialogs();
  EXPECT_EQ(statusText(), QStringLiteral("Fehler beim Erzeugen: Text ist kein JSON"));

  // "Eingabe löschen" makes room; the next scan works.
  QTest::mouseClick(window->findChild<QPushButton*>("scanClearButton"), Qt::LeftButton);
  EXPECT_TRUE(entry->text().isEmpty());
  EXPECT_EQ(statusText(), QStringLiteral("Bereit zum Scannen..."));
  // With several frames in a row, only the first is converted, so this saves once.
  submit(QString::fromStdString(good + good));  // several frames: the first is read
  EXPECT_SOON_EQ(statusText(), QStringLiteral("Bereit für nächsten Scan..."));
  EXPECT_EQ(panel.callCount(), 1);
}

// While saving a scan is not taken; once the save has ended the office is told to scan again. A
// Return that brings no scan (pressed again, a scanner's CR+LF) is no refused scan.
TEST_F(ScanWindow, ScansWhileSavingAreRefusedAndNamed) {
  const std::string good = *invoice::PayloadQRText(claim());
  const QString b = QString::fromStdString(*invoice::PayloadQRText(claim("MAT-2026-018")));
  // A first pass where only Returns arrive during the save, and a second pass where a real scan of
  // claim B arrives.
  for (const bool scanned : {false, true}) {
    SCOPED_TRACE(scanned ? "a scan while saving" : "only Returns while saving");
    const std::string file = scanned ? "scanned.xml" : "returns.xml";
    panel.answer = [this, file]() -> core::Result<std::optional<std::string>> { return (dir / file).string(); };
    const int calls = panel.callCount();
    panel.hold = true;
    submit(QString::fromStdString(good));
    EXPECT_SOON_EQ(panel.callCount(), calls + 1);
    EXPECT_SOON_EQ(statusText(), QStringLiteral("Daten erfasst!"));
    // A bare Return, a submitted non-JSON text and, in the second pass, B typed at the window:
    // none of them changes the status or opens the panel while the save is held.
    QTest::keyClick(entry, Qt::Key_Return);
    submit(QStringLiteral("kein json"));
    if (scanned) widgetstest::typeIntoWindow(window->windowHandle(), b + "\n");
    QTest::qWait(30);
    EXPECT_EQ(statusText(), QStringLiteral("Daten erfasst!"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(panel.callCount(), calls + 1);
    panel.release();
    EXPECT_SOON(fs::exists(dir / file));
    const QString after = scanned ? kRefused : QStringLiteral("Bereit für nächsten Scan...");
    EXPECT_SOON_EQ(statusText(), after);
    QTest::qWait(50);
    EXPECT_EQ(statusText(), after);  // until the next scan
    // The held save wrote claim A; B's number is in neither file.
    EXPECT_EQ(testutil::ReadFile(dir / file).find("MAT-2026-018"), std::string::npos);
  }
  // The next scan is saved under another name, so its end can be seen on disk.
  panel.answer = [this]() -> core::Result<std::optional<std::string>> { return (dir / "next.xml").string(); };
  // The blank line after B is the LF of a CR+LF pair: a Return that brings no scan and therefore
  // does not count as a refused scan.
  widgetstest::typeIntoWindow(window->windowHandle(), b + "\n\n");  // ended with CR+LF
  EXPECT_SOON(fs::exists(dir / "next.xml"));
  EXPECT_SOON_EQ(statusText(), QStringLiteral("Bereit für nächsten Scan..."));
  // Two held saves from the loop plus this one.
  EXPECT_EQ(panel.callCount(), 3);
  EXPECT_NE(testutil::ReadFile(dir / "next.xml").find("MAT-2026-018"), std::string::npos);
}

// The scanner window deletes itself when closed; a save under way must not reach it.
TEST_F(ScanWindow, ClosingTheWindowWhileSavingIsHarmless) {
  panel.hold = true;
  submit(QString::fromStdString(*invoice::PayloadQRText(claim())));
  EXPECT_SOON_EQ(panel.callCount(), 1);
  {
    // last is written by the task thread under this mutex, so it is read under it as well.
    std::lock_guard<std::mutex> lock(panel.m);
    EXPECT_EQ(panel.last.parent, window.get());
  }
  window.reset();
  // TearDown checks !status first, so nulling these keeps it from touching widgets of the
  // destroyed window.
  entry = nullptr;
  status = nullptr;
  // TearDown's closeDialogs calls findChildren on window, so it needs a live window.
  window = std::make_unique<QMainWindow>();  // for TearDown
  panel.release();
  EXPECT_SOON(fs::exists(dir / "out.xml"));
  QTest::qWait(50);  // the task's last status change finds no window
}

TEST_F(ScanWindow, CancelAndSaveFailures) {
  const std::string good = *invoice::PayloadQRText(claim());
  // A panel answer of nullopt means cancel: the status says so, no dialog appears and the entry
  // keeps the scanned text.
  panel.answer = []() -> core::Result<std::optional<std::string>> { return std::nullopt; };
  submit(QString::fromStdString(good));
  EXPECT_SOON_EQ(statusText(), QStringLiteral("Speichern abgebrochen."));
  EXPECT_EQ(entry->text().toStdString(), good);
  EXPECT_EQ(dialog(), nullptr);

  // A failing panel shows the error in the status with its prefix and the bare message in the box.
  panel.answer = []() -> core::Result<std::optional<std::string>> { return core::Fail("Panel kaputt"); };
  submit(QString::fromStdString(good));
  EXPECT_SOON_EQ(statusText(), QStringLiteral("Fehler beim Speichern: Panel kaputt"));
  EXPECT_SOON(dialog() != nullptr);
  EXPECT_EQ(dialog()->text(), QStringLiteral("Panel kaputt"));
  closeDialogs();

  // A path in a missing folder fails at write time; the message ends with the path and ": Ordner
  // nicht vorhanden".
  panel.answer = [this]() -> core::Result<std::optional<std::string>> { return (dir / "fehlt" / "x.xml").string(); };
  submit(QString::fromStdString(good));
  EXPECT_SOON_EQ(statusText(), QString::fromStdString("Fehler beim Speichern: " + (dir / "fehlt" / "x.xml").string() +
                                                       ": Ordner nicht vorhanden"));
  EXPECT_SOON(dialog() != nullptr);
  closeDialogs();
  EXPECT_EQ(entry->text().toStdString(), good);

  // Busy was cleared on every way out.
  panel.answer = [this]() -> core::Result<std::optional<std::string>> { return (dir / "out.xml").string(); };
  // A final scan that saves shows the busy flag was cleared after cancel and after both failures.
  submit(QString::fromStdString(good));
  EXPECT_SOON_EQ(statusText(), QStringLiteral("Bereit für nächsten Scan..."));
}

// The office scans claim B after claim A, whatever became of A and wherever the keyboard focus
// went: B's file holds B.
TEST_F(ScanWindow, EveryScanIsConvertedOnItsOwn) {
  const QString a = QString::fromStdString(*invoice::PayloadQRText(claim("MAT-2026-017")));
  const QString b = QString::fromStdString(*invoice::PayloadQRText(claim("MAT-2026-018")));
  invoice::SpeakerQRCode noNumber = claim();
  noNumber.Number = noNumber.InvoiceNumber = "";
  const QString unreadable = QString::fromStdString(*invoice::PayloadQRText(noNumber));
  const QString readerError = QStringLiteral("Fehler beim Erzeugen: missing invoice_number");
  enum Focus { Entry, ErrorDialog, Button };
  const struct {
    const char* name;
    QString first;   // typed before B
    bool cancel;     // the panel for the first scan is cancelled
    QString status;  // after the first
    Focus focus;     // where B's keys arrive
  } cases[] = {
      {"cancelled", a + "\n", true, QStringLiteral("Speichern abgebrochen."), Entry},
      {"cut short", a.left(a.size() / 2) + "\n", false, QStringLiteral("Kein gültiges JSON erkannt."), Entry},
      {"cut short without Return", a.left(a.size() / 2), false, QString(), Entry},
      {"refused by the reader", unreadable + "\n", false, readerError, Entry},
      {"refused, its error dialog still open", unreadable + "\n", false, readerError, ErrorDialog},
      {"a button has the focus", QString(), false, QString(), Button},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    closeDialogs();
    QPushButton* clear = window->findChild<QPushButton*>("scanClearButton");
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_SOON(entry->hasFocus());
    fs::remove(dir / "out.xml");
    const int callsBefore = panel.callCount();
    // n counts the panel calls within one case, so only the first call of the "cancelled" case
    // returns nullopt.
    panel.answer = [&c, this, n = 0]() mutable -> core::Result<std::optional<std::string>> {
      if (c.cancel && n++ == 0) return std::nullopt;
      return (dir / "out.xml").string();
    };
    widgetstest::typeIntoWindow(window->windowHandle(), c.first);
    // Cases with an empty status left the partial text unsubmitted and have nothing to wait for.
    if (!c.status.isEmpty()) {
      EXPECT_SOON_EQ(statusText(), c.status);
      // The text stays in view, marked for the next scan to replace.
      EXPECT_FALSE(entry->text().isEmpty());
      // The whole text is selected so that the next scan's first key replaces it instead of being
      // appended.
      EXPECT_EQ(entry->selectedText(), entry->text());
    }
    QWindow* into = window->windowHandle();
    if (c.focus == ErrorDialog) {
      EXPECT_SOON(dialog() != nullptr);
      // B's keys go to the error dialog's window instead of the scanner window.
      into = dialog()->windowHandle();
    } else if (dialog()) {
      closeDialogs();
      EXPECT_SOON(entry->hasFocus());
    }
    if (c.focus == Button) {
      auto* button = window->findChild<QPushButton*>("scanCloseButton");
      button->setFocus();  // a blank of the scan would press it
      EXPECT_TRUE(button->hasFocus());
    }
    // Waiting longer than kScanPauseMs makes B start as a new scan, even after the unsubmitted
    // half of A.
    QTest::qWait(screens::ScanKeys::kScanPauseMs + 100);  // the office aims the scanner again
    widgetstest::typeIntoWindow(into, b + "\n");
    EXPECT_SOON_EQ(statusText(), QStringLiteral("Bereit für nächsten Scan..."));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dialog(), nullptr);
    // The cancelled case opens the panel twice, once for A and once for B.
    EXPECT_EQ(panel.callCount(), callsBefore + (c.cancel ? 2 : 1));
    const std::string xml = testutil::ReadFile(dir / "out.xml");
    EXPECT_NE(xml.find("<cbc:ID>MAT-2026-018</cbc:ID>"), std::string::npos);
    EXPECT_EQ(xml.find("MAT-2026-017"), std::string::npos);
  }
}

// Claim B scanned while A's panel waits for a name, or begun before it opened, does not name A's
// file or accept the panel; A is saved under the name the user chooses, and B must be scanned
// again. The panel is Qt's own on every desktop: the keys typed into a desktop's panel (GTK's,
// the macOS one) never pass through the program.
TEST_F(ScanWindow, ScanIntoTheOpenSavePanel) {
  // Clearing the hook makes the save use Qt's own file dialog, so keys can be typed into it.
  screens::setSavePanel({});
  const QString a = QString::fromStdString(*invoice::PayloadQRText(claim("MAT-2026-017")));
  const QString b = QString::fromStdString(*invoice::PayloadQRText(claim("MAT-2026-018")));
  const QString ready = QStringLiteral("Bereit für nächsten Scan...");
  const struct {
    const char* name;
    QString behindA;  // typed right behind A's Return, before the panel opens
    bool unseen;      // keys went to the scanner window while the panel opened: dropped unseen
    QString inPanel;  // then typed into the open panel, at the scanner's pace
    bool cancel;
    QString status;
  } cases[] = {
      {"scanned into the open panel", "", false, b + "\n", false, kRefused},
      {"cancelled", "", false, b + "\n", true, kRefused},
      {"right behind A", b + "\n", false, "", false, kRefused},
      {"begun as the panel opened", "", true, b.mid(b.size() / 2) + "\n", false, kRefused},
      {"the line feed of A's CR+LF", "\n", false, "", false, ready},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& f : fs::directory_iterator(dir)) fs::remove(f.path());
    QTest::mouseClick(window->findChild<QPushButton*>("scanClearButton"), Qt::LeftButton);
    EXPECT_SOON(entry->hasFocus());
    QString proposed, nameAfterScan, statusWhileOpen;
    bool stayedOpen = false, qtsOwn = false;
    // Timestamps handed to the paced typing; a scan types at 4 units per key.
    quint64 time = 1000;
    widgetstest::answerNext<QFileDialog>([&](QFileDialog* d) {
      qtsOwn = d->testOption(QFileDialog::DontUseNativeDialog);
      d->setDirectory(QString::fromStdString(dir.string()));
      auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setFocus();
      proposed = name->text();
      // Reports one key that arrived at the scanner window while the panel blocked it, as if the
      // first half of B was lost there.
      if (c.unseen) screens::ScanKeys::program().keyAtBlockedWindow(time += 4);
      time = widgetstest::typeAtPace(d->windowHandle(), c.inPanel, time + 4, 4);
      // Waiting past kHoldMs makes sure the keys typed into the panel have been handled before the
      // name and status are read.
      QTest::qWait(screens::ScanKeys::kHoldMs + 50);
      stayedOpen = d->isVisible();
      nameAfterScan = name->text();
      statusWhileOpen = statusText();
      if (c.cancel) {
        d->reject();
      } else {
        name->clear();
        // The user's name is typed with a gap of 1000 and 120 units per key, far slower than a
        // scan, so it counts as typing.
        widgetstest::typeAtPace(d->windowHandle(), QStringLiteral("Rechnung A\n"), time + 1000, 120);
      }
    });
    // A, its Return and then the case's keys behind it, all at scanner pace.
    time = widgetstest::typeAtPace(window->windowHandle(), a + "\n" + c.behindA, time, 4);
    EXPECT_SOON_EQ(statusText(), c.status);
    EXPECT_TRUE(qtsOwn);
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Rechnung_"))) << proposed.toStdString();
    EXPECT_TRUE(stayedOpen);
    // B's keys never changed the proposed name in the panel.
    EXPECT_EQ(nameAfterScan, proposed);
    EXPECT_EQ(statusWhileOpen, QStringLiteral("Daten erfasst!"));
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(dir)) files.push_back(f.path().filename().string());
    if (c.cancel) {
      EXPECT_TRUE(files.empty());
      EXPECT_FALSE(entry->text().contains(QStringLiteral("MAT-2026-018")));
    } else {
      // Only "Rechnung A" was typed, yet the file ends in ".xml", and it holds claim A only.
      EXPECT_EQ(files, std::vector<std::string>{"Rechnung A.xml"});
      const std::string xml = testutil::ReadFile(dir / "Rechnung A.xml");
      EXPECT_NE(xml.find("<cbc:ID>MAT-2026-017</cbc:ID>"), std::string::npos);
      EXPECT_EQ(xml.find("MAT-2026-018"), std::string::npos);
      EXPECT_TRUE(entry->text().isEmpty());
    }
  }
}

// A scan that arrives at another window of the program presses and types nothing there: the
// scanner window converts it, the one used last of two. With a dialog that blocks the scanner
// window it is refused; with no scanner window open, keys are keys.
TEST_F(ScanWindow, ScanAtAnotherWindowOfTheProgram) {
  const QString b = QString::fromStdString(*invoice::PayloadQRText(claim("MAT-2026-018")));
  widgetstest::Page other;
  auto* firstName = other.add(new QLineEdit);
  auto* edit = other.add(new QPushButton(QStringLiteral("Benutzerdaten bearbeiten")));
  int pressed = 0;
  QObject::connect(edit, &QPushButton::clicked, edit, [&pressed] { ++pressed; });
  other.show();

  // A button must not be pressed by the scan's Return, and a line edit must not receive its text;
  // the scanner window converts it instead.
  for (QWidget* focus : {static_cast<QWidget*>(edit), static_cast<QWidget*>(firstName)}) {
    SCOPED_TRACE(focus == edit ? "a button has the focus" : "an entry has the focus");
    fs::remove(dir / "out.xml");
    other.window.activateWindow();
    focus->setFocus();
    widgetstest::typeIntoWindow(other.window.windowHandle(), b + "\n");
    EXPECT_SOON(fs::exists(dir / "out.xml"));
    EXPECT_SOON_EQ(statusText(), QStringLiteral("Bereit für nächsten Scan..."));
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(firstName->text().isEmpty());
    EXPECT_NE(testutil::ReadFile(dir / "out.xml").find("MAT-2026-018"), std::string::npos);
  }

  // Two scanner windows: the one used last converts.
  QMainWindow second;
  second.resize(500, 300);
  second.show();
  screens::ShowScanScreen(&second, core::UserData{});
  auto* secondEntry = second.findChild<QLineEdit*>("scanEntry");
  auto* secondStatus = second.findChild<QLabel*>("scanStatus");
  // Each pass activates one scanner window and then types at the other window; only the scanner
  // window that was active last may change its status.
  for (QMainWindow* used : {&second, window.get()}) {
    SCOPED_TRACE(used == &second ? "the second used last" : "the first used last");
    QLabel* took = used == &second ? secondStatus : status;
    QLabel* idle = used == &second ? status : secondStatus;
    took->setText(QStringLiteral("Bereit zum Scannen..."));
    idle->setText(QStringLiteral("Bereit zum Scannen..."));
    QTest::qWait(150);  // the new window's own focus task has run
    used->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(used));
    (used == &second ? secondEntry : entry)->setFocus();
    fs::remove(dir / "out.xml");
    other.window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other.window));
    edit->setFocus();
    widgetstest::typeIntoWindow(other.window.windowHandle(), b + "\n");
    EXPECT_SOON(fs::exists(dir / "out.xml"));
    EXPECT_SOON_EQ(took->text(), QStringLiteral("Bereit für nächsten Scan..."));
    EXPECT_EQ(idle->text(), QStringLiteral("Bereit zum Scannen..."));
  }
  second.close();

  // A dialog over the whole program: refused, and said so at once.
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Hinweis"), QStringLiteral("Offen"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // An application-modal box blocks the scanner window, so the scan is refused at once instead of
  // waiting for the box to close.
  box->setWindowModality(Qt::ApplicationModal);
  box->show();
  QPointer<QMessageBox> open(box);
  fs::remove(dir / "out.xml");
  const int calls = panel.callCount();
  widgetstest::typeIntoWindow(box->windowHandle(), b + "\n");
  EXPECT_SOON_EQ(statusText(), kRefused);
  QTest::qWait(50);
  // The scan's Return did not close the box either.
  EXPECT_TRUE(open && open->isVisible());
  EXPECT_EQ(panel.callCount(), calls);
  if (open) open->close();

  // Another window's file panel (a claim form's): refused too, and said at once.
  status->setText(QStringLiteral("Bereit zum Scannen..."));
  QString nameAfter;
  QString statusWhileOpen;
  widgetstest::answerNext<QFileDialog>([&](QFileDialog* d) {
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    widgetstest::typeIntoWindow(d->windowHandle(), b + "\n");
    nameAfter = name->text();
    statusWhileOpen = statusText();
    d->reject();
  });
  // A save panel opened by another window, as a claim form would open it; the scanner window is
  // not its parent.
  screens::PanelRequest claimPanel{.parent = &other.window, .title = "Kostenzusammenstellung speichern",
                                   .proposedName = "Kostenzusammenstellung.pdf", .filterName = "Dokument",
                                   .extensions = {"pdf"}};
  screens::setSavePanel({});
  // A cancelled panel still yields a successful result, only without a path.
  EXPECT_TRUE(screens::askSavePanel(claimPanel));
  // The scan's keys did not change the proposed name, and the status already shows the refusal
  // while the panel is open.
  EXPECT_EQ(nameAfter, QStringLiteral("Kostenzusammenstellung.pdf"));
  EXPECT_EQ(statusWhileOpen, kRefused);

  // No scanner window open: the keys reach the other window as typed.
  window.reset();
  entry = nullptr;
  status = nullptr;
  window = std::make_unique<QMainWindow>();  // for TearDown
  other.window.activateWindow();
  firstName->setFocus();
  // With no scanner window left, a frame-shaped text is just typed into the focused field.
  widgetstest::typeIntoWindow(other.window.windowHandle(), QStringLiteral("#[1]#"));
  EXPECT_EQ(firstName->text(), QStringLiteral("#[1]#"));
}

TEST_F(ScanWindow, CloseButton) {
  QTest::mouseClick(window->findChild<QPushButton*>("scanCloseButton"), Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
}

TEST(ScanLogic, InvoiceID) {
  std::tm tm{};
  // tm_mon is zero-based, so 2 is March; tm_isdst = -1 lets mktime decide on daylight saving for
  // local time.
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 14;
  tm.tm_min = 7;
  tm.tm_sec = 9;
  tm.tm_isdst = -1;
  {
    core::PinnedClock pin(core::Clock::from_time_t(std::mktime(&tm)));
    // The pattern is Rechnung_yy_mm_dd__HH-MM-SS, read from the pinned clock.
    EXPECT_EQ(screens::generateInvoiceID(), "Rechnung_26_03_05__14-07-09");
  }
  tm.tm_hour = 0;
  tm.tm_year = 2100 - 1900;
  // The year 2100 gives "00": only the last two digits are used. This pin lasts until the end of
  // the test.
  core::PinnedClock pin(core::Clock::from_time_t(std::mktime(&tm)));
  EXPECT_EQ(screens::generateInvoiceID(), "Rechnung_00_03_05__00-07-09");
}

TEST(ScanLogic, PayloadExtraction) {
  struct Case {
    std::string text;
    std::optional<std::string> payload;
  } cases[] = {
      {"#[\"a\":1]#", "[\"a\":1]"},
      {"xx# [a] #yy#zz", " [a] "},   // not trimmed
      {"  {\"a\":1}  ", "{\"a\":1}"},
      {"\t[1]\n", "[1]"},
      {"##", std::nullopt},
      {"## {x}", std::nullopt},       // an empty pair is no frame; "## {x}" is not braced
      {"##{x}", std::nullopt},
      {"#", std::nullopt},
      {"{x]", std::nullopt},
      {"", std::nullopt},
      {"{}", "{}"},
  };
  // The first #…# pair with content wins and is not trimmed; otherwise the whole text, trimmed,
  // counts only if it starts with { and ends with }, or with [ and ]. "##" is an empty pair and no
  // frame, and "{x]" mixes the two kinds of bracket.
  for (const auto& c : cases) EXPECT_EQ(screens::extractScanPayload(c.text), c.payload) << c.text;
}

TEST(ScanLogic, CapturedText) {
  auto bad = screens::createInvoiceXMLFromCapturedText("abc");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "Text ist kein JSON");
  // Invalid UTF-8 still passes as JSON and fails only later, on the missing invoice number.
  auto invalidUTF8 = screens::createInvoiceXMLFromCapturedText("{\"na\":\"\xff\xfe\",\"ib\":\"X\"}");
  ASSERT_FALSE(invalidUTF8);
  EXPECT_EQ(invalidUTF8.error().message(), "missing invoice_number");

  auto json = invoice::PayloadFullJSON(claim());
  // The JSON is escaped with escapeForQR as on the printed code and surrounded by blanks, to show
  // that the conversion trims and reverses that escaping.
  auto ok = screens::createInvoiceXMLFromCapturedText(" " + invoice::escapeForQR(*json) + "\n");
  ASSERT_TRUE(ok) << ok.error().message();
  EXPECT_EQ(ok->Stem.rfind("Rechnung_", 0), 0u);
  EXPECT_EQ(ok->XML.rfind("<?xml", 0), 0u);
  // "«" becomes "@" everywhere before reading.
  EXPECT_NE(ok->XML.find("joerg@example.org"), std::string::npos);
}
