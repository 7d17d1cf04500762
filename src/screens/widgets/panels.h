#pragma once
// The native save and open panels, one seam for the whole application: every screen asks here,
// and tests answer here instead of the user.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"

namespace screens {

struct PanelRequest {
  QWidget* parent = nullptr;
  std::string title;                    // "Kostenzusammenstellung speichern"
  std::string proposedName;             // save panel only: "Kostenzusammenstellung-2026-03-05.pdf"
  std::string filterName;               // "Dokument"
  std::vector<std::string> extensions;  // {"pdf"}; several for the open panel
  // Called on the UI thread when a hand scanner types a scan while the native panel is open.
  // The scan never reaches the panel: neither its name entry nor its buttons.
  std::function<void()> scanRefused = nullptr;
  // The scanner window's panel, which a scan must never reach: Qt's own panel whatever the
  // desktop (the keys typed into the desktop's panel, GTK's or the macOS one, never pass through
  // this program), opened once the keyboard is quiet.
  bool keptFromScans = false;
};

// The chosen full path; nothing when cancelled; an error when the panel itself failed.
using PanelResult = core::Result<std::optional<std::string>>;
using Panel = std::function<PanelResult(const PanelRequest&)>;

// Callable from any thread; the native panel (QFileDialog) always runs on the UI thread
// (blocking the calling thread until answered when called from elsewhere). It opens at
// panelStartFolder(), the save panel with proposedName selected. The native panels are named
// "savePanel" and "openPanel"; their filter reads "Dokument (*.pdf)", "Bild (*.png *.jpg)" and so
// on. The save panel gives a typed name that does not end with the filter's extension that
// extension ("Rechnung" → "Rechnung.pdf", "Rechnung.v2" → "Rechnung.v2.pdf").
PanelResult askSavePanel(const PanelRequest& request);
PanelResult askOpenPanel(const PanelRequest& request);

// Where the next native panel opens: the folder of the last file a native panel gave in this
// run, else the user's documents folder, else the home folder.
std::string panelStartFolder();
// As at start-up: no folder used yet (tests).
void forgetPanelFolder();

// Tests answer the panels: the function answers every following call; an empty one restores the native panel.
// It is called on the asking thread.
void setSavePanel(Panel panel);
void setOpenPanel(Panel panel);

}  // namespace screens
