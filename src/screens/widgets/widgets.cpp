#include "screens/widgets/widgets.h"

#include "config/embedded.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QSvgRenderer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <limits>
#include <optional>
#include <vector>

#include "core/utf8.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/theme.h"

namespace screens {

namespace {

QVBoxLayout* paddedVBox(QWidget* w) {
  auto* box = new QVBoxLayout(w);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(themeSize("padding"));
  return box;
}

void repolish(QWidget* w) {
  w->style()->unpolish(w);
  w->style()->polish(w);
  w->update();
}

QString entryName(const std::string& label) { return qs("entry:" + label); }

// Visibility that a listener decides, possibly before a layout has placed the widget: shown
// without a parent it would open as a window of its own, so showing waits for the parent.
class placedVisibility : public QObject {
 public:
  explicit placedVisibility(QWidget* w) : QObject(w), widget_(w) { w->installEventFilter(this); }

  void set(bool visible) {
    pending_ = !widget_->parentWidget();
    wanted_ = visible;
    if (!pending_ || !visible) widget_->setVisible(visible);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::ParentChange && pending_ && widget_->parentWidget()) {
      pending_ = false;
      widget_->setVisible(wanted_);
    }
    return false;
  }

 private:
  QWidget* widget_;
  bool wanted_ = false;
  bool pending_ = false;
};

}  // namespace

// ---------- Text and labels ----------

themedText::themedText(const std::string& text, std::string colorName, QWidget* parent)
    : QLabel(qs(text), parent), colorName_(std::move(colorName)) {
  setTextFormat(Qt::PlainText);
  setFont(themeFont());
  applyColor();
  connect(themeNotifier(), &ThemeNotifier::themeChanged, this, &themedText::Refresh);
}

void themedText::Refresh() {
  applyColor();
  update();
}

void themedText::applyColor() {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, themeColor(colorName_));
  pal.setColor(QPalette::Text, themeColor(colorName_));
  setPalette(pal);
}

themedText* newThemedText(const std::string& text, const std::string& colorName) {
  return new themedText(text, colorName);
}

themedText* cardTitleLabel(const std::string& text) {
  auto* t = newThemedText(text, "primary");
  t->setFont(themeFont({.Bold = true}, themeSize("headingText")));
  t->setObjectName("cardTitle");
  return t;
}

QWidget* subtitleLabel(const std::string& text) {
  auto* box = new QWidget;
  auto* layout = paddedVBox(box);
  auto* t = newThemedText(text, "foreground");
  t->setFont(themeFont({}, themeSize("subHeadingText")));
  t->setObjectName("subtitle");
  t->setWordWrap(true);
  layout->addWidget(vSpacer(10));
  layout->addWidget(t);
  layout->addWidget(vSpacer(10));
  return box;
}

themedText* unobtrusiveLabel(const std::string& text) { return newThemedText(text, "placeholder"); }

QLabel* hintLabel(const std::string& text) {
  auto* l = new QLabel(qs(text));
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setObjectName("hint");
  return l;
}

QLabel* tileHint(const std::string& text) {
  auto* t = newThemedText(text, "placeholder");
  t->setFont(themeFont({}, themeSize("helperText")));
  t->setWordWrap(true);
  t->setObjectName("tileHint");
  return t;
}

QLabel* missingHintLabel(BoundText value) {
  auto* t = newThemedText("", "error");
  t->setFont(themeFont({.Bold = true}));
  t->setWordWrap(true);
  t->setObjectName("missingHint");
  QPointer<themedText> label(t);
  auto* visibility = new placedVisibility(t);
  listen(t, value, [label, value, visibility] {
    std::string v = value->Get();
    if (!core::TrimSpace(v).empty()) {
      label->setText(qs(v));
      label->Refresh();
      visibility->set(true);
    } else {
      visibility->set(false);
    }
  });
  return t;
}

themedText* invoiceDateHint() {
  return unobtrusiveLabel(core::Sprintf("Das Datum darf höchstens %d Monate in der Vergangenheit liegen.", 6));
}

QWidget* vSpacer(int height) {
  auto* w = new QWidget;
  w->setMinimumSize(0, height);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  return w;
}

// ---------- Entry validation ----------

namespace {

// The chain of layouts from top down to the one that holds w as an item; empty when none does.
bool layoutPath(QLayout* top, QWidget* w, std::vector<QLayout*>& path) {
  path.push_back(top);
  for (int i = 0; i < top->count(); ++i) {
    QLayoutItem* item = top->itemAt(i);
    if (item->widget() == w) return true;
    if (QLayout* sub = item->layout(); sub && layoutPath(sub, w, path)) return true;
  }
  path.pop_back();
  return false;
}

int itemIndex(QLayout* layout, const QObject* holder) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == holder || item->layout() == holder) return i;
  }
  return -1;
}

// Puts message right below the row that holds the entry: up through the horizontal rows (the
// entry beside its unit or buttons) to the first vertical arrangement, so nothing above or
// beside the entry moves when the message shows.
bool placeBelowRow(QWidget* entry, QWidget* message) {
  for (QWidget* x = entry; !x->isWindow() && x->parentWidget(); x = x->parentWidget()) {
    QWidget* parent = x->parentWidget();
    std::vector<QLayout*> path;
    if (!parent->layout() || !layoutPath(parent->layout(), x, path)) return false;
    for (std::size_t k = path.size(); k-- > 0;) {
      const QObject* holder = k + 1 < path.size() ? static_cast<const QObject*>(path[k + 1]) : x;
      int index = itemIndex(path[k], holder);
      if (auto* form = qobject_cast<QFormLayout*>(path[k])) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getItemPosition(index, &row, &role);
        if (role == QFormLayout::SpanningRole)
          form->insertRow(row + 1, message);
        else
          form->insertRow(row + 1, static_cast<QWidget*>(nullptr), message);
        return true;
      }
      auto* box = qobject_cast<QBoxLayout*>(path[k]);
      if (box && box->direction() == QBoxLayout::TopToBottom) {
        box->insertWidget(index + 1, message);
        return true;
      }
    }
  }
  return false;
}

// The message under an entry: wrapped to the width its row gives it, and exactly as tall as
// that needs. Qt's height-for-width passes through nested form layouts with guessed widths, which
// would let rows far above the entry stretch; a plain height hint keeps them where they are.
class entryMessage : public themedText {
 public:
  entryMessage() : themedText("", "error") {
    setObjectName("entryMessage");
    setFont(themeFont({}, themeSize("helperText")));
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  bool hasHeightForWidth() const override { return false; }
  QSize sizeHint() const override { return {fontMetrics().averageCharWidth() * 10, heightForWidth(width())}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    themedText::resizeEvent(e);
    if (e->size().width() != e->oldSize().width()) updateGeometry();
  }
};

}  // namespace

EntryValidation::EntryValidation(QLineEdit* entry, core::Validator validator, core::Validator blocking)
    : QObject(entry), entry_(entry), validator_(std::move(validator)), blocking_(std::move(blocking)) {
  setObjectName("validation");
  auto* message = new entryMessage;
  message->hide();
  message_ = message;
  entry->installEventFilter(this);
  connect(entry, &QLineEdit::textEdited, this, [this] { edited_ = true; });
  connect(entry, &QLineEdit::textChanged, this, [this] { Validate(); });
  Validate();
}

EntryValidation::~EntryValidation() { delete message_.data(); }

std::string EntryValidation::Validate() {
  if (!entry_) return error_;
  error_.clear();
  if (validator_) {
    if (auto err = validator_(ss(entry_->text()))) error_ = err->message();
  }
  mark();
  emit validated(qs(error_));
  return error_;
}

std::string EntryValidation::BlockingError() const {
  if (!entry_ || !blocking_) return {};
  auto err = blocking_(ss(entry_->text()));
  return err ? err->message() : std::string();
}

void EntryValidation::mark() {
  bool show = !error_.empty() && (edited_ || !entry_->text().isEmpty());
  entry_->setToolTip(show ? qs(error_) : QString());
  if (entry_->property("invalid").toBool() != show) {
    entry_->setProperty("invalid", show);
    repolish(entry_);
  }
  showMessage();
}

// Shown while the entry is marked and its row is shown, lined up with the entry; a little closer
// to its own entry than to the row below.
void EntryValidation::showMessage() {
  if (!entry_ || !message_) return;
  QWidget* holder = message_->parentWidget();
  if (!holder) return;  // not placed yet; shown without a parent it would be a window
  bool show = entry_->property("invalid").toBool() && entry_->isVisibleTo(holder);
  if (show) {
    message_->setText(qs(error_));
    int indent = std::max(0, entry_->mapTo(holder, QPoint(0, 0)).x() - message_->x());
    QMargins margins(indent, 0, 0, themeSize("padding"));
    if (message_->contentsMargins() != margins) message_->setContentsMargins(margins);
  }
  if (message_->isHidden() == show) message_->setVisible(show);
}

bool EntryValidation::eventFilter(QObject* watched, QEvent* e) {
  if (watched == entry_ && message_) {
    switch (e->type()) {
      case QEvent::Show:
        if (!message_->parentWidget()) placeBelowRow(entry_, message_);
        showMessage();
        break;
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
        showMessage();
        break;
      default:
        break;
    }
  }
  return false;
}

EntryValidation* entryValidation(QLineEdit* entry) {
  return entry ? entry->findChild<EntryValidation*>("validation", Qt::FindDirectChildrenOnly) : nullptr;
}

std::string entryError(QLineEdit* entry) {
  auto* v = entryValidation(entry);
  return v ? v->Error() : std::string();
}

EntryValidation* setEntryValidator(QLineEdit* entry, core::Validator validator) {
  delete entryValidation(entry);
  return new EntryValidation(entry, std::move(validator));
}

std::string blockingEntryError(QWidget* scope) {
  if (!scope) return {};
  // The focus chain runs through every widget in tab order, so the topmost field speaks first.
  for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
    auto* entry = qobject_cast<QLineEdit*>(w);
    if (!entry || !scope->isAncestorOf(entry) || !entry->isVisibleTo(scope)) continue;
    if (auto* v = entryValidation(entry)) {
      if (std::string m = v->BlockingError(); !m.empty()) return m;
    }
  }
  return {};
}

// ---------- Binding ----------

namespace {

// What an entry makes of one character. A control character goes (an escape pasted into an
// invoice number would reach the documents), and so does an invisible one: a zero-width space
// inside "R17" is printed as a dot in the PDF but kept in the e-invoice and the QR code. A tab
// becomes a blank, the line and paragraph separators a line break.
enum class Kept { Itself, Blank, LineBreak, Nothing };

Kept kept(char32_t c) {
  if (c == u'\t') return Kept::Blank;
  if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return Kept::LineBreak;
  if (QChar::category(c) == QChar::Other_Control) return Kept::Nothing;
  if (core::IsInvisible(c)) return Kept::Nothing;
  return Kept::Itself;
}

// The character at i: a surrogate pair is one, of length 2. A half without its other half stays
// as it is: typed one key at a time, the second half may be on its way.
char32_t charAt(QStringView text, qsizetype i, qsizetype& length) {
  length = 1;
  if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    length = 2;
    return QChar::surrogateToUcs4(text[i], text[i + 1]);
  }
  return text[i].unicode();
}

// The text as an entry keeps it; a line break is lineBreak ("\r\n" is one).
QString cleaned(QStringView text, QStringView lineBreak) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0, n = 0; i < text.size(); i += n) {
    const char32_t c = charAt(text, i, n);
    switch (kept(c)) {
      case Kept::Itself:
        out += text.mid(i, n);
        break;
      case Kept::Blank:
        out += u' ';
        break;
      case Kept::LineBreak:
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') n = 2;
        out += lineBreak;
        break;
      case Kept::Nothing:
        break;
    }
  }
  return out;
}

// A single line: a line break pasted into it separates words like a blank.
QString cleanedLine(QStringView text) { return cleaned(text, u" "); }

}  // namespace

void cleanEntryText(QLineEdit* e) {
  const QString text = e->text();
  const QString clean = cleanedLine(text);
  if (clean == text) return;
  int cursor = int(cleanedLine(QStringView(text).left(e->cursorPosition())).size());
  e->setText(clean);
  e->setCursorPosition(cursor);
}

namespace {

// One edit block joined to the change that brought the characters, so one undo takes both back.
// A line break is no character of a block, but a line separator is; it becomes a block break, so
// the document holds what its plain text says.
void cleanEntryText(QPlainTextEdit* e) {
  QTextDocument* doc = e->document();
  struct Change {
    int position, length;
    QString text;
  };
  std::vector<Change> changes;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    for (qsizetype i = 0, n = 0; i < text.size(); i += n) {
      const char32_t c = charAt(text, i, n);
      const Kept k = kept(c);
      if (k == Kept::Itself) continue;
      changes.push_back({block.position() + int(i), int(n),
                         k == Kept::Blank ? QStringLiteral(" ") : k == Kept::LineBreak ? QStringLiteral("\n") : QString()});
    }
  }
  if (changes.empty()) return;
  QTextCursor edit(doc);
  edit.joinPreviousEditBlock();
  // From the end, so that each change leaves the places of those before it alone.
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    edit.setPosition(it->position);
    edit.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
    edit.insertText(it->text);
  }
  edit.endEditBlock();
}

// QTextDocument takes U+FDD0 and U+FDD1 for frame marks and breaks the line at them as they come
// in, before the clean-up could drop them; so pasted, dropped and composed text is cleaned first.
// (Keys cannot type them: noncharacters are no acceptable input.)
bool hasFrameMarks(const QString& text) { return text.contains(QChar(0xFDD0)) || text.contains(QChar(0xFDD1)); }

class MultiLineEntry final : public QPlainTextEdit {
 protected:
  void insertFromMimeData(const QMimeData* source) override {
    if (!source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
    QMimeData clean;
    clean.setText(cleaned(source->text(), u"\n"));
    QPlainTextEdit::insertFromMimeData(&clean);
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    if (!hasFrameMarks(e->commitString())) return QPlainTextEdit::inputMethodEvent(e);
    QInputMethodEvent clean(e->preeditString(), e->attributes());
    clean.setCommitString(cleaned(e->commitString(), u"\n"), e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&clean);
    e->setAccepted(clean.isAccepted());
  }
};

}  // namespace

void bindLineEdit(QLineEdit* entry, BoundText value) {
  // The entry must hold the whole value; Qt's default limit would cut long texts.
  entry->setMaxLength(std::numeric_limits<int>::max());
  QPointer<QLineEdit> e(entry);
  listen(entry, value, [e, value] {
    QString v = qs(value->Get());
    if (e->text() != v) e->setText(v);
  });
  QObject::connect(entry, &QLineEdit::textEdited, entry, [e] { cleanEntryText(e); });
  // The entry's own text: a handler may have cleaned it since the signal was sent.
  QObject::connect(entry, &QLineEdit::textChanged, entry, [e, value] { value->Set(ss(e->text())); });
}

void bindPlainTextEdit(QPlainTextEdit* entry, BoundText value) {
  QPointer<QPlainTextEdit> e(entry);
  listen(entry, value, [e, value] {
    QString v = qs(value->Get());
    if (e->toPlainText() != v) e->setPlainText(v);
  });
  QObject::connect(entry, &QPlainTextEdit::textChanged, entry, [e] { cleanEntryText(e); });
  QObject::connect(entry, &QPlainTextEdit::textChanged, entry,
                   [e, value] { value->Set(ss(e->toPlainText())); });
}

// ---------- Entries ----------

namespace {

QLineEdit* plainEntry(const std::string& label, BoundText value, core::Validator validator, QLineEdit* entry = nullptr,
                      core::Validator blocking = {}) {
  if (!entry) entry = new QLineEdit;
  entry->setObjectName(entryName(label));
  entry->setPlaceholderText(qs(label));
  if (validator) new EntryValidation(entry, std::move(validator), std::move(blocking));
  bindLineEdit(entry, std::move(value));
  return entry;
}

// A number entry: a text that does not read as one number also stops the form.
QLineEdit* numberEntry(const std::string& label, BoundText value, bool required, QLineEdit* entry = nullptr) {
  return plainEntry(label, std::move(value), core::numericFieldValidator(label, required), entry,
                    [label](const std::string& text) { return core::numberReadingError(label, text); });
}

}  // namespace

QLineEdit* bindedEntryWithPlaceholder(const std::string& label, BoundText value, bool required) {
  core::Validator v;
  if (required) {
    v = [label](const std::string& text) -> core::Status {
      if (text.empty()) return core::requiredFieldError(label);
      return std::nullopt;
    };
  }
  return plainEntry(label, std::move(value), std::move(v));
}

QLineEdit* numericBindedEntryWithPlaceholder(const std::string& label, BoundText value, bool required) {
  return numberEntry(label, std::move(value), required);
}

QPlainTextEdit* multiLineBindedEntry(const std::string& label, BoundText value) {
  auto* e = new MultiLineEntry;
  e->setObjectName(entryName(label));
  e->setPlaceholderText(qs(label));
  e->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  e->setTabChangesFocus(true);
  QFontMetrics fm(e->font());
  int frame = 2 * (themeSize("padding") + e->frameWidth() + int(e->document()->documentMargin())) + 2;
  e->setMinimumHeight(3 * fm.lineSpacing() + frame);
  e->setMaximumHeight(6 * fm.lineSpacing() + frame);
  bindPlainTextEdit(e, std::move(value));
  return e;
}

QLineEdit* dateBindedEntryWithPlaceholder(const std::string& label, BoundText value) {
  core::Validator v = [label](const std::string& text) -> core::Status {
    auto date = core::parseGermanDate(text);
    if (!date) return core::dateFieldError(label);
    return core::accountingDateRangeError(*date);
  };
  return plainEntry(label, std::move(value), std::move(v));
}

// ---------- lockableEntry ----------

lockableEntry::lockableEntry(QWidget* parent) : QLineEdit(parent) { installEventFilter(this); }

void lockableEntry::setLocked(bool locked) {
  locked_ = locked;
  // A click must not even take the focus; the tab key still reaches it (and passes it on).
  setFocusPolicy(locked ? Qt::TabFocus : Qt::StrongFocus);
  setCursor(locked ? Qt::ArrowCursor : Qt::IBeamCursor);
  setAcceptDrops(!locked);
  if (property("locked").toBool() != locked) {
    setProperty("locked", locked);
    repolish(this);
  }
}

bool lockableEntry::eventFilter(QObject* watched, QEvent* e) {
  if (watched != this || !locked_) return QLineEdit::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(e);
      if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) return false;
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;  // still leaves the entry
      break;  // typing, paste, cut, undo, redo and every other key are swallowed
    }
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::ContextMenu:
      break;
    case QEvent::DragEnter:
    case QEvent::Drop:
      e->ignore();  // refused, not taken
      return true;
    case QEvent::FocusIn:
      passFocusOn();
      return true;
    default:
      return false;
  }
  e->accept();  // handled here, so it does not travel on to the parent either
  return true;
}

void lockableEntry::passFocusOn() {
  if (forwarding_) return;
  forwarding_ = true;
  // Always on to the next field, whichever way the focus came, so it cannot be passed backwards.
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    if (w->window() != window() || !w->isVisible() || !w->isEnabled()) continue;
    if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
    w->setFocus(Qt::TabFocusReason);
    break;
  }
  forwarding_ = false;
}

lockableEntry* newLockableNumericEntry(const std::string& label, BoundText value, bool required) {
  auto* e = new lockableEntry;
  e->setLocked(true);
  numberEntry(label, std::move(value), required, e);
  return e;
}

// ---------- Composites ----------

QWidget* unitField(const std::string& label, BoundText value, const std::string& unit) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(themeSize("padding"));
  row->addWidget(numericBindedEntryWithPlaceholder(label, std::move(value), false), 1);
  auto* u = new QLabel(qs(unit));
  u->setObjectName("unit");
  u->setMinimumWidth(QFontMetrics(u->font()).horizontalAdvance("km") + 4);
  row->addWidget(u);
  return w;
}

QWidget* euroField(const std::string& label, BoundText value) { return unitField(label, std::move(value), "€"); }

QLabel* newFormLabel(const std::string& text) {
  auto* l = new QLabel(qs(text));
  l->setTextFormat(Qt::PlainText);
  // As tall as an entry, so label and field share one middle line.
  QLineEdit probe;
  l->setMinimumHeight(probe.sizeHint().height());
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  l->setProperty("formLabel", true);  // forms align these to one column
  return l;
}

QFormLayout* formGrid(QWidget* owner) {
  auto* form = new QFormLayout(owner);
  form->setContentsMargins(0, 0, 0, 0);
  form->setHorizontalSpacing(themeSize("innerPadding"));
  form->setVerticalSpacing(themeSize("padding"));
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  form->setRowWrapPolicy(QFormLayout::DontWrapRows);
  return form;
}

QWidget* formSection(const std::string& title, const std::vector<QWidget*>& objects) {
  auto* w = new QWidget;
  auto* box = paddedVBox(w);
  box->addWidget(subtitleLabel(title));
  auto* grid = new QWidget;
  grid->setObjectName("formGrid");
  QFormLayout* form = formGrid(grid);
  for (std::size_t i = 0; i < objects.size(); i += 2) {
    if (i + 1 < objects.size()) {
      form->addRow(objects[i], objects[i + 1]);
    } else {
      form->addRow(objects[i]);
    }
  }
  box->addWidget(grid);
  return w;
}

QFrame* summaryPanel(bool withVAT, BoundText net, BoundText total) {
  auto* card = new QFrame;
  card->setObjectName("summaryPanel");
  card->setProperty("card", true);
  auto* box = new QVBoxLayout(card);
  int inner = themeSize("innerPadding");
  box->setContentsMargins(inner + 4, inner, inner + 4, inner);
  box->setSpacing(themeSize("padding"));
  auto addRow = [&](const std::string& caption, const BoundText& value, bool bold, const char* name) {
    auto* row = new QHBoxLayout;
    auto* c = new QLabel(qs(caption));
    c->setTextFormat(Qt::PlainText);
    auto* v = new QLabel;
    v->setObjectName(name);
    v->setTextFormat(Qt::PlainText);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) v->setFont(themeFont({.Bold = true}));
    row->addWidget(c);
    row->addWidget(v, 1);
    box->addLayout(row);
    QPointer<QLabel> label(v);
    listen(v, value, [label, value] { label->setText(qs(value->Get())); });
  };
  if (withVAT) {
    addRow("Zwischensumme (netto)", net, false, "summaryNet");
    addRow(core::Sprintf("Gesamt (inkl. %d %% USt.)", 19), total, true, "summaryTotal");
  } else {
    addRow("Gesamt", total, true, "summaryTotal");
  }
  return card;
}

QWidget* remarksField(BoundText value) {
  auto* w = new QWidget;
  w->setObjectName("remarksField");
  auto* box = paddedVBox(w);
  auto* button = new QPushButton("Bemerkung hinzufügen");
  button->setObjectName("remarksButton");
  button->setIcon(themeIcon("contentAdd"));
  auto* section = new QWidget;
  section->setObjectName("remarksSection");
  auto* inner = paddedVBox(section);
  inner->addWidget(subtitleLabel("Bemerkung"));
  inner->addWidget(multiLineBindedEntry("Bemerkung", value));
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(button);
  buttonRow->addStretch(1);
  box->addLayout(buttonRow);
  box->addWidget(section);
  bool open = !core::TrimSpace(value->Get()).empty();
  button->setVisible(!open);
  section->setVisible(open);
  QObject::connect(button, &QPushButton::clicked, section, [button, section] {
    section->show();
    button->hide();
  });
  return w;
}

QWidget* optionalEntry(const std::string& label, QWidget* content, bool ticked,
                       std::function<void(bool)> onChange) {
  auto* w = new QWidget;
  auto* box = paddedVBox(w);
  auto* check = new QCheckBox(qs(label));
  check->setObjectName("optionalCheck");
  box->addWidget(check);
  box->addWidget(content);
  QPointer<QWidget> c(content);
  QObject::connect(check, &QCheckBox::toggled, w, [c, onChange](bool on) {
    if (c) c->setVisible(on);
    if (onChange) onChange(on);
  });
  if (ticked) {
    check->setChecked(true);
  } else {
    content->hide();
  }
  return w;
}

namespace {

QDate dateFromText(const std::string& text) {
  auto t = core::parseGermanDate(text);
  if (!t) return {};
  auto days = std::chrono::floor<std::chrono::days>(*t).time_since_epoch().count();
  return QDate(1970, 1, 1).addDays(days);
}

void openCalendar(QWidget* window, BoundText value) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName("calendarDialog");
  dialog->setWindowTitle("Datum wählen");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  handFocusBack(dialog);
  auto* box = new QVBoxLayout(dialog);
  auto* calendar = new QCalendarWidget;
  calendar->setObjectName("calendar");
  calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
  calendar->setFirstDayOfWeek(Qt::Monday);
  calendar->setGridVisible(true);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar->setMinimumSize(320, 240);
  if (auto* prev = calendar->findChild<QToolButton*>("qt_calendar_prevmonth")) {
    prev->setIcon(themeIconIn("navigateBack", "foregroundOnPrimary"));
    describeIconButton(prev, "Vorheriger Monat");
  }
  if (auto* next = calendar->findChild<QToolButton*>("qt_calendar_nextmonth")) {
    next->setIcon(themeIconIn("navigateNext", "foregroundOnPrimary"));
    describeIconButton(next, "Nächster Monat");
  }
  QDate start = dateFromText(value->Get());
  calendar->setSelectedDate(start.isValid() ? start : QDate::fromString(QString::fromStdString(core::TodayISO()), Qt::ISODate));
  box->addWidget(calendar);
  // Dismiss on the left, confirm on the right.
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton("Abbrechen");
  cancel->setObjectName("calendarCancel");
  cancel->setIcon(themeIcon("cancel"));
  auto* ok = highImportanceButton("OK");
  ok->setObjectName("calendarOK");
  ok->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  box->addLayout(buttons);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // Return or a double-click on a day takes it, as "OK" does.
  QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
  QObject::connect(dialog, &QDialog::accepted, dialog, [calendar, value] {
    value->Set(ss(calendar->selectedDate().toString("dd.MM.yyyy")));
  });
  dialog->open();
}

}  // namespace

QWidget* dateEntryWithHint(QWidget* window, BoundText value) {
  auto* w = new QWidget;
  w->setObjectName("dateEntry");
  auto* box = paddedVBox(w);
  auto* entry = dateBindedEntryWithPlaceholder("Datum", value);
  auto* hint = invoiceDateHint();
  hint->setObjectName("dateHint");
  hint->setWordWrap(true);
  hint->hide();
  QPointer<QLineEdit> e(entry);
  QPointer<QLabel> h(hint);
  auto update = [e, h](const QString& error) {
    if (!e || !h) return;
    // The entry's own message stands above it; the same text twice would only repeat it.
    h->setVisible(!error.isEmpty() && error != h->text() && !core::TrimSpace(ss(e->text())).empty());
  };

  auto* button = new QToolButton;
  button->setObjectName("calendarButton");
  button->setIcon(themeIcon("calendar"));
  button->setIconSize(QSize(20, 20));
  describeIconButton(button, "Datum wählen");
  button->setAutoRaise(false);
  QPointer<QWidget> win(window);
  QObject::connect(button, &QToolButton::clicked, w, [win, value] { openCalendar(win, value); });

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(themeSize("padding"));
  row->addWidget(entry, 1);
  row->addWidget(button);
  box->addLayout(row);
  box->addWidget(hint);
  // Only now that the hint has a parent may it be shown.
  auto* validation = entryValidation(entry);
  QObject::connect(validation, &EntryValidation::validated, hint, update);
  update(qs(validation->Error()));
  return w;
}

// ---------- Page scroller ----------

wheelPassthrough::wheelPassthrough(QObject* parent) : QObject(parent) {
  setObjectName("wheelPassthrough");
  qApp->installEventFilter(this);
}

wheelPassthrough::~wheelPassthrough() {
  if (qApp) qApp->removeEventFilter(this);
}

void wheelPassthrough::Scrolled(QWheelEvent* e) {
  if (!Target) return;
  busy_ = true;
  QCoreApplication::sendEvent(Target->viewport(), e);
  busy_ = false;
}

bool wheelPassthrough::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::Wheel || busy_ || !Target) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w == Target->viewport() || !Target->viewport()->isAncestorOf(w)) return false;
  Scrolled(static_cast<QWheelEvent*>(e));
  return true;
}

wheelPassthrough* newWheelPassthrough(QAbstractScrollArea* target) {
  auto* p = new wheelPassthrough(target);
  p->Target = target;
  return p;
}

QAbstractScrollArea* pageScroll(QWidget* content) {
  auto* area = new QScrollArea;
  area->setObjectName("pageScroll");
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(content);
  content->setAutoFillBackground(false);
  area->viewport()->setAutoFillBackground(false);
  newWheelPassthrough(area);
  return area;
}

// ---------- Icon buttons ----------

void describeIconButton(QAbstractButton* button, const std::string& what) {
  button->setToolTip(qs(what));
  button->setAccessibleName(qs(what));
}

// ---------- Opening a form ----------

namespace {

// Takes a value the user types or picks (buttons and boxes only act or tick).
bool isField(QWidget* w) {
  if (auto* locked = qobject_cast<lockableEntry*>(w)) return !locked->locked();
  if (auto* line = qobject_cast<QLineEdit*>(w)) return !line->isReadOnly();
  if (auto* text = qobject_cast<QPlainTextEdit*>(w)) return !text->isReadOnly();
  if (auto* rich = qobject_cast<QTextEdit*>(w)) return !rich->isReadOnly();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return !spin->isReadOnly();
  return qobject_cast<QComboBox*>(w) != nullptr;
}

}  // namespace

void focusFirstEntry(QWidget* form) {
  if (!form) return;
  for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
    if (!form->isAncestorOf(w) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(form))
      continue;
    if (isField(w)) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

// ---------- Logo ----------

namespace {

// Draws the embedded logo SVG straight with Qt: crisp at every scale, and start-up need not wait
// for the PNG that the documents use.
class logoView : public QWidget {
 public:
  explicit logoView(QSvgRenderer* renderer) : renderer_(renderer) {
    setMinimumSize(150, 48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setObjectName("logoImage");
  }
  QSize sizeHint() const override { return {205, 66}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QSize s = renderer_->viewBoxF().size().toSize().scaled(size(), Qt::KeepAspectRatio);
    QRect r(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    renderer_->render(&p, r);
  }

 private:
  QSvgRenderer* renderer_;
};

QSvgRenderer* logoRenderer() {
  static QSvgRenderer* renderer = [] {
    auto svg = config::Asset("logo.svg");
    auto* r = new QSvgRenderer(QByteArray(svg.data(), qsizetype(svg.size())), QCoreApplication::instance());
    return r;
  }();
  return renderer;
}

}  // namespace

QWidget* orbekLogoImage() {
  QSvgRenderer* renderer = logoRenderer();
  if (!renderer->isValid()) {
    auto* spacer = new QWidget;
    spacer->setObjectName("logoSpacer");
    return spacer;
  }
  auto* plate = new QFrame;
  plate->setObjectName("logoPlate");
  plate->setStyleSheet("QFrame#logoPlate { background: white; border-radius: 4px; }");
  auto* box = new QVBoxLayout(plate);
  int pad = themeSize("padding");
  box->setContentsMargins(pad * 2, pad * 2, pad * 2, pad * 2);
  box->addWidget(new logoView(renderer));
  return plate;
}

namespace {

// Its icon is drawn in the colour of its text: in the usual one it would vanish on the primary
// colour.
class highImportancePushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!option.icon.isNull() && isEnabled()) {
      QPixmap pm = option.icon.pixmap(option.iconSize, devicePixelRatioF());
      QPainter tint(&pm);
      tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
      tint.fillRect(pm.rect(), themeColor("foregroundOnPrimary"));
      tint.end();
      option.icon = QIcon(pm);
    }
    painter.drawControl(QStyle::CE_PushButton, option);
  }
};

}  // namespace

QPushButton* highImportanceButton(const std::string& text) {
  auto* b = new highImportancePushButton(qs(text));
  b->setProperty("importance", "high");
  return b;
}

// ---------- Containers ----------

QWidget* newCard(const QString& title, const QString& subtitle, QLayout* content) {
  auto* frame = new QFrame();
  frame->setObjectName(QStringLiteral("card"));
  frame->setProperty("card", true);  // drawn by the theme's style sheet
  auto* v = new QVBoxLayout(frame);
  int pad = themeSize("padding") * 2;
  v->setContentsMargins(pad, pad, pad, pad);
  v->setSpacing(themeSize("padding"));
  if (!title.isEmpty()) v->addWidget(cardTitleLabel(ss(title)));
  if (!subtitle.isEmpty()) v->addWidget(newThemedText(ss(subtitle), "foreground"));
  v->addLayout(content);
  return frame;
}

QWidget* paddedContainer(QLayout* content) {
  auto* w = new QWidget();
  int pad = themeSize("padding");
  content->setContentsMargins(pad, pad, pad, pad);
  w->setLayout(content);
  return w;
}

core::Numeric getNumericFromBinding(const BoundText& value, int prec, const std::string& unit) {
  return core::numericFromText(value ? value->Get() : std::string(), prec, unit);
}

}  // namespace screens
