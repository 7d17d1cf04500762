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
// task. The profile is not used.
void ShowScanScreen(QMainWindow* window, core::UserData user);

// XML text of the invoice and the proposed file-name stem.
struct CapturedInvoice {
  std::string XML;
  std::string Stem;
};

// Payload text (JSON, braces or the QR text's brackets) to the invoice XML.
core::Result<CapturedInvoice> createInvoiceXMLFromCapturedText(const std::string& payload);

// "Rechnung_26_03_05__14-07-09" for 5 March 2026, 14:07:09 local time.
std::string generateInvoiceID();
std::string generateInvoiceIDAt(std::time_t when);

// The payload in the entry's text: between the first two "#" when they enclose something,
// else the trimmed text when it is braced or bracketed; nothing otherwise.
std::optional<std::string> extractScanPayload(const std::string& text);

// The save panel, replaceable so tests can answer it. Called on the save task (not the UI
// thread); returns the chosen path, nothing when cancelled, or an error when the panel failed.
struct SavePanelRequest {
  QWidget* parent = nullptr;
  std::string title;          // "XML speichern"
  std::string filterName;     // "XML"
  std::string extension;      // "xml"
  std::string proposedName;   // stem + ".xml"
};
using SavePanel = std::function<core::Result<std::optional<std::string>>(const SavePanelRequest&)>;

// Replaces the panel; an empty function restores the native one.
void setScanSavePanel(SavePanel panel);

// Writes data to path, created or replaced, with permission bits 0644.
core::Status writeFile0644(const std::string& path, const std::string& data);

}  // namespace screens
