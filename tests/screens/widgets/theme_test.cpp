/*
 * Checks the theme from outside. orbekTheme overrides six named colours in each variant, raises
 * the padding and supplies its own icons and a bold face, and hands every other name on to
 * defaultTheme. applyTheme writes a variant into the application palette and recolours themedText
 * widgets already built. With a system probe set, a ThemeChange event sent to a window makes the
 * theme follow the probe's variant unless the program chose one itself. All tests share one
 * QApplication, so a test that switches to Dark or installs a probe sets Light back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QWidget>

#include "config/embedded.h"
#include "screens/widgets/theme.h"
#include "screens/widgets/widgets.h"

namespace screens {
namespace {

// Returns the running application; this requires that the runner created a QApplication and not a
// plain QCoreApplication, because the cast's result is dereferenced at once.
QApplication& app() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }

// One overridden colour name with the exact value expected in the light and in the dark variant.
struct ColorCase {
  const char* name;
  QColor light;
  QColor dark;
};

// Each listed name must come back exactly from Color in both variants. QColor equality includes
// the alpha, so the two selection values are checked as the translucent colours they are.
TEST(Theme, MakersColoursInBothVariants) {
  const ColorCase cases[] = {
      {"primary", QColor(0x00, 0x31, 0x66, 255), QColor(0x48, 0x9B, 0xE8, 255)},
      {"foregroundOnPrimary", QColor(255, 255, 255, 255), QColor(0x08, 0x16, 0x27, 255)},
      {"focus", QColor(0xDC, 0xE1, 0xE7, 255), QColor(0x48, 0x50, 0x5A, 255)},
      {"selection", QColor(0x00, 0x75, 0xB8, 36), QColor(0x6D, 0xC9, 0xFF, 52)},
      {"hyperlink", QColor(0x00, 0x4F, 0x92, 255), QColor(0x7D, 0xCC, 0xFF, 255)},
      {"error", QColor(0xAB, 0x0A, 0x3D, 255), QColor(0xFF, 0x6B, 0x8A, 255)},
  };
  orbekTheme theme;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(theme.Color(c.name, ThemeVariant::Light), c.light);
    EXPECT_EQ(theme.Color(c.name, ThemeVariant::Dark), c.dark);
  }
}

// Names outside the overridden set, an unknown one included, must equal defaultTheme's in both
// variants, so the theme forwards them instead of making its own. The background check afterwards
// confirms that the forwarded colour still differs between light and dark.
TEST(Theme, OtherColoursSizesAndIconsAreTheDefaultThemes) {
  orbekTheme theme;
  defaultTheme base;
  for (const char* name : {"background", "foreground", "placeholder", "button", "inputBackground", "nonsense"}) {
    for (auto v : {ThemeVariant::Light, ThemeVariant::Dark}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(theme.Color(name, v), base.Color(name, v));
    }
  }
  EXPECT_NE(theme.Color("background", ThemeVariant::Light), theme.Color("background", ThemeVariant::Dark));
  // Sizes follow the same rule with one exception: padding is the base value plus two, while the
  // listed sizes and the unknown "x" match the base exactly.
  EXPECT_EQ(theme.Size("padding"), base.Size("padding") + 2);
  for (const char* name : {"text", "headingText", "subHeadingText", "helperText", "separatorThickness", "x"})
    EXPECT_EQ(theme.Size(name), base.Size(name)) << name;
  EXPECT_FALSE(theme.Icon("calendar").isNull());
  EXPECT_FALSE(theme.Icon("autofill").isNull());
  // For an unknown icon only its null-ness has to agree with the base theme; the two icons
  // themselves are not compared.
  EXPECT_EQ(theme.Icon("noSuchIcon").isNull(), base.Icon("noSuchIcon").isNull());
}

// Every icon name the screens request must resolve to a non-null QIcon, because a missing one
// would leave its button without a picture.
TEST(Theme, IconsTheScreensAskForExist) {
  orbekTheme theme;
  for (const char* name : {"calendar", "cancel", "confirm", "contentAdd", "info", "settings", "navigateBack",
                           "navigateNext", "mailCompose", "documentCreate", "autofill", "search", "delete"})
    EXPECT_FALSE(theme.Icon(name).isNull()) << name;
}

// Font chooses an embedded file by the Bold flag alone: bold, with or without italic, gets the
// bold file, and italic, monospace and symbol styles all get the regular one. The returned bytes
// must have the same size as the embedded file and be larger than 100000 bytes, which catches a
// short or empty read.
TEST(Theme, OnlyBoldHasAFaceOfItsOwn) {
  struct Case {
    TextStyle style;
    const char* file;
  };
  const Case cases[] = {
      {{}, "Arial.ttf"},
      {{.Bold = true}, "Arial_Bold.ttf"},
      {{.Bold = true, .Italic = true}, "Arial_Bold.ttf"},
      {{.Italic = true}, "Arial.ttf"},
      {{.Monospace = true}, "Arial.ttf"},
      {{.Symbol = true}, "Arial.ttf"},
  };
  orbekTheme theme;
  for (const auto& c : cases) {
    auto res = theme.Font(c.style);
    EXPECT_EQ(res.Name, c.file);
    auto embedded = config::BuiltinFS().Read(c.file);
    ASSERT_TRUE(embedded.has_value()) << c.file;
    EXPECT_EQ(res.Data.size(), embedded->size());
    EXPECT_GT(res.Data.size(), 100000u);
  }
}

// registerThemeFonts must return the family that the embedded files declare, and once the theme is
// applied that family is the application font at the themed text size. themeFont keeps bold but
// drops italic, in line with the single bold face above.
TEST(Theme, EmbeddedFontsAreRegisteredAndUsed) {
  applyTheme(app(), ThemeVariant::Light);
  QString family = registerThemeFonts();
  EXPECT_EQ(family, "Liberation Sans");
  QFont f = themeFont({.Bold = true, .Italic = true});
  EXPECT_TRUE(f.bold());
  EXPECT_FALSE(f.italic());
  EXPECT_EQ(QFontInfo(QApplication::font()).family(), family);
  EXPECT_EQ(QApplication::font().pixelSize(), themeSize("text"));
}

// A title label built once follows applyTheme without being rebuilt: its WindowText changes to the
// new variant's primary colour. The application palette takes its window background from
// defaultTheme and its link colour from the theme. The final call restores Light for the tests
// that come after.
TEST(Theme, VariantChangesPaletteAndRecoloursThemedText) {
  applyTheme(app(), ThemeVariant::Light);
  std::unique_ptr<themedText> title(cardTitleLabel("Titel"));
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0x00, 0x31, 0x66));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), defaultTheme().Color("background", ThemeVariant::Light));

  applyTheme(app(), ThemeVariant::Dark);
  EXPECT_EQ(currentThemeVariant(), ThemeVariant::Dark);
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0x48, 0x9B, 0xE8));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), defaultTheme().Color("background", ThemeVariant::Dark));
  EXPECT_EQ(QApplication::palette().color(QPalette::Link), QColor(0x7D, 0xCC, 0xFF));
  applyTheme(app(), ThemeVariant::Light);
}

// The system's light or dark appearance changes while the program runs.
class FollowSystem : public ::testing::Test {
 protected:
  // The probe is cleared before Light is applied again, so a probe that captured a test's local
  // variable is never called after that test has ended.
  void TearDown() override {
    setSystemThemeVariantProbe({});
    applyTheme(app(), ThemeVariant::Light);
  }
  // What the platform sends every window when its appearance changes.
  static void announceThemeChange(QWidget* window) {
    QEvent change(QEvent::ThemeChange);
    QApplication::sendEvent(window, &change);
    // Handling the change can post further events, so the loop is drained before the caller checks
    // anything.
    settle();
  }
  static void settle() {
    // Three passes of the event loop, enough for the follow-up events that the checks depend on.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  static QColor windowColour() { return QApplication::palette().color(QPalette::Window); }
};

TEST_F(FollowSystem, ThemeChangeRecoloursThemedTexts) {
  ThemeVariant system = ThemeVariant::Light;
  // The probe reads the captured local on every call, so changing system and announcing a
  // ThemeChange is enough to switch the variant. applyTheme without a variant follows the probe.
  setSystemThemeVariantProbe([&system] { return system; });
  applyTheme(app());
  QWidget window;
  auto* title = cardTitleLabel("Titel");
  title->setParent(&window);
  window.show();
  settle();
  ASSERT_EQ(currentThemeVariant(), ThemeVariant::Light);
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0x00, 0x31, 0x66));

  system = ThemeVariant::Dark;
  // The change has to reach the title label built earlier as well as the application palette's
  // window colour.
  announceThemeChange(&window);
  EXPECT_EQ(currentThemeVariant(), ThemeVariant::Dark);
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0x48, 0x9B, 0xE8));
  EXPECT_EQ(windowColour(), defaultTheme().Color("background", ThemeVariant::Dark));

  system = ThemeVariant::Light;
  announceThemeChange(&window);
  EXPECT_EQ(currentThemeVariant(), ThemeVariant::Light);
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0x00, 0x31, 0x66));
  EXPECT_EQ(windowColour(), defaultTheme().Color("background", ThemeVariant::Light));
}

// A Dark chosen by the program outlasts a Light system: the ThemeChange must not pull the variant
// back to the probe's answer.
TEST_F(FollowSystem, AVariantChosenByTheProgramStays) {
  setSystemThemeVariantProbe([] { return ThemeVariant::Light; });
  applyTheme(app(), ThemeVariant::Dark);
  QWidget window;
  window.show();
  announceThemeChange(&window);
  EXPECT_EQ(currentThemeVariant(), ThemeVariant::Dark);
  EXPECT_EQ(windowColour(), defaultTheme().Color("background", ThemeVariant::Dark));
}

// Our own palette change must not look like the system's: once applied, the theme stays put
// while the windows idle (it once re-applied itself on every pass of the event loop).
TEST_F(FollowSystem, IdleWindowsDoNotReapplyTheTheme) {
  QWidget window, dialog;
  window.show();
  dialog.show();
  applyTheme(app());
  int applied = 0;
  // Counts each themeChanged emission. Up to one is allowed during the first settling; once the
  // counter is reset, a further settle must emit none, because any emission there would mean the
  // theme reacts to its own palette.
  QObject::connect(themeNotifier(), &ThemeNotifier::themeChanged, &window, [&applied] { ++applied; });
  settle();
  settle();
  EXPECT_LE(applied, 1) << "at most the one follow-up of the palette check";
  applied = 0;
  settle();
  EXPECT_EQ(applied, 0);
}

// Ours hides the platform's palette; after a foreign palette the platform's own (light
// offscreen) decides, not the foreign one (dark red).
TEST_F(FollowSystem, AForeignPaletteGivesWayToTheThemeInTheSystemsVariant) {
  applyTheme(app());
  ASSERT_EQ(currentThemeVariant(), ThemeVariant::Light);
  // A foreign dark palette is set on the application directly. After the loop settles, the theme's
  // light palette must be back, link colour included, and the system variant must still read as
  // light instead of being derived from the foreign window colour.
  QApplication::setPalette(QPalette(QColor(0x40, 0, 0)));
  settle();
  EXPECT_EQ(currentThemeVariant(), ThemeVariant::Light);
  EXPECT_EQ(systemThemeVariant(), ThemeVariant::Light);
  EXPECT_EQ(windowColour(), defaultTheme().Color("background", ThemeVariant::Light));
  EXPECT_EQ(QApplication::palette().color(QPalette::Link), QColor(0x00, 0x4F, 0x92));
}

}  // namespace
}  // namespace screens
