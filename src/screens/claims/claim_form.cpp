/*
 * Builds and wires the parts that every claim form shares. newClaimPage makes a scrolling card
 * above a fixed bottom bar, and focusInView keeps the focused field in view inside it. A form
 * fills page.card and page.bottom, then calls showClaimPage, which closes the card with a stretch,
 * aligns the form labels and installs the page as the window's central widget. attachGating and
 * attachSummary recompute through recomputeBinder on every change of their bound texts. The create
 * button leads to runCreateFlow, whose checks stop with claimError before anything is stored, and
 * the delivery choice then leads to runSaveDialog.
 */
#include "screens/claims/claim_form.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <memory>

#include "screens/delivery/delivery.h"
#include "screens/delivery/invoice_email.h"
#include "screens/user/main_screen.h"
#include "screens/user/preferences.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/panels.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {

namespace {

// Keeps the field being typed in (with its message below it) in view: when the focus moves into
// the page, when the page's visible height changes (a hint appearing in the bottom bar) and when
// the content grows. Queued, so that a section shown just now has its geometry first.
class focusInView : public QObject {
 public:
  // Parented to the scroll area, so the filters and the focus connection end with it. The
  // viewport's resizes report changes of the visible height, and the content's resizes report its
  // growth.
  explicit focusInView(QScrollArea* area) : QObject(area), area_(area) {
    area->viewport()->installEventFilter(this);
    area->widget()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { later(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // Returning false lets every event reach its widget as usual; the filter only schedules a
    // scroll.
    if (e->type() == QEvent::Resize) later();
    return false;
  }

 private:
  void later() {
    // pending_ folds a burst of resizes and focus changes into one queued scroll, which runs after
    // the events already posted.
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(this, [this] {
      pending_ = false;
      scroll();
    }, Qt::QueuedConnection);
  }
  void scroll() {
    QWidget* content = area_->widget();
    QWidget* focus = QApplication::focusWidget();
    if (!content || !focus || !content->isAncestorOf(focus) || !focus->isVisible()) return;
    // Pending layout requests are handled first, so a section made visible just now has its final
    // geometry before the rectangle is measured.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QRect r(focus->mapTo(content, QPoint(0, 0)), focus->size());
    // For a line edit whose validation message is visible, the rectangle grows to the bounding box
    // of field and message, so both come into view together.
    if (auto* entry = qobject_cast<QLineEdit*>(focus)) {
      if (auto* v = entryValidation(entry); v && v->Message() && v->Message()->isVisible())
        r |= QRect(v->Message()->mapTo(content, QPoint(0, 0)), v->Message()->size());
    }
    // A field taller than the page shows from its top.
    r.setHeight(std::min(r.height(), area_->viewport()->height()));
    // Example: a 30-pixel-high field with a padding of 8 asks ensureVisible to show 15 + 8 = 23
    // pixels above and below its centre.
    const int margin = themeSize("padding");
    area_->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + margin, r.height() / 2 + margin);
  }
  QScrollArea* area_;
  bool pending_ = false;
};

}  // namespace

ClaimPage newClaimPage(const std::string& title) {
  ClaimPage page;
  page.card = new QVBoxLayout();
  page.card->setSpacing(themeSize("padding"));
  page.card->addWidget(cardTitleLabel(title));
  QWidget* card = newCard(QString(), QString(), page.card);
  card->setObjectName(QStringLiteral("claimCard"));

  page.bottom = new QVBoxLayout();
  page.bottom->setSpacing(themeSize("padding"));
  page.bottom->setContentsMargins(0, themeSize("padding"), 0, 0);

  auto* layout = new QVBoxLayout();
  layout->setSpacing(0);
  // focusInView needs the area's content widget, so it is attached only when pageScroll returns a
  // QScrollArea.
  QAbstractScrollArea* scroll = pageScroll(card);
  if (auto* area = qobject_cast<QScrollArea*>(scroll)) new focusInView(area);
  // Stretch 1 gives the scroller all the free height, so the bottom bar keeps its size hint and
  // stays fixed below it.
  layout->addWidget(scroll, 1);
  layout->addLayout(page.bottom);
  // pageOf finds the page by this object name, so renaming it breaks the lookup that the
  // blocking-entry check uses.
  page.root = paddedContainer(layout);
  page.root->setObjectName(QStringLiteral("claimForm"));
  return page;
}

namespace {
// Every label of a form row gets the width of the widest, so the fields of all sections line up.
void alignFormLabels(QWidget* root) {
  // Only labels carrying the "formLabel" property take part; any other label keeps its own width.
  QList<QLabel*> labels;
  for (QLabel* l : root->findChildren<QLabel*>())
    if (l->property("formLabel").toBool()) labels.push_back(l);
  int width = 0;
  for (QLabel* l : labels) width = std::max(width, l->sizeHint().width());
  // Example: hints of 80 and 120 pixels give both labels a minimum width of 120.
  for (QLabel* l : labels) l->setMinimumWidth(width);
}
}  // namespace

QWidget* claimSeparator() {
  auto* line = new QFrame;
  line->setObjectName(QStringLiteral("separator"));
  // std::max keeps the line at least one pixel high even when the theme gives 0.
  line->setFixedHeight(std::max(1, themeSize("separatorThickness")));
  // Without auto-fill, the palette's Window colour would not be painted.
  line->setAutoFillBackground(true);
  auto recolour = [line] {
    QPalette p = line->palette();
    p.setColor(QPalette::Window, themeColor("separator"));
    line->setPalette(p);
  };
  recolour();
  // Connected with the line as context, so the recolouring stops once the line is destroyed.
  QObject::connect(themeNotifier(), &ThemeNotifier::themeChanged, line, recolour);
  return line;
}

QWidget* formRow(std::initializer_list<QWidget*> widgets, int stretchAt) {
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(themeSize("innerPadding"));
  int i = 0;
  // stretchAt is a zero-based index; the default 1 stretches the field after its label, and an
  // index past the list stretches no widget.
  for (QWidget* x : widgets) h->addWidget(x, i++ == stretchAt ? 1 : 0);
  return w;
}

void showClaimPage(QMainWindow* window, const ClaimPage& page) {
  // Added last, so the fields sit at the top of the card and the free space falls below them.
  page.card->addStretch(1);
  // Runs only once all sections have been added, so every label of the page is measured.
  alignFormLabels(page.root);
  window->setCentralWidget(page.root);
  focusFirstEntry(page.root);
}

QPushButton* addClaimBottomBar(const ClaimPage& page, QMainWindow* window, const core::UserData& user,
                               BoundText net, BoundText total, BoundText hint, const std::string& createText) {
  page.bottom->addWidget(summaryPanel(user.VAT, std::move(net), std::move(total)));
  page.bottom->addWidget(named(missingHintLabel(std::move(hint)), "formHint"));
  QPushButton* create = named(highImportanceButton(createText), "createButton");
  page.bottom->addWidget(create);
  page.bottom->addWidget(backToMainButton(window, user));
  return create;
}

void claimError(QWidget* window, const std::string& text) {
  InformationDialog(window, QStringLiteral("Fehler"), qs(text), QStringLiteral("claimErrorDialog"));
}

namespace {
// The claim page that holds w, or its window.
QWidget* pageOf(QWidget* w) {
  // Walks up from w itself; without an ancestor named "claimForm" the top-level window stands in
  // as the page.
  for (QWidget* p = w; p; p = p->parentWidget())
    if (p->objectName() == QLatin1String("claimForm")) return p;
  return w->window();
}
}  // namespace

void attachGating(QObject* owner, const std::vector<BoundText>& triggers, std::function<std::string()> check,
                  QPushButton* create, BoundText hint, std::function<void()> before) {
  // The QPointer is null once the button is deleted, and then the page lookup is skipped.
  QPointer<QPushButton> button(create);
  recomputeBinder(owner, [=] {
    // before runs ahead of the checks, so the invoice section step can show its section before the
    // message is chosen.
    if (before) before();
    // An amount that does not read as typed stops the form like any failing check, ahead of them.
    std::string message = button ? blockingEntryError(pageOf(button)) : std::string();
    // check runs only when no entry is blocking, so the hint carries a single message, with entry
    // errors first.
    if (message.empty()) message = check();
    create->setEnabled(message.empty());
    hint->Set(message);
  }, triggers);
}

std::function<void()> invoiceSectionStep(QWidget* section, std::function<bool()> test) {
  // Hidden at the start; the returned step only ever shows the section, so it stays visible when a
  // field later turns blank again.
  section->setVisible(false);
  return [section, test = std::move(test)] {
    if (section->isHidden() && test()) section->setVisible(true);
  };
}

namespace {
// A field above the largest value a claim takes stops the record checks, and a sum beyond whole
// cents is +infinity: no document prints either, so the summary shows no amount for them instead
// of "inf €" or a figure that no claim carries. Each field is read as the claim reads it.
bool printableSums(const std::vector<SummedField>& fields, const core::Numeric& net, const core::Numeric& total) {
  // A net or total that is not finite hides both amounts.
  if (!std::isfinite(net.Value) || !std::isfinite(total.Value)) return false;
  for (const SummedField& f : fields) {
    // Parsed with the field's own decimals; a text that is not a number yields no value and is
    // skipped.
    auto v = core::parseNumericString(f.text->Get(), f.decimals);
    if (v && std::fabs(*v) > claims::kMaxFieldValue) return false;
  }
  return true;
}
}  // namespace

void attachSummary(QObject* owner, const std::vector<SummedField>& fields,
                   std::function<std::pair<core::Numeric, core::Numeric>()> compute, BoundText net, BoundText total) {
  std::vector<BoundText> triggers;
  // Only the texts trigger; the decimals are read later by printableSums.
  for (const SummedField& f : fields) triggers.push_back(f.text);
  recomputeBinder(owner, [=] {
    auto [sum, all] = compute();
    // Both amounts are shown, or neither.
    const bool shown = printableSums(fields, sum, all);
    net->Set(shown ? sum.String() : kNoAmount);
    total->Set(shown ? all.String() : kNoAmount);
  }, triggers);
}

QPushButton* backToMainButton(QMainWindow* window, const core::UserData& user) {
  auto* back = new QPushButton(QStringLiteral("Zurück zur Hauptseite"));
  back->setObjectName(QStringLiteral("backButton"));
  // user is captured by value, so the button keeps the profile as it stood when the button was
  // built.
  QObject::connect(back, &QPushButton::clicked, back, [window, user] {
    ConfirmDiscardDialog(window, QStringLiteral("Bestätigung"),
                         QStringLiteral("Möchten Sie zur Hauptseite zurückkehren? Nicht gespeicherte Änderungen "
                                        "gehen verloren."),
                         QStringLiteral("confirmBackDialog"), [window, user](bool yes) {
                           if (yes) ShowMainScreen(window, user);
                         });
  });
  return back;
}

namespace {
void offerDelivery(QMainWindow* window, const CreateFlow& flow) {
  // The profile from flow.user is set before the delivery choice is asked.
  setUserPreferences(flow.user());
  askDeliveryChoice(window, flow.save);
}
}  // namespace

void runCreateFlow(QMainWindow* window, const CreateFlow& flow) {
  // The checks run in order: record, profile, then extra. The first failure ends the flow before
  // store, so the working record is left untouched.
  if (std::string m = flow.recordCheck(); !m.empty()) return claimError(window, "Ungültige Veranstaltungsdaten.\n" + m);
  if (std::string m = flow.profileCheck(); !m.empty()) return claimError(window, "Referentendaten unvollständig.\n" + m);
  // extraCheck shows its own dialog, so no claimError is added here.
  if (flow.extraCheck && !flow.extraCheck()) return;
  flow.store();
  std::string notice = flow.notice ? flow.notice() : std::string();
  // Without a notice the delivery choice follows at once; with one it follows only when the notice
  // dialog is closed. The flow is copied into that callback, so its functions outlive this call.
  if (notice.empty()) return offerDelivery(window, flow);
  InformationDialog(window, QStringLiteral("Hinweis"), qs(notice), QStringLiteral("claimNoticeDialog"),
                    [window, flow] { offerDelivery(window, flow); });
}

void runSaveDialog(QMainWindow* window, bool pdfAndXML, claims::ClaimDocument doc) {
  // Check is optional; a failure shows the document's own heading above the message.
  if (doc.Check) {
    if (std::string m = doc.Check(); !m.empty()) return claimError(window, doc.CheckHeading + "\n" + m);
  }
  // Example: pdfAndXML true gives "pdf" as both the panel's filter and the extension of the
  // proposed name.
  const std::string extension = pdfAndXML ? "pdf" : "odt";
  PanelRequest request;
  request.parent = window;
  request.title = doc.PanelTitle;
  request.proposedName = claims::DefaultFileName(doc.FileStem, extension);
  request.filterName = "Dokument";
  request.extensions = {extension};
  auto chosen = askSavePanel(request);
  if (!chosen || !*chosen) return;  // cancelled or the panel failed: nothing to say
  auto files = claims::WriteDocuments(doc, **chosen, pdfAndXML);
  // On failure the error's message is shown; on success the written files go on to the e-mail
  // offer.
  if (!files) return claimError(window, files.error().message());
  finishWithEmailOffer(window, doc.ContactName, doc.MailSubject, doc.MailBody, doc.User, *files);
}

}  // namespace screens
