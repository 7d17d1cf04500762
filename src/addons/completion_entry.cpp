#include "addons/completion_entry.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <limits>

#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace addons {

using screens::qs;

// ---------- navigableList ----------

navigableList::navigableList(QLineEdit* entry, CompletionRows items, std::function<void(int)> setTextFromMenu,
                             std::function<void()> hide, std::function<QWidget*()> customCreate,
                             std::function<void(int, QWidget*)> customUpdate,
                             std::function<std::string(const CompletionRow&)> itemText, QWidget* parent)
    : QListWidget(parent),
      entry_(entry),
      setTextFromMenu_(std::move(setTextFromMenu)),
      hide_(std::move(hide)),
      items_(std::move(items)),
      itemText_(std::move(itemText)),
      customCreate_(std::move(customCreate)),
      customUpdate_(std::move(customUpdate)) {
  setObjectName("completionList");
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setUniformItemSizes(true);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  connect(this, &QListWidget::itemSelectionChanged, this, &navigableList::onSelected);
  fill();
}

void navigableList::fill() {
  clear();
  // Each row is as tall as the entry's pop-up sizing counts it: text, padding, separator.
  int rowHeight = QFontMetrics(font()).height() + 2 * screens::themeSize("padding") +
                  screens::themeSize("separatorThickness");
  for (int i = 0; i < int(items_.size()); ++i) {
    auto* item = new QListWidgetItem(this);
    item->setSizeHint(QSize(0, rowHeight));
    if (customCreate_) {
      QWidget* w = customCreate_();
      if (customUpdate_) customUpdate_(i, w);
      item->setSizeHint(QSize(0, std::max(rowHeight, w->sizeHint().height())));
      setItemWidget(item, w);
    } else {
      item->setText(qs(itemText_ ? itemText_(items_[i]) : (items_[i].empty() ? std::string() : items_[i][0])));
      item->setToolTip(item->text());
    }
  }
}

void navigableList::SetOptions(CompletionRows items) {
  navigating_ = true;  // the unselect below is not a choice
  clearSelection();
  navigating_ = false;
  items_ = std::move(items);
  fill();
  selected_ = -1;
}

void navigableList::detach() {
  entry_ = nullptr;
  setTextFromMenu_ = nullptr;
  hide_ = nullptr;
}

void navigableList::selectRow(int row) {
  navigating_ = true;
  setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  scrollToItem(item(row));
  navigating_ = false;
}

void navigableList::onSelected() {
  auto rows = selectedIndexes();
  if (rows.isEmpty()) return;
  int row = rows.first().row();
  bool choose = !navigating_;
  navigating_ = false;
  if (choose) {
    selected_ = row;
    if (setTextFromMenu_) setTextFromMenu_(row);
  }
}

bool navigableList::event(QEvent* e) {
  // Tab and Backtab would leave the list through the focus chain; they belong to the entry.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QListWidget::event(e);
}

void navigableList::keyPressEvent(QKeyEvent* e) {
  int n = int(items_.size());
  switch (e->key()) {
    case Qt::Key_Up:
      if (n == 0) return;
      selected_ = (selected_ <= 0) ? n - 1 : selected_ - 1;
      selectRow(selected_);
      return;
    case Qt::Key_Down:
      if (n == 0) return;
      selected_ = (selected_ < n - 1) ? selected_ + 1 : 0;
      selectRow(selected_);
      return;
    case Qt::Key_Escape:
      if (hide_) hide_();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (selected_ == -1 || selected_ >= n) {
        if (hide_) hide_();
        if (entry_) QCoreApplication::sendEvent(entry_, e);
        return;
      }
      navigating_ = false;
      if (setTextFromMenu_) setTextFromMenu_(selected_);
      return;
    default:
      // Everything else is typing that belongs to the entry.
      if (entry_) QCoreApplication::sendEvent(entry_, e);
      return;
  }
}

void navigableList::inputMethodEvent(QInputMethodEvent* e) {
  if (entry_) QCoreApplication::sendEvent(entry_, e);
}

QVariant navigableList::inputMethodQuery(Qt::InputMethodQuery query) const {
  return entry_ ? entry_->inputMethodQuery(query) : QListWidget::inputMethodQuery(query);
}

void navigableList::focusInEvent(QFocusEvent* e) { QAbstractScrollArea::focusInEvent(e); }
void navigableList::focusOutEvent(QFocusEvent* e) { QAbstractScrollArea::focusOutEvent(e); }

// ---------- CompletionEntry ----------

CompletionEntry::CompletionEntry(std::vector<screens::BoundText> bindings, QWidget* parent)
    : QLineEdit(parent), bindings_(std::move(bindings)) {
  setObjectName("completionEntry");
  // Hold the whole value; Qt's default limit would cut a long stored name.
  setMaxLength(std::numeric_limits<int>::max());
  ItemText = [](const CompletionRow& row) { return row.empty() ? std::string() : row[0]; };
}

CompletionEntry::~CompletionEntry() {
  if (qApp) qApp->removeEventFilter(this);
  // The pop-up lives in the window, not in the entry.
  if (navigableList_) navigableList_->detach();
  if (popupMenu_) {
    popupMenu_->hide();
    popupMenu_->deleteLater();
  }
}

void CompletionEntry::SetOptions(CompletionRows rows) {
  Options = std::move(rows);
  Refresh();
}

void CompletionEntry::Refresh() {
  update();
  if (navigableList_) navigableList_->SetOptions(Options);
}

bool CompletionEntry::popupVisible() const { return popupMenu_ && popupMenu_->isVisible(); }

void CompletionEntry::ShowCompletion() {
  if (pause_) return;
  if (Options.empty()) {
    HideCompletion();
    return;
  }
  QWidget* canvas = window();
  if (navigableList_) {
    navigableList_->SetOptions(Options);
  } else {
    navigableList_ = new navigableList(
        this, Options, [this](int row) { setTextFromMenu(row); }, [this] { HideCompletion(); }, CustomCreate,
        CustomUpdate, ItemText);
  }
  if (!popupMenu_) {
    // An overlay in the entry's window, above everything else in it.
    popupMenu_ = new QFrame(canvas);
    popupMenu_->setObjectName("completionPopup");
    auto* box = new QVBoxLayout(popupMenu_);
    int pad = screens::themeSize("padding");
    // The frame's 1px border counts towards the padding that maxSize reserves.
    box->setContentsMargins(1, pad - 1, 1, pad - 1);
    box->addWidget(navigableList_);
    qApp->installEventFilter(this);
  }
  if (!popupVisible()) {
    QWidget* focus = QApplication::focusWidget();
    focusBefore_ = (focus && focus != navigableList_) ? focus : this;
  }
  popupMenu_->resize(maxSize());
  popupMenu_->move(popUpPos());
  popupMenu_->show();
  popupMenu_->raise();
  navigableList_->setFocus(Qt::PopupFocusReason);
}

void CompletionEntry::HideCompletion() {
  if (!popupMenu_ || !popupMenu_->isVisible()) return;
  bool listHadFocus = navigableList_ && navigableList_->hasFocus();
  popupMenu_->hide();
  // The pop-up hands the keyboard focus back to where it was before it opened.
  if (listHadFocus) {
    QWidget* back = focusBefore_ ? focusBefore_.data() : this;
    back->setFocus(Qt::OtherFocusReason);
    if (back == this) deselect();  // typing goes on behind the text, as before the pop-up
  }
}

float CompletionEntry::measureItemHeight() {
  if (itemHeight_ > 0) return itemHeight_;
  if (!CustomCreate) {
    itemHeight_ = float(QFontMetrics(navigableList_ ? navigableList_->font() : font()).height());
    return itemHeight_;
  }
  QWidget* row = CustomCreate();
  itemHeight_ = float(row->minimumSizeHint().height());
  delete row;
  return itemHeight_;
}

QSize CompletionEntry::maxSize() {
  int pad = screens::themeSize("padding");
  int sep = screens::themeSize("separatorThickness");
  double rowHeight = measureItemHeight();
  double listHeight = double(Options.size()) * (rowHeight + 2 * pad + sep) + 2 * pad;
  QWidget* canvas = window();
  QPoint abs = mapTo(canvas, QPoint(0, 0));
  double room = canvas->height() - abs.y() - height() - 2 * pad;
  return QSize(width(), int(std::min(listHeight, room)));
}

QPoint CompletionEntry::popUpPos() const { return mapTo(window(), QPoint(0, height())); }

void CompletionEntry::setTextFromMenu(int row) {
  if (row < 0 || row >= int(Options.size())) return;
  CompletionRow chosen = Options[row];  // the change handler below may replace Options
  pause_ = true;
  if (!chosen.empty()) setText(qs(chosen[0]));
  for (std::size_t i = 0; i < bindings_.size() && i < chosen.size(); ++i) bindings_[i]->Set(chosen[i]);
  update();
  pause_ = false;
  HideCompletion();
}

void CompletionEntry::moveEvent(QMoveEvent* e) {
  QLineEdit::moveEvent(e);
  if (popupMenu_) {
    popupMenu_->resize(maxSize());
    popupMenu_->move(popUpPos());
  }
}

void CompletionEntry::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  if (popupMenu_) popupMenu_->resize(maxSize());
}

bool CompletionEntry::eventFilter(QObject* watched, QEvent* e) {
  // A click or a wheel turn anywhere outside the pop-up closes it (scrolling the page would
  // otherwise leave it hanging away from its entry); the event itself still goes through.
  if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::Wheel) && popupVisible()) {
    // Judged by where the event happened, so one that bubbles up from the list to the window
    // does not count as outside.
    auto* w = qobject_cast<QWidget*>(watched);
    if (w) {
      QPoint at = popupMenu_->mapFromGlobal(static_cast<QSinglePointEvent*>(e)->globalPosition().toPoint());
      if (w->window() != popupMenu_->window() || !popupMenu_->rect().contains(at)) HideCompletion();
    }
  }
  return false;
}

CompletionEntry* NewCompletionEntry(std::vector<screens::BoundText> bindings) {
  return new CompletionEntry(std::move(bindings));
}

}  // namespace addons
