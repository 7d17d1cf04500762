/*
 * Builds the dialog that asks how the invoice is created: an info notice, a recommended "PDF +
 * XML" card, an "ODT" card and a cancel button. askDeliveryChoice wraps deliveryDialogContent in a
 * modal dialog that deletes itself when closed. Each card's button first closes the dialog through
 * hide, then calls onChoice with true for PDF + XML or false for ODT; cancel only closes. Texts
 * use themed colours and sizes, and the recommended card and button also carry their own style
 * sheets.
 */
#include "screens/delivery/delivery.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {
namespace {

// Both sizes are read from the theme at each call.
int spacing() { return themeSize("padding"); }
int subHeadingSize() { return themeSize("subHeadingText"); }

}  // namespace

QWidget* prominentDeliveryText(const QString& text, bool bold, int pixelSize) {
  // A themed text, so a change of theme or variant recolours it.
  themedText* label = newThemedText(text.toStdString(), "foreground");
  label->setObjectName(QStringLiteral("prominentDeliveryText"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  TextStyle style;
  style.Bold = bold;
  label->setFont(themeFont(style, pixelSize));
  return label;
}

QWidget* deliveryInfoNotice(const QString& text) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("deliveryInfoNotice"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing() * 2);
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("deliveryInfoIcon"));
  QIcon info = themeIcon("info");
  // When the theme has no "info" icon, the style's standard information icon is used.
  if (info.isNull()) info = box->style()->standardIcon(QStyle::SP_MessageBoxInformation);
  // The icon is 10 px larger than the text size; for example, a text size of 14 gives a 24 × 24
  // pixmap.
  int size = themeSize("text") + 10;
  icon->setPixmap(info.pixmap(size, size));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  // Foreground colour at the normal text size, plain style.
  themedText* label = newThemedText(text.toStdString(), "foreground");
  label->setFont(themeFont(TextStyle{}, themeSize("text")));
  label->setObjectName(QStringLiteral("deliveryInfoText"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(label, 1);
  return box;
}

QWidget* deliveryChoice(const QString& title, const QString& description, const std::string& iconName,
                        bool recommended, std::function<void()> onTap) {
  auto* card = new QFrame;
  // The style sheet selectors below match this property, so each rule styles the card frame itself
  // and not its QLabel children, which are QFrames as well.
  card->setProperty("recommended", recommended);
  card->setFrameShape(QFrame::NoFrame);
  card->setAttribute(Qt::WA_StyledBackground, true);
  if (recommended) {
    // Framed in the primary colour on a light tint of it, so it stands out from the other card.
    QColor accent = themeColor("primary");
    QColor tint = accent;
    // Alpha 24 of 255 keeps the tint below a tenth of full strength.
    tint.setAlpha(24);
    card->setStyleSheet(QStringLiteral("QFrame[recommended=\"true\"] { border: 2px solid %1; border-radius: 6px; "
                                       "background-color: %2; }")
                            .arg(accent.name(QColor::HexArgb), tint.name(QColor::HexArgb)));
  } else {
    card->setProperty("card", true);  // the theme's plain card
    card->setStyleSheet(QStringLiteral("QFrame[recommended=\"false\"] { border: 1px solid %1; border-radius: 6px; "
                                       "background-color: %2; }")
                            .arg(themeColor("inputBorder").name(QColor::HexArgb),
                                 themeColor("inputBackground").name(QColor::HexArgb)));
  }

  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);

  auto* centre = new QVBoxLayout;
  centre->setSpacing(spacing());
  // The recommended card's title is one pixel larger than the other's.
  auto* titleLabel = prominentDeliveryText(title, true, subHeadingSize() + (recommended ? 1 : 0));
  titleLabel->setObjectName(QStringLiteral("deliveryChoiceTitle"));
  titleLabel->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
  auto* desc = new QLabel(description);
  desc->setObjectName(QStringLiteral("deliveryChoiceDescription"));
  desc->setTextFormat(Qt::PlainText);
  desc->setWordWrap(true);
  desc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  desc->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
  centre->addWidget(titleLabel);
  centre->addWidget(desc);
  centre->addStretch(1);
  row->addLayout(centre, 1);

  // On the primary colour of the recommended button the icon takes that button's text colour.
  auto* button = new QPushButton(recommended ? themeIconIn(iconName, "foregroundOnPrimary") : themeIcon(iconName),
                                 QStringLiteral("Auswählen"));
  button->setObjectName(QStringLiteral("deliveryChoiceButton"));
  button->setProperty("importance", recommended ? "high" : "medium");
  button->setIconSize(QSize(20, 20));
  button->setMinimumHeight(34);
  if (recommended) {
    // As the default button, it is pressed by Enter in the dialog. The other card's button turns
    // off auto-default, so getting focus cannot make it the default.
    button->setDefault(true);
    // Own colours as well, so the button keeps its weight where the theme's style sheet is absent.
    QColor accent = themeColor("primary");
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                                         "border-radius: 4px; padding: 6px 14px; font-weight: bold; }"
                                         "QPushButton:hover { background-color: %3; }"
                                         "QPushButton:pressed { background-color: %4; }")
                              .arg(accent.name(), themeColor("foregroundOnPrimary").name(),
                                   accent.lighter(130).name(), accent.darker(120).name()));
  } else {
    button->setAutoDefault(false);
  }
  // An empty onTap is allowed; the click then does nothing.
  QObject::connect(button, &QPushButton::clicked, card, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
  row->addWidget(button, 0, Qt::AlignVCenter);
  return card;
}

QWidget* deliveryDialogContent(std::function<void(bool)> onChoice, std::function<void()> hide) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("deliveryDialogContent"));
  auto* box = new QVBoxLayout(content);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(spacing());

  auto* minWidth = new QWidget;  // sets the dialog's minimum width
  minWidth->setObjectName(QStringLiteral("deliveryMinWidth"));
  // A 420 px minimum width on an otherwise empty widget widens the whole dialog.
  minWidth->setMinimumSize(420, 0);
  box->addWidget(minWidth);

  box->addWidget(prominentDeliveryText(QStringLiteral("Wie soll die Rechnung erstellt werden?"), true,
                                       subHeadingSize()));
  box->addWidget(deliveryInfoNotice(
      QStringLiteral("Die gespeicherten Dateien werden der E-Mail automatisch als Anhang beigefügt – falls das "
                     "nicht gelingt, hilft die App beim manuellen Anhängen. Das Dokument muss nicht händisch "
                     "unterschrieben werden.")));

  // Builds each card's action: hide runs first, so the dialog is closed before onChoice runs.
  // Either function may be empty.
  auto choose = [onChoice, hide](bool pdf) {
    return [onChoice, hide, pdf] {
      if (hide) hide();
      if (onChoice) onChoice(pdf);
    };
  };
  QWidget* pdf = deliveryChoice(QStringLiteral("PDF + XML erstellen"),
                                QStringLiteral("Empfohlen: zwei Dateien für schnellere Bearbeitung per E-Mail."),
                                "mailCompose", true, choose(true));
  pdf->setObjectName(QStringLiteral("deliveryChoicePdf"));
  box->addWidget(pdf);
  QWidget* odt = deliveryChoice(QStringLiteral("ODT-Datei erstellen"),
                                QStringLiteral("Eine änderbare Datei, falls vor dem Versand noch Anpassungen nötig sind."),
                                "documentCreate", false, choose(false));
  odt->setObjectName(QStringLiteral("deliveryChoiceOdt"));
  box->addWidget(odt);

  auto* cancelRow = new QHBoxLayout;
  cancelRow->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
  cancel->setObjectName(QStringLiteral("deliveryCancelButton"));
  cancel->setAutoDefault(false);
  // Cancel only closes the dialog and never calls onChoice.
  QObject::connect(cancel, &QPushButton::clicked, content, [hide] {
    if (hide) hide();
  });
  cancelRow->addWidget(cancel);
  box->addSpacing(spacing());
  box->addLayout(cancelRow);
  return content;
}

QDialog* askDeliveryChoice(QWidget* window, std::function<void(bool)> onChoice) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName(QStringLiteral("deliveryDialog"));
  dialog->setWindowTitle(QStringLiteral("Rechnung erstellen"));
  // Closing the dialog, through hide or the window's own close, deletes it together with its
  // content.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // With a parent, only that window is blocked; without one, the whole application is.
  dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
  // hide captures this guard rather than the raw pointer, so a hide after the dialog is gone does
  // nothing.
  QPointer<QDialog> guard(dialog);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(16, 16, 16, 14);
  layout->addWidget(deliveryDialogContent(std::move(onChoice), [guard] {
    if (guard) guard->close();
  }));
  dialog->show();
  // show() does not block. The returned pointer is no longer valid once the dialog has been closed
  // and deleted.
  return dialog;
}

}  // namespace screens
