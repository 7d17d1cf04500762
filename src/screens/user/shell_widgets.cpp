/*
 * Builds the two containers the user screens wrap their layouts in: a frame marked with the "card"
 * property and a padded page widget. Each installs the layout it is given, so Qt parents that
 * layout to the new widget.
 */
#include "screens/user/shell_widgets.h"

#include <QFrame>
#include <QVBoxLayout>

#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens::shellui {

QWidget* newCard(const QString& title, const QString& subtitle, QLayout* content) {
  auto* frame = new QFrame();
  frame->setObjectName(QStringLiteral("card"));
  frame->setProperty("card", true);  // drawn by the theme's style sheet
  auto* v = new QVBoxLayout(frame);
  // The content sits twice the theme padding in from the card's edge.
  int pad = themeSize("padding") * 2;
  v->setContentsMargins(pad, pad, pad, pad);
  v->setSpacing(themeSize("padding"));
  if (!title.isEmpty()) v->addWidget(cardTitleLabel(title.toStdString()));
  if (!subtitle.isEmpty()) v->addWidget(newThemedText(subtitle.toStdString(), "foreground"));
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

}  // namespace screens::shellui
