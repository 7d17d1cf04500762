#include "screens/claims/further_training_screen.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>

#include "core/clock.h"
#include "core/registries.h"
#include "screens/claims/claim_form.h"
#include "screens/claims/ride_screen.h"
#include "screens/delivery/delivery.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {

QComboBox* furtherTrainingSelection() {
  auto* select = new QComboBox;
  select->setObjectName(QStringLiteral("courseSelect"));
  select->setPlaceholderText(QStringLiteral("Weiterbildungsmaßnahme auswählen"));
  // Long titles must not widen the window.
  select->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  select->setMinimumContentsLength(20);
  for (const auto& course : core::registries().furtherTrainingCourses) select->addItem(qs(course.String()));
  select->setCurrentIndex(-1);
  return select;
}

namespace {

// A label that wraps in the width its row gives it. Qt's label lays its text out anew for every
// height-for-width question, and the layouts of a page ask the same widths many times while they
// settle: the answers are kept until the font, style or margins change. Its width never comes
// from the text, so its size hints are a single line.
class wrappingLabel : public QLabel {
 public:
  wrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

  int heightForWidth(int width) const override {
    const int flags = int(textInteractionFlags());  // a selectable text may take a pixel more
    for (const Answer& a : answers_)
      if (a.width == width && a.flags == flags) return a.height;
    const int height = QLabel::heightForWidth(width);
    answers_[next_] = {width, flags, height};
    next_ = (next_ + 1) % int(std::size(answers_));
    return height;
  }
  QSize sizeHint() const override { return minimumSizeHint(); }
  QSize minimumSizeHint() const override {
    ensurePolished();
    const QMargins m = contentsMargins();
    return {m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom()};
  }

 protected:
  void changeEvent(QEvent* e) override {
    answers_ = {};
    QLabel::changeEvent(e);
  }

 private:
  struct Answer {
    int width = -1, flags = -1, height = 0;
  };
  mutable std::array<Answer, 8> answers_{};
  mutable int next_ = 0;
};

// Makes the texts of a row selectable once the pointer first comes over it, which a selection
// needs anyway: a selectable label keeps a text document of its own, and sixty of them made at
// once would double the time the overview takes to show a long log book.
class selectableOnHover : public QObject {
 public:
  explicit selectableOnHover(QWidget* row) : QObject(row) { row->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Enter) {
      for (QLabel* l : static_cast<QWidget*>(watched)->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->updateGeometry();  // its document may lay the text out a pixel taller
      }
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }
};

// Lays out one row of the log book (its buttons are children of the row already): date, route and
// amount as labels, then the edit and delete buttons. The route takes the free width and wraps
// there, so a long one shows whole and never widens the window. The labels are named "rideDate",
// "rideRoute" and "rideSum". lift puts the first line of text in the middle of the buttons' height.
void layOutRide(QWidget* row, const QString& date, const QString& route, const QString& sum, QPushButton* edit,
                QPushButton* remove, int lift) {
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(themeSize("padding"));
  auto label = [row, h, lift](QLabel* l, const char* name, Qt::Alignment side, int stretch) {
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(side | Qt::AlignTop);
    l->setContentsMargins(0, lift, 0, lift);
    h->addWidget(l, stretch);
    return l;
  };
  label(new QLabel(date, row), "rideDate", Qt::AlignLeft, 0);
  QLabel* way = label(new wrappingLabel(route, row), "rideRoute", Qt::AlignLeft, 1);
  // Its width comes from the row, not from the text: a word longer than the row is cut at the
  // edge instead of widening the window.
  QSizePolicy width(QSizePolicy::Ignored, QSizePolicy::Preferred);
  width.setHeightForWidth(true);
  way->setSizePolicy(width);
  label(new QLabel(sum, row), "rideSum", Qt::AlignRight, 0);
  h->addWidget(edit, 0, Qt::AlignTop);
  h->addWidget(remove, 0, Qt::AlignTop);
  new selectableOnHover(row);
}

struct Overview : QObject {
  QMainWindow* window = nullptr;
  claims::FurtherTrainingAccounting claim;
  BoundText remarks = ObservableText::Make(), sum = ObservableText::Make(), hint = ObservableText::Make();
  BoundText changed = ObservableText::Make("0");  // bumped after every change of the record
  int revision = 0;
  QComboBox* select = nullptr;
  QVBoxLayout* list = nullptr;

  void recompute() { changed->Set(std::to_string(++revision)); }

  std::string check() const {
    if (select->currentIndex() < 0) return "Bitte wählen Sie eine Weiterbildungsmaßnahme.";
    return claim.validationError();
  }

  // A copy of the record with the remarks as typed, for the ride form and the save dialog.
  claims::FurtherTrainingAccounting withRemarks() {
    claim.Remarks = remarks->Get();
    return claim;
  }

  void fillList();
};

// The local calendar day 24 hours before t.
claims::Date dayBefore(core::Clock::time_point t) {
  using namespace std::chrono;
  std::time_t back = core::Clock::to_time_t(t - hours(24));
  std::tm tm{};
  localtime_r(&back, &tm);
  return sys_days{year{tm.tm_year + 1900} / month(unsigned(tm.tm_mon + 1)) / day(unsigned(tm.tm_mday))};
}

// Every icon is an SVG drawn in the theme's colour: the overview draws each once per theme.
const QIcon& sharedIcon(const std::string& name) {
  // Never destroyed, so no icon is freed after the application object is gone.
  static auto* drawn = new std::map<std::string, QIcon>;
  static bool watching = false;
  if (!watching) {
    QObject::connect(themeNotifier(), &ThemeNotifier::themeChanged, [] { drawn->clear(); });
    watching = true;
  }
  auto it = drawn->find(name);
  if (it == drawn->end()) it = drawn->emplace(name, themeIcon(name)).first;
  return it->second;
}

QPushButton* iconButton(const QIcon& icon, const char* name, const char* what, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(icon);
  describeIconButton(b, what);
  return b;
}

void Overview::fillList() {
  while (QLayoutItem* item = list->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  const QIcon& editIcon = sharedIcon("documentCreate");
  const QIcon& deleteIcon = sharedIcon("delete");
  int lift = -1;  // the same for every row: measured once, as measuring styles the button early
  for (std::size_t i = 0; i < claim.Rides.size(); ++i) {
    const claims::FurtherTrainingRide& ride = claim.Rides[i];
    auto* row = new QWidget(list->parentWidget());
    QPushButton* edit = iconButton(editIcon, "editRide", "Termin bearbeiten", row);
    QPushButton* remove = iconButton(deleteIcon, "deleteRide", "Termin löschen", row);
    // The first line of text stands in the middle of the buttons' height, however many the route takes.
    if (lift < 0) lift = std::max(0, (edit->sizeHint().height() - row->fontMetrics().height()) / 2);
    layOutRide(row, qs(ride.String()), qs(ride.Route()), qs(ride.Sum().String()), edit, remove, lift);
    row->setObjectName(QStringLiteral("ride:%1").arg(i + 1));
    list->addWidget(row);

    const int index = int(i);
    QObject::connect(edit, &QPushButton::clicked, this,
                     [this, index] { showFurtherTrainingRideScreen(window, index, withRemarks()); });
    QObject::connect(remove, &QPushButton::clicked, this, [this, index] {
      if (index >= int(claim.Rides.size())) return;
      claim.Rides.erase(claim.Rides.begin() + index);
      fillList();
      recompute();
    });
  }
}

}  // namespace

void showFurtherTrainingScreen(QMainWindow* window, claims::FurtherTrainingAccounting claim) {
  ClaimPage page = newClaimPage("Weiterbildungsmaßnahme");
  auto* f = new Overview;
  f->setParent(page.root);
  f->window = window;
  f->claim = std::move(claim);

  f->select = furtherTrainingSelection();
  const auto& courses = core::registries().furtherTrainingCourses;
  for (std::size_t i = 0; i < courses.size(); ++i)
    if (courses[i].String() == f->claim.Event.String()) f->select->setCurrentIndex(int(i));
  // Equal dates keep their order in the log book.
  std::stable_sort(f->claim.Rides.begin(), f->claim.Rides.end(),
                   [](const auto& a, const auto& b) { return a.Date < b.Date; });
  f->remarks->Set(f->claim.Remarks);

  page.card->addWidget(f->select);
  page.card->addWidget(vSpacer(8));
  page.card->addWidget(subtitleLabel("Abzurechnende Fahrten"));
  auto* list = named(new QWidget, "rideList");
  f->list = new QVBoxLayout(list);
  f->list->setContentsMargins(0, 0, 0, 0);
  f->list->setSpacing(themeSize("padding"));
  page.card->addWidget(list);
  f->fillList();
  auto* add = named(new QPushButton(QStringLiteral("Termin hinzufügen")), "addRideButton");
  add->setIcon(sharedIcon("contentAdd"));
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(add);
  addRow->addStretch(1);
  page.card->addLayout(addRow);
  page.card->addWidget(remarksField(f->remarks));

  BoundText unused = ObservableText::Make();
  page.bottom->addWidget(summaryPanel(false, unused, f->sum));
  page.bottom->addWidget(named(missingHintLabel(f->hint), "formHint"));
  QPushButton* create = named(highImportanceButton("Fahrtkostenabrechnung erstellen"), "createButton");
  page.bottom->addWidget(create);
  page.bottom->addWidget(backToMainButton(window, f->claim.User));

  // Only now does a change of the select count as the user's choice.
  QObject::connect(f->select, &QComboBox::currentIndexChanged, f, [f](int index) {
    const auto& courses = core::registries().furtherTrainingCourses;
    if (index >= 0) {
      const std::string chosen = ss(f->select->itemText(index));
      for (const auto& course : courses)
        if (course.String() == chosen) f->claim.Event = course;
    }
    f->recompute();
  });
  // The icons follow the theme.
  QObject::connect(themeNotifier(), &ThemeNotifier::themeChanged, f, [f, add] {
    add->setIcon(sharedIcon("contentAdd"));
    f->fillList();
  });
  attachGating(f, {f->changed}, [f] { return f->check(); }, create, f->hint,
               [f] { f->sum->Set(f->claim.Sum().String()); });

  QObject::connect(add, &QPushButton::clicked, f, [f] {
    claims::FurtherTrainingRide ride;
    ride.Date = dayBefore(core::Now());
    f->claim.Rides.push_back(ride);
    showFurtherTrainingRideScreen(f->window, int(f->claim.Rides.size()) - 1, f->withRemarks());
  });

  QObject::connect(create, &QPushButton::clicked, f, [f] {
    int index = f->select->currentIndex();
    if (index < 0 || index >= int(core::registries().furtherTrainingCourses.size()))
      return claimError(f->window, "Bitte wählen Sie eine Weiterbildungsmaßnahme.");
    if (std::string m = f->claim.validationError(); !m.empty())
      return claimError(f->window, "Ungültiger Eintrag ins Fahrtenbuch.\n" + m);
    f->claim.Remarks = f->remarks->Get();
    QMainWindow* window = f->window;
    askDeliveryChoice(window, [window, form = QPointer<Overview>(f)](bool pdfAndXML) {
      if (form) saveDialog(window, pdfAndXML, form->withRemarks());
    });
  });

  showClaimPage(window, page);
}

void saveDialog(QMainWindow* window, bool pdfAndXML, const claims::FurtherTrainingAccounting& claim) {
  runSaveDialog(window, pdfAndXML, claim.SaveDocument());
}

}  // namespace screens
