/*
 * Tests the delivery choice dialog and two widgets it is built from. The fixture shows a themed
 * main window and opens the dialog with a callback that records the chosen format and counts
 * calls. It then waits until the dialog is exposed. button finds a card's choice button, and
 * closed waits until the dialog is gone or hidden. The tests check texts and the emphasis of the
 * recommended PDF card. They also check that each choice calls back once, true for PDF and false
 * for ODT, and that cancel and Escape close without any call.
 */
#include "screens/delivery/delivery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "screens/widgets/theme.h"
#include "support/testutil.h"
#include "support/widgets_qt.h"

namespace {

// The colour of the icon's most opaque pixel, 0 for no icon.
QRgb iconColor(QPushButton* b) {
  // Converted to ARGB32 so qAlpha reads each pixel's own alpha.
  QImage img = b->icon().pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
  QRgb best = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) > qAlpha(best)) best = img.pixel(x, y);
  // Forces full alpha so the result compares with a theme colour's rgb(); an icon with no visible
  // pixel gives 0.
  return best ? qRgb(qRed(best), qGreen(best), qBlue(best)) : 0;
}

struct DeliveryDialogTest : ::testing::Test {
  QMainWindow window;
  // Empty until the callback runs; calls counts every callback.
  std::optional<bool> choice;
  int calls = 0;
  QDialog* dialog = nullptr;

  void SetUp() override {
    screens::applyTheme(*qApp);
    window.resize(512, 660);
    window.show();
    // The callback receives true for the PDF card and false for the ODT card.
    dialog = screens::askDeliveryChoice(&window, [this](bool pdf) {
      choice = pdf;
      ++calls;
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  }
  QPushButton* button(const char* card) {
    auto* c = dialog->findChild<QWidget*>(card);
    // nullptr when the card is missing, so a wrong name fails at the click rather than crashing
    // here.
    return c ? c->findChild<QPushButton*>("deliveryChoiceButton") : nullptr;
  }
  bool closed() {
    // Uses qWaitFor's default timeout; true once no dialog is found or it is hidden.
    return QTest::qWaitFor([&] {
      auto* d = window.findChild<QDialog*>("deliveryDialog");
      return !d || !d->isVisible();
    });
  }
};

TEST_F(DeliveryDialogTest, LooksAndTexts) {
  EXPECT_EQ(dialog->windowTitle(), "Rechnung erstellen");
  EXPECT_GE(dialog->width(), 420);
  auto texts = [&](const char* name) {
    QStringList out;
    for (auto* l : dialog->findChildren<QLabel*>(name)) out << l->text();
    return out;
  };
  EXPECT_TRUE(texts("prominentDeliveryText").contains("Wie soll die Rechnung erstellt werden?"));
  EXPECT_EQ(texts("deliveryInfoText").value(0),
            "Die gespeicherten Dateien werden der E-Mail automatisch als Anhang beigefügt – falls das nicht "
            "gelingt, hilft die App beim manuellen Anhängen. Das Dokument muss nicht händisch unterschrieben werden.");
  auto* pdf = dialog->findChild<QWidget*>("deliveryChoicePdf");
  auto* odt = dialog->findChild<QWidget*>("deliveryChoiceOdt");
  ASSERT_TRUE(pdf && odt);
  EXPECT_EQ(pdf->findChild<QLabel*>("deliveryChoiceTitle")->text(), "PDF + XML erstellen");
  EXPECT_EQ(pdf->findChild<QLabel*>("deliveryChoiceDescription")->text(),
            "Empfohlen: zwei Dateien für schnellere Bearbeitung per E-Mail.");
  EXPECT_EQ(odt->findChild<QLabel*>("deliveryChoiceTitle")->text(), "ODT-Datei erstellen");
  EXPECT_EQ(odt->findChild<QLabel*>("deliveryChoiceDescription")->text(),
            "Eine änderbare Datei, falls vor dem Versand noch Anpassungen nötig sind.");
  // The recommended card stands out: high-importance default button, larger title.
  EXPECT_TRUE(button("deliveryChoicePdf")->isDefault());
  EXPECT_FALSE(button("deliveryChoiceOdt")->isDefault());
  EXPECT_EQ(button("deliveryChoicePdf")->text(), "Auswählen");
  // The theme's icons; on the recommended button's primary colour drawn in that button's text colour.
  EXPECT_EQ(iconColor(button("deliveryChoicePdf")), screens::themeColor("foregroundOnPrimary").rgb());
  EXPECT_EQ(iconColor(button("deliveryChoiceOdt")), screens::themeColor("foreground").rgb());
  // The recommended title is exactly one pixel larger.
  EXPECT_EQ(pdf->findChild<QLabel*>("deliveryChoiceTitle")->font().pixelSize(),
            odt->findChild<QLabel*>("deliveryChoiceTitle")->font().pixelSize() + 1);
  EXPECT_TRUE(pdf->findChild<QLabel*>("deliveryChoiceTitle")->font().bold());
  widgetstest::saveGrab(dialog, "delivery-dialog");
  QTest::mouseClick(dialog->findChild<QPushButton*>("deliveryCancelButton"), Qt::LeftButton);
  EXPECT_TRUE(closed());
}

TEST_F(DeliveryDialogTest, Choices) {
  struct Case {
    const char* card;
    bool want;
  };
  // One dialog per case: the fixture's is used for the first, fresh ones for the rest.
  for (const Case& c : {Case{"deliveryChoicePdf", true}, Case{"deliveryChoiceOdt", false}}) {
    // The previous iteration set dialog to nullptr, so every case after the first opens a fresh
    // dialog.
    if (!dialog) {
      dialog = screens::askDeliveryChoice(&window, [this](bool pdf) {
        choice = pdf;
        ++calls;
      });
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    // Reset per case, so the first case's callback cannot satisfy the second.
    choice.reset();
    calls = 0;
    QTest::mouseClick(button(c.card), Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(choice, c.want);
    EXPECT_TRUE(closed());
    dialog = nullptr;
  }
}

TEST_F(DeliveryDialogTest, CancelAndEscapeDoNotCallBack) {
  QTest::mouseClick(dialog->findChild<QPushButton*>("deliveryCancelButton"), Qt::LeftButton);
  EXPECT_TRUE(closed());
  dialog = screens::askDeliveryChoice(&window, [this](bool) { ++calls; });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_TRUE(closed());
  // Lets any queued callback run before the count is checked.
  QApplication::processEvents();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(choice.has_value());
}

TEST(DeliveryWidgets, NoticeAndProminentText) {
  std::unique_ptr<QWidget> notice(screens::deliveryInfoNotice("Ein Hinweis mit <b>Zeichen</b> & mehr"));
  auto* text = notice->findChild<QLabel*>("deliveryInfoText");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "Ein Hinweis mit <b>Zeichen</b> & mehr");
  // PlainText, so the markup in the text is shown literally.
  EXPECT_EQ(text->textFormat(), Qt::PlainText);
  EXPECT_TRUE(text->wordWrap());
  EXPECT_EQ(text->palette().color(QPalette::WindowText), screens::themeColor("foreground"));
  EXPECT_EQ(text->font().pixelSize(), screens::themeSize("text"));
  EXPECT_FALSE(text->font().bold());
  auto* icon = notice->findChild<QLabel*>("deliveryInfoIcon");
  ASSERT_TRUE(icon);
  EXPECT_FALSE(icon->pixmap().isNull());

  // Called with false and 15: the label is neither bold nor italic and uses 15 as its pixel size.
  std::unique_ptr<QWidget> plain(screens::prominentDeliveryText("Text", false, 15));
  auto* label = qobject_cast<QLabel*>(plain.get());
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->font().bold());
  EXPECT_FALSE(label->font().italic());
  EXPECT_EQ(label->font().pixelSize(), 15);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), screens::themeColor("foreground"));
}

}  // namespace
