#include "screens/delivery/delivery.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace screens {
namespace {

constexpr int kSpacing = 8;

QColor foreground() { return QApplication::palette().color(QPalette::WindowText); }

// High importance follows the palette's highlight, always opaque so the button reads as solid.
QColor primary() {
  QColor c = QApplication::palette().color(QPalette::Highlight);
  c.setAlpha(255);
  return c;
}

const char* kMailComposeSVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path fill="none" stroke="COLOR" stroke-width="1.8" stroke-linejoin="round" d="M3 6.5h13.5v11H3z"/>
<path fill="none" stroke="COLOR" stroke-width="1.8" stroke-linejoin="round" d="M3 6.5l6.75 5.5 6.75-5.5"/>
<path fill="COLOR" d="M18.2 13.6l3.9-3.9 1.4 1.4-3.9 3.9-1.9.5z"/>
</svg>)";

const char* kDocumentCreateSVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path fill="none" stroke="COLOR" stroke-width="1.8" stroke-linejoin="round" d="M5 2.5h9l5 5v14H5z"/>
<path fill="none" stroke="COLOR" stroke-width="1.8" stroke-linejoin="round" d="M14 2.5v5h5"/>
<path fill="none" stroke="COLOR" stroke-width="1.8" stroke-linecap="round" d="M12 11v7M8.5 14.5h7"/>
</svg>)";

QPixmap renderSVG(const char* svg, const QColor& color, int size) {
  QByteArray data(svg);
  data.replace("COLOR", color.name().toLatin1());
  QSvgRenderer renderer(data);
  qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pm(QSize(size, size) * ratio);
  pm.setDevicePixelRatio(ratio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  renderer.render(&p, QRectF(0, 0, size, size));
  return pm;
}

}  // namespace

qreal subHeadingPointSize() {
  // The sub-heading is 18/14 of the normal text size.
  return QApplication::font().pointSizeF() * 18.0 / 14.0;
}

QIcon deliveryIcon(const QString& name) {
  const char* svg = name == QLatin1String("mailCompose") ? kMailComposeSVG : kDocumentCreateSVG;
  QIcon icon;
  icon.addPixmap(renderSVG(svg, foreground(), 20), QIcon::Normal);
  icon.addPixmap(renderSVG(svg, QApplication::palette().color(QPalette::HighlightedText), 20), QIcon::Active);
  return icon;
}

QWidget* prominentDeliveryText(const QString& text, bool bold, qreal pointSize) {
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("prominentDeliveryText"));
  label->setWordWrap(true);
  QFont f = label->font();
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  label->setFont(f);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, foreground());
  label->setPalette(pal);
  return label;
}

QWidget* deliveryInfoNotice(const QString& text) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("deliveryInfoNotice"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kSpacing);
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("deliveryInfoIcon"));
  int size = box->style()->pixelMetric(QStyle::PM_SmallIconSize) * 3 / 2;
  icon->setPixmap(box->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size, size));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("deliveryInfoText"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(label, 1);
  return box;
}

QWidget* deliveryChoice(const QString& title, const QString& description, const QIcon& icon, bool recommended,
                        std::function<void()> onTap) {
  auto* card = new QFrame;
  card->setProperty("recommended", recommended);
  card->setFrameShape(QFrame::NoFrame);
  card->setAttribute(Qt::WA_StyledBackground, true);
  QColor accent = primary();
  QColor tint = accent;
  tint.setAlpha(28);
  QColor border = recommended ? accent : QApplication::palette().color(QPalette::Mid);
  // Only the card itself, not the labels in it.
  card->setStyleSheet(QStringLiteral("QFrame[recommended=\"%1\"] { border: %2px solid %3; border-radius: 6px; "
                                     "background-color: %4; }")
                          .arg(recommended ? "true" : "false")
                          .arg(recommended ? 2 : 1)
                          .arg(border.name(QColor::HexArgb))
                          .arg(recommended ? tint.name(QColor::HexArgb)
                                           : QApplication::palette().color(QPalette::Base).name()));

  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);

  auto* centre = new QVBoxLayout;
  centre->setSpacing(kSpacing / 2);
  auto* titleLabel = prominentDeliveryText(title, true, subHeadingPointSize() + (recommended ? 1 : 0));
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

  auto* button = new QPushButton(icon, QStringLiteral("Auswählen"));
  button->setObjectName(QStringLiteral("deliveryChoiceButton"));
  button->setProperty("importance", recommended ? "high" : "medium");
  button->setIconSize(QSize(20, 20));
  button->setMinimumHeight(34);
  if (recommended) {
    button->setDefault(true);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                                         "border-radius: 4px; padding: 6px 14px; font-weight: bold; }"
                                         "QPushButton:hover { background-color: %3; }"
                                         "QPushButton:pressed { background-color: %4; }")
                              .arg(accent.name(), QApplication::palette().color(QPalette::HighlightedText).name(),
                                   accent.lighter(125).name(), accent.darker(120).name()));
  } else {
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 14px; }"));
  }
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
  box->setSpacing(kSpacing);

  auto* minWidth = new QWidget;  // sets the dialog's minimum width
  minWidth->setObjectName(QStringLiteral("deliveryMinWidth"));
  minWidth->setMinimumSize(420, 0);
  box->addWidget(minWidth);

  box->addWidget(prominentDeliveryText(QStringLiteral("Wie soll die Rechnung erstellt werden?"), true,
                                       subHeadingPointSize()));
  box->addWidget(deliveryInfoNotice(
      QStringLiteral("Die gespeicherten Dateien werden der E-Mail automatisch als Anhang beigefügt – falls das "
                     "nicht gelingt, hilft die App beim manuellen Anhängen. Das Dokument muss nicht händisch "
                     "unterschrieben werden.")));

  auto choose = [onChoice, hide](bool pdf) {
    return [onChoice, hide, pdf] {
      if (hide) hide();
      if (onChoice) onChoice(pdf);
    };
  };
  QWidget* pdf = deliveryChoice(QStringLiteral("PDF + XML erstellen"),
                                QStringLiteral("Empfohlen: zwei Dateien für schnellere Bearbeitung per E-Mail."),
                                deliveryIcon(QStringLiteral("mailCompose")), true, choose(true));
  pdf->setObjectName(QStringLiteral("deliveryChoicePdf"));
  box->addWidget(pdf);
  QWidget* odt = deliveryChoice(QStringLiteral("ODT-Datei erstellen"),
                                QStringLiteral("Eine änderbare Datei, falls vor dem Versand noch Anpassungen nötig sind."),
                                deliveryIcon(QStringLiteral("documentCreate")), false, choose(false));
  odt->setObjectName(QStringLiteral("deliveryChoiceOdt"));
  box->addWidget(odt);

  auto* cancelRow = new QHBoxLayout;
  cancelRow->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
  cancel->setObjectName(QStringLiteral("deliveryCancelButton"));
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, content, [hide] {
    if (hide) hide();
  });
  cancelRow->addWidget(cancel);
  box->addSpacing(kSpacing / 2);
  box->addLayout(cancelRow);
  return content;
}

QDialog* askDeliveryChoice(QWidget* window, std::function<void(bool)> onChoice) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName(QStringLiteral("deliveryDialog"));
  dialog->setWindowTitle(QStringLiteral("Rechnung erstellen"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
  QPointer<QDialog> guard(dialog);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(16, 16, 16, 14);
  layout->addWidget(deliveryDialogContent(std::move(onChoice), [guard] {
    if (guard) guard->close();
  }));
  dialog->show();
  return dialog;
}

}  // namespace screens
