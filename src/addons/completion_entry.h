#pragma once
// An entry with a search-as-you-type pop-up list below it. Choosing a row writes its cells
// into the bound values; the list takes the keyboard focus but hands typing on to the entry.
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "screens/widgets/observable.h"

namespace addons {

using CompletionRow = std::vector<std::string>;
using CompletionRows = std::vector<CompletionRow>;

class CompletionEntry;

// The pop-up's list (named "completionList").
class navigableList : public QListWidget {
  Q_OBJECT
 public:
  navigableList(QLineEdit* entry, CompletionRows items, std::function<void(int)> setTextFromMenu,
                std::function<void()> hide, std::function<QWidget*()> customCreate,
                std::function<void(int, QWidget*)> customUpdate,
                std::function<std::string(const CompletionRow&)> itemText, QWidget* parent = nullptr);

  void SetOptions(CompletionRows items);
  int selected() const { return selected_; }
  // Cuts the ties to the entry (it is going away).
  void detach();
  const CompletionRows& items() const { return items_; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // Composed characters (dead keys, input methods) are typing too.
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void fill();
  void selectRow(int row);
  void onSelected();

  QPointer<QLineEdit> entry_;
  int selected_ = -1;
  std::function<void(int)> setTextFromMenu_;
  std::function<void()> hide_;
  bool navigating_ = false;
  CompletionRows items_;
  std::function<std::string(const CompletionRow&)> itemText_;
  std::function<QWidget*()> customCreate_;
  std::function<void(int, QWidget*)> customUpdate_;
};

class CompletionEntry : public QLineEdit {
  Q_OBJECT
 public:
  explicit CompletionEntry(std::vector<screens::BoundText> bindings, QWidget* parent = nullptr);
  ~CompletionEntry() override;

  CompletionRows Options;
  std::function<QWidget*()> CustomCreate;
  std::function<void(int, QWidget*)> CustomUpdate;
  std::function<std::string(const CompletionRow&)> ItemText;

  // Sets Options and refreshes (the list gets the new rows when it exists).
  void SetOptions(CompletionRows rows);
  void Refresh();
  // Opens or updates the pop-up below the entry and gives the list the keyboard focus.
  void ShowCompletion();
  void HideCompletion();
  // Width of the entry; height of the rows or the room below the entry, whichever is less.
  QSize maxSize();
  // The entry's bottom-left corner in its window.
  QPoint popUpPos() const;
  // Writes the row into the entry and the bound values and closes the pop-up.
  void setTextFromMenu(int row);

  // The pop-up (named "completionPopup") and its list, nullptr before the first showing.
  QFrame* popup() const { return popupMenu_; }
  navigableList* list() const { return navigableList_; }
  bool popupVisible() const;
  bool paused() const { return pause_; }

 protected:
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  float measureItemHeight();

  QPointer<QFrame> popupMenu_;
  QPointer<navigableList> navigableList_;
  QPointer<QWidget> focusBefore_;
  bool pause_ = false;
  float itemHeight_ = 0;
  std::vector<screens::BoundText> bindings_;
};

// A new entry writing chosen rows into the values (cell i into value i).
CompletionEntry* NewCompletionEntry(std::vector<screens::BoundText> bindings);

}  // namespace addons
