#pragma once
// The scanner window: a hand-held scanner types a claim's QR text into the entry; the
// payload becomes an XRechnung file that the user saves.
#include <QMainWindow>

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "core/error.h"
#include "core/userdata.h"

namespace screens {

// Builds the content into the window (sized and shown by the caller) and starts the focus
// task. The profile is not used. A scan is saved through askSavePanel.
void ShowScanScreen(QMainWindow* window, core::UserData user);

// XML text of the invoice and the proposed file-name stem.
struct CapturedInvoice {
  std::string XML;
  std::string Stem;
};

// Payload text (JSON, braces or the QR text's brackets) to the invoice XML.
core::Result<CapturedInvoice> createInvoiceXMLFromCapturedText(const std::string& payload);

// "Rechnung_26_03_05__14-07-09" for core::Now() at 5 March 2026, 14:07:09 local time.
std::string generateInvoiceID();

// The payload in the entry's text: between the first two "#" when they enclose something,
// else the trimmed text when it is braced or bracketed; nothing otherwise.
std::optional<std::string> extractScanPayload(const std::string& text);

}  // namespace screens
