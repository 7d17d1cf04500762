/*
 * Builds the main screen: a profile card showing name, address and IBAN with an edit button, and a
 * two-by-two grid of claim buttons enabled by the profile's validation functions. A click looks up
 * the form in the claimScreens registry at click time, so forms registered after the screen is
 * built still open. OfferUserDataEntry waits, through the self-deleting OnScreen filter, until the
 * window is exposed before asking whether to enter the profile. Every callback captures its own
 * copy of the UserData.
 */
#include "screens/user/main_screen.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "screens/user/user_form.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {

namespace {

// One entry of kClaimButtons; name is compared to accountingAvailability::Name for the hint, and
// screen points to the ClaimScreens member holding the form's opener.
struct ClaimButton {
  const char* text;
  const char* name;        // availability entry
  const char* objectName;  // button
  bool (*enabled)(const core::UserData&);
  ClaimScreen ClaimScreens::*screen;
};

// The order fixes the grid cells: the first and second entries fill row 0, the third and fourth
// row 1.
const ClaimButton kClaimButtons[] = {
    {"Fahrtkosten\nWeiterbildung", "Weiterbildung", "claimFurtherTraining",
     [](const core::UserData& u) { return u.validSchool(); }, &ClaimScreens::furtherTraining},
    {"Kostenzusammenstellung\nReferententätigkeit", "Referent", "claimSpeaker",
     [](const core::UserData& u) { return u.speakerValidationError().empty(); }, &ClaimScreens::speaker},
    {"Honorarkostenrechnung\nDolmetscher", "Dolmetscher", "claimTranslator",
     [](const core::UserData& u) { return u.translatorValidationError().empty(); }, &ClaimScreens::translator},
    {"Honorarkostenrechnung\nCoaching/Mediation/Supervision", "Coaching", "claimCoaching",
     [](const core::UserData& u) { return u.coachingValidationError().empty(); }, &ClaimScreens::coaching},
};

// A profile value in the card. Values of any length (a 10,000-character name) must not widen
// the window: the label takes the width the card gives it and cuts each line with "…".
class ValueLabel : public QLabel {
 public:
  explicit ValueLabel(const QString& text) : QLabel(text) {
    setTextFormat(Qt::PlainText);
    // The ignored horizontal policy lets the layout shrink the label below its text width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }

 protected:
  // Draws each line itself, elided to the content width and placed one line spacing below the
  // previous one.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    QFontMetrics fm(font());
    QRect area = contentsRect();
    int y = area.top();
    for (const QString& line : text().split(QLatin1Char('\n'))) {
      p.drawText(QRect(area.left(), y, area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 fm.elidedText(line, Qt::ElideRight, area.width()));
      y += fm.lineSpacing();
    }
  }
};

// Runs fn once the window is on screen: shown, placed by the window manager and exposed. A
// dialog made before that is centred over where the window was before the window manager
// placed it (the screen's top left corner).
class OnScreen : public QObject {
 public:
  // Parented to the window, so it is deleted with the window if fn never ran. The handle may not
  // exist before the first show, so the window is watched for Show and watchHandle is tried again
  // then.
  OnScreen(QWidget* window, std::function<void()> fn) : QObject(window), window_(window), fn_(std::move(fn)) {
    window->installEventFilter(this);
    watchHandle();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == window_ && e->type() == QEvent::Show) watchHandle();
    // done_ keeps fn to one run even when several exposes arrive before the queued call.
    if (watched == handle_ && e->type() == QEvent::Expose && handle_->isExposed() && !done_) {
      done_ = true;
      // After the expose has been handled: the window paints first, the dialog comes on top.
      QTimer::singleShot(0, this, [this] {
        fn_();
        deleteLater();
      });
    }
    return false;
  }

 private:
  // Installs the filter on the QWindow once. If the window is already visible and exposed, no
  // further Expose may come, so fn is queued here directly.
  void watchHandle() {
    if (handle_ || !window_->windowHandle()) return;
    handle_ = window_->windowHandle();
    handle_->installEventFilter(this);
    if (window_->isVisible() && handle_->isExposed()) {
      done_ = true;
      QTimer::singleShot(0, this, [this] {
        fn_();
        deleteLater();
      });
    }
  }

  QWidget* window_;
  QPointer<QWindow> handle_;
  std::function<void()> fn_;
  bool done_ = false;
};

// First entry whose Name matches; empty when none does, which leaves the button without a hint.
std::string shortFor(const std::vector<core::accountingAvailability>& list, const std::string& name) {
  for (const auto& a : list)
    if (a.Name == name) return a.Short;
  return {};
}

}  // namespace

// Function-local static, created on first call and shared by every main screen.
ClaimScreens& claimScreens() {
  static ClaimScreens screens;
  return screens;
}

QWidget* card(core::UserData user, QMainWindow* window) {
  // Header: title at the left, logo at the right, both kept at the top.
  auto* header = new QHBoxLayout();
  auto* left = new QVBoxLayout();
  left->addWidget(cardTitleLabel("Benutzerdaten"));
  left->addStretch(1);
  auto* right = new QVBoxLayout();
  QWidget* logo = orbekLogoImage();
  logo->setMaximumSize(220, 80);
  right->addWidget(logo);
  right->addStretch(1);
  header->addLayout(left);
  header->addStretch(1);
  header->addLayout(right);

  auto* details = new QFormLayout();
  details->setLabelAlignment(Qt::AlignLeft);
  auto addRow = [details](const QString& caption, const std::string& value, const QString& name) {
    auto* v = new ValueLabel(qs(value));
    v->setObjectName(name);
    details->addRow(unobtrusiveLabel(caption.toStdString()), v);
  };
  addRow(QStringLiteral("Name:"), user.FullName(), QStringLiteral("profileName"));
  addRow(QStringLiteral("Anschrift:"), user.FullAddress(), QStringLiteral("profileAddress"));
  addRow(QStringLiteral("IBAN:"), user.IBAN.String(), QStringLiteral("profileIBAN"));

  auto* box = new QVBoxLayout();
  box->setSpacing(themeSize("padding"));
  box->addLayout(header);
  box->addLayout(details);

  // With no claim type available the edit button is highlighted and a hint asks for the profile
  // first.
  bool nothingOpen = !user.anyAccountingAvailable();
  QPushButton* edit = nothingOpen ? highImportanceButton("Benutzerdaten bearbeiten")
                                  : new QPushButton(QStringLiteral("Benutzerdaten bearbeiten"));
  edit->setIcon(themeIcon("settings"));
  edit->setObjectName(QStringLiteral("editProfileButton"));
  if (nothingOpen) {
    auto hint = ObservableText::Make(
        "Bitte geben Sie zuerst Ihre Benutzerdaten vollständig ein – erst danach können Abrechnungen "
        "erstellt werden.");
    QWidget* hintLabel = missingHintLabel(hint);
    hintLabel->setObjectName(QStringLiteral("profileMissingHint"));
    box->addWidget(hintLabel);
  }
  // Captures the profile copy from the moment the card was built.
  QObject::connect(edit, &QPushButton::clicked, edit, [window, user] { showUserFormScreen(window, user); });
  box->addWidget(edit);

  QWidget* c = newCard(QString(), QString(), box);
  c->setObjectName(QStringLiteral("profileCard"));
  return c;
}

void ShowMainScreen(QMainWindow* window, core::UserData user) {
  // Computed once for the hint texts; the enabled state comes from each entry's own check.
  auto availability = user.availability();

  auto* grid = new QGridLayout();
  grid->setSpacing(themeSize("padding"));
  int index = 0;
  for (const ClaimButton& entry : kClaimButtons) {
    auto* button = new QPushButton(QString::fromUtf8(entry.text));
    button->setObjectName(QString::fromUtf8(entry.objectName));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setMinimumHeight(64);
    button->setEnabled(entry.enabled(user));
    // The member pointer is resolved at click time; an empty opener does nothing.
    QObject::connect(button, &QPushButton::clicked, button, [window, user, member = entry.screen] {
      const ClaimScreen& open = claimScreens().*member;
      if (open) open(window, user);
    });

    std::string shortText = shortFor(availability, entry.name);
    QWidget* cell = button;
    // With a short text the button and its hint are stacked in a wrapper widget; the hint's
    // objectName appends "Hint", as in "claimSpeakerHint".
    if (!shortText.empty()) {
      cell = new QWidget();
      auto* v = new QVBoxLayout(cell);
      v->setContentsMargins(0, 0, 0, 0);
      v->setSpacing(4);
      v->addWidget(button, 1);
      QWidget* hint = tileHint(shortText);
      hint->setObjectName(QString::fromUtf8(entry.objectName) + QStringLiteral("Hint"));
      v->addWidget(hint);
    }
    // Two columns: index 3 goes to row 1, column 1.
    grid->addWidget(cell, index / 2, index % 2);
    ++index;
  }
  grid->setRowStretch(0, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);

  auto* claimsBox = new QVBoxLayout();
  claimsBox->setSpacing(themeSize("padding"));
  claimsBox->addWidget(cardTitleLabel("Abrechnungen"));
  claimsBox->addLayout(grid, 1);
  QWidget* claims = newCard(QString(), QString(), claimsBox);
  claims->setObjectName(QStringLiteral("claimsCard"));

  auto* page = new QVBoxLayout();
  page->setSpacing(themeSize("padding"));
  page->addWidget(card(user, window));
  page->addWidget(claims, 1);
  QWidget* screen = paddedContainer(page);
  screen->setObjectName(QStringLiteral("mainScreen"));
  // Qt deletes the previous central widget, so the old screen and its buttons go away.
  window->setCentralWidget(screen);
}

void OfferUserDataEntry(QMainWindow* window, core::UserData user) {
  // Any entry with an empty Reason means some claim type is open, and no offer is made; an empty
  // availability list leads to the offer.
  for (const auto& a : user.availability())
    if (a.Reason.empty()) return;
  // At start-up the window is not on screen yet: the offer waits for it, so that it opens
  // centred over the main window like every other dialog.
  new OnScreen(window, [window, user] {
    // Runs once the window is exposed; OnScreen deletes itself afterwards.
    ConfirmDialog(window, QStringLiteral("Benutzerdaten eingeben"),
                  QStringLiteral("Willkommen! Damit Abrechnungen erstellt werden können, müssen zuerst Ihre "
                                 "Benutzerdaten (Name, Anschrift, Bankverbindung usw.) hinterlegt werden.\n\n"
                                 "Möchten Sie die Benutzerdaten jetzt eingeben?"),
                  QStringLiteral("firstStartDialog"), [window, user](bool yes) {
                    if (yes) showUserFormScreen(window, user);
                  });
  });
}

}  // namespace screens
