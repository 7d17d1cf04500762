#pragma once
// Containers of the shell's screens: the card and the padded page.
#include <QLayout>
#include <QString>
#include <QWidget>

namespace screens::shellui {

// A card: a raised panel with an optional title and subtitle above the content.
QWidget* newCard(const QString& title, const QString& subtitle, QLayout* content);
// The page container: the content with the theme's padding around it.
QWidget* paddedContainer(QLayout* content);

}  // namespace screens::shellui
