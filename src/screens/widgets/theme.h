#pragma once
// The application's look: the maker's colours, Arial (Liberation Sans) and a little more
// padding, on top of a plain default theme. The theme answers by name, like a toolkit theme;
// applyTheme maps it onto Qt's palette, fonts and style sheet.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QObject>
#include <functional>
#include <string>
#include <string_view>

class QApplication;

namespace screens {

enum class ThemeVariant { Light, Dark };

// Text style of a font request.
struct TextStyle {
  bool Bold = false;
  bool Italic = false;
  bool Monospace = false;
  bool Symbol = false;
};

// A font file by name with its bytes (embedded, lives as long as the program).
struct FontResource {
  std::string Name;
  std::string_view Data;
};

// The interface every theme answers, in this slot order.
class Theme {
 public:
  virtual ~Theme() = default;
  virtual QColor Color(const std::string& name, ThemeVariant variant) const = 0;
  virtual FontResource Font(const TextStyle& style) const = 0;
  virtual QIcon Icon(const std::string& name) const = 0;
  virtual double Size(const std::string& name) const = 0;
};

// The plain theme that orbekTheme delegates to. Colour names: "background", "foreground",
// "placeholder", "disabled", "button", "inputBackground", "inputBorder", "separator",
// "shadow", "hover", "pressed", "scrollBar", "menuBackground", "overlayBackground",
// "success", "warning" and the six that orbekTheme replaces. Size names: "padding",
// "innerPadding", "text", "headingText", "subHeadingText", "captionText", "helperText",
// "separatorThickness", "inputBorder", "inputRadius", "inlineIcon", "lineSpacing",
// "scrollBar". Icons come from the embedded "icons/<name>.svg", drawn in the variant's
// foreground colour ("currentColor" in the SVG), else Qt's standard icons.
class defaultTheme : public Theme {
 public:
  QColor Color(const std::string& name, ThemeVariant variant) const override;
  FontResource Font(const TextStyle& style) const override;
  QIcon Icon(const std::string& name) const override;
  double Size(const std::string& name) const override;
};

// The maker's theme.
class orbekTheme : public Theme {
 public:
  QColor Color(const std::string& name, ThemeVariant variant) const override;
  FontResource Font(const TextStyle& style) const override;
  QIcon Icon(const std::string& name) const override;
  double Size(const std::string& name) const override;

 private:
  defaultTheme base_;
};

// The application's settings: current theme and variant. Before applyTheme the orbekTheme
// in the light variant.
const Theme& currentTheme();
ThemeVariant currentThemeVariant();

// Sets the theme and variant for the whole application: registers the embedded fonts once,
// sets the palette, the application font (theme "text" size, in pixels) and a style sheet
// with the theme's padding, focus, error and high-importance button colours. Then tells
// every listener of themeNotifier() (themed texts recolour). A variant chosen here stays
// until the next applyTheme.
void applyTheme(QApplication& app, const Theme& theme, ThemeVariant variant);
void applyTheme(QApplication& app, ThemeVariant variant);  // orbekTheme
// orbekTheme in the system's light or dark appearance, and from now on follows it: when the
// platform announces a change (theme change event, colour scheme change) or the palette is
// replaced from outside, the theme is applied again in the system's variant.
void applyTheme(QApplication& app);

// The platform's light or dark appearance as last seen: at the first call, then after every
// change the platform announces. Dark when its palette has a dark window (or, where Qt knows
// it, its colour scheme is dark).
ThemeVariant systemThemeVariant();
// Stands in for the platform when telling its appearance (tests); empty restores the platform.
void setSystemThemeVariantProbe(std::function<ThemeVariant()> probe);

// Registers "Arial.ttf" and "Arial_Bold.ttf" from the embedded files with Qt (once) and
// returns the family name they carry, empty when registration failed.
QString registerThemeFonts();

// A font of the current theme: its family, the given pixel size (0 = theme "text" size).
QFont themeFont(const TextStyle& style = {}, double pixelSize = 0);
// A colour of the current theme in the current variant.
QColor themeColor(const std::string& name);
// A size of the current theme.
int themeSize(const std::string& name);
// An icon of the current theme.
QIcon themeIcon(const std::string& name);
// One of our own embedded icons drawn in the named theme colour (for icons on coloured
// ground, such as "foregroundOnPrimary"); falls back to themeIcon.
QIcon themeIconIn(const std::string& name, const std::string& colorName);

// Signals a change of theme or variant.
class ThemeNotifier : public QObject {
  Q_OBJECT
 signals:
  void themeChanged();
};
ThemeNotifier* themeNotifier();

}  // namespace screens
