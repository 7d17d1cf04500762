/*
 * Answers colour, size, font and icon requests by name, and applies the chosen theme to the whole
 * application. orbekTheme overrides a few colours and the padding and defers everything else to
 * base_. applyNow turns a theme and variant into a Fusion-based proxy style, a palette, a font and
 * a style sheet. It records the theme and variant in globals that themeColor, themeSize and
 * themeIcon read. When the system's appearance is followed, SystemThemeFollower schedules one
 * re-apply in the probed variant, while gApplying keeps the program's own palette changes from
 * triggering another.
 */
#include "screens/widgets/theme.h"

#include <QApplication>
#include <QByteArray>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <QSvgRenderer>
#include <QTimer>
#include <map>
#include <optional>

#include "config/embedded.h"

namespace screens {

namespace {

// One colour per variant; pick() chooses between them.
struct Pair {
  QColor light;
  QColor dark;
};

QColor rgba(int r, int g, int b, int a = 255) { return QColor(r, g, b, a); }

const std::map<std::string, Pair>& defaultColors() {
  // Built once, on the first call; the names are the keys that Color, paletteFor and styleSheetFor
  // ask for.
  static const std::map<std::string, Pair> table{
      {"background", {rgba(0xF4, 0xF5, 0xF7), rgba(0x17, 0x19, 0x1C)}},
      {"foreground", {rgba(0x1F, 0x23, 0x28), rgba(0xF0, 0xF2, 0xF4)}},
      {"placeholder", {rgba(0x6B, 0x72, 0x80), rgba(0x9A, 0xA1, 0xAB)}},
      {"disabled", {rgba(0xA0, 0xA4, 0xAA), rgba(0x5C, 0x61, 0x68)}},
      {"button", {rgba(0xE3, 0xE6, 0xEA), rgba(0x2D, 0x31, 0x37)}},
      {"inputBackground", {rgba(0xFF, 0xFF, 0xFF), rgba(0x22, 0x25, 0x2A)}},
      {"inputBorder", {rgba(0xC3, 0xC8, 0xCF), rgba(0x48, 0x4E, 0x56)}},
      {"separator", {rgba(0xD9, 0xDD, 0xE2), rgba(0x33, 0x37, 0x3D)}},
      {"shadow", {rgba(0, 0, 0, 0x33), rgba(0, 0, 0, 0x66)}},
      {"hover", {rgba(0, 0, 0, 0x0F), rgba(0xFF, 0xFF, 0xFF, 0x12)}},
      {"pressed", {rgba(0, 0, 0, 0x22), rgba(0xFF, 0xFF, 0xFF, 0x22)}},
      {"scrollBar", {rgba(0, 0, 0, 0x66), rgba(0xFF, 0xFF, 0xFF, 0x66)}},
      {"menuBackground", {rgba(0xFF, 0xFF, 0xFF), rgba(0x22, 0x25, 0x2A)}},
      {"overlayBackground", {rgba(0xFF, 0xFF, 0xFF), rgba(0x22, 0x25, 0x2A)}},
      {"success", {rgba(0x2E, 0x7D, 0x32), rgba(0x66, 0xBB, 0x6A)}},
      {"warning", {rgba(0xB2, 0x6A, 0x00), rgba(0xFF, 0xB7, 0x4D)}},
      {"primary", {rgba(0x29, 0x62, 0xA8), rgba(0x5A, 0x9B, 0xE0)}},
      {"foregroundOnPrimary", {rgba(0xFF, 0xFF, 0xFF), rgba(0x0B, 0x15, 0x20)}},
      {"focus", {rgba(0x29, 0x62, 0xA8, 0x40), rgba(0x5A, 0x9B, 0xE0, 0x50)}},
      {"selection", {rgba(0x29, 0x62, 0xA8, 0x40), rgba(0x5A, 0x9B, 0xE0, 0x50)}},
      {"hyperlink", {rgba(0x29, 0x62, 0xA8), rgba(0x5A, 0x9B, 0xE0)}},
      {"error", {rgba(0xC6, 0x28, 0x28), rgba(0xEF, 0x53, 0x50)}},
  };
  return table;
}

const std::map<std::string, double>& defaultSizes() {
  static const std::map<std::string, double> table{
      {"padding", 4},          {"innerPadding", 8},  {"text", 14},        {"headingText", 22},
      {"subHeadingText", 17},  {"captionText", 11},  {"helperText", 12},  {"separatorThickness", 1},
      {"inputBorder", 1},      {"inputRadius", 5},   {"inlineIcon", 20},  {"lineSpacing", 4},
      {"scrollBar", 12},
  };
  return table;
}

// The maker's colours.
const std::map<std::string, Pair>& orbekColors() {
  // Only these six names differ from the defaults; orbekTheme::Color takes every other name from
  // base_.
  static const std::map<std::string, Pair> table{
      {"primary", {rgba(0x00, 0x31, 0x66), rgba(0x48, 0x9B, 0xE8)}},
      {"foregroundOnPrimary", {rgba(0xFF, 0xFF, 0xFF), rgba(0x08, 0x16, 0x27)}},
      {"focus", {rgba(0xDC, 0xE1, 0xE7), rgba(0x48, 0x50, 0x5A)}},
      {"selection", {rgba(0x00, 0x75, 0xB8, 36), rgba(0x6D, 0xC9, 0xFF, 52)}},
      {"hyperlink", {rgba(0x00, 0x4F, 0x92), rgba(0x7D, 0xCC, 0xFF)}},
      {"error", {rgba(0xAB, 0x0A, 0x3D), rgba(0xFF, 0x6B, 0x8A)}},
  };
  return table;
}

QColor pick(const Pair& p, ThemeVariant v) { return v == ThemeVariant::Light ? p.light : p.dark; }

// A missing file yields an empty view, which Icon, themeIconIn and registerThemeFonts treat as
// absent.
std::string_view embedded(std::string_view path) {
  auto data = config::BuiltinFS().Read(path);
  return data ? *data : std::string_view{};
}

// Null until the first applyNow; currentTheme then falls back to its own orbekTheme.
const Theme* gTheme = nullptr;
ThemeVariant gVariant = ThemeVariant::Light;

QString cssColor(const QColor& c) {
  // Qt style sheets take the alpha as 0 to 255, so the light "shadow" becomes "rgba(0, 0, 0, 51)".
  return QString("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Draws an SVG icon with "currentColor" replaced by the given colour.
QIcon svgIcon(std::string_view svg, const QColor& color) {
  QByteArray data(svg.data(), qsizetype(svg.size()));
  // HexRgb drops the alpha, so only the red, green and blue of the colour reach the SVG, e.g.
  // "#1f2328".
  data.replace("currentColor", color.name(QColor::HexRgb).toUtf8());
  QSvgRenderer renderer(data);
  // Unparsable SVG data gives a null icon rather than a blank one.
  if (!renderer.isValid()) return {};
  QIcon icon;
  // One pixmap per common size lets QIcon pick the nearest instead of scaling a single image.
  for (int px : {16, 20, 24, 32, 48, 64}) {
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace

// ---------- defaultTheme ----------

QColor defaultTheme::Color(const std::string& name, ThemeVariant variant) const {
  auto it = defaultColors().find(name);
  // A name not in the table gives fully transparent black in both variants, so a misspelt name
  // paints nothing.
  if (it == defaultColors().end()) return pick({rgba(0, 0, 0, 0), rgba(0, 0, 0, 0)}, variant);
  return pick(it->second, variant);
}

FontResource defaultTheme::Font(const TextStyle& style) const {
  // Callers such as themeFont look only at the file name; the bytes are the embedded file's
  // contents.
  if (style.Bold) return {"Arial_Bold.ttf", embedded("Arial_Bold.ttf")};
  return {"Arial.ttf", embedded("Arial.ttf")};
}

QIcon defaultTheme::Icon(const std::string& name) const {
  auto svg = embedded("icons/" + name + ".svg");
  // The icon is coloured with the foreground of the variant current at the call, so an icon
  // fetched before a theme change keeps the old colour.
  if (!svg.empty()) return svgIcon(svg, Color("foreground", currentThemeVariant()));
  static const std::map<std::string, QStyle::StandardPixmap> standard{
      {"warning", QStyle::SP_MessageBoxWarning},
      {"error", QStyle::SP_MessageBoxCritical},
      {"question", QStyle::SP_MessageBoxQuestion},
      {"folderOpen", QStyle::SP_DirOpenIcon},
      {"fileSave", QStyle::SP_DialogSaveButton},
      {"viewRefresh", QStyle::SP_BrowserReload},
  };
  auto it = standard.find(name);
  // Names without an SVG fall back to the platform style's standard icons; there are none when no
  // style exists yet.
  if (it != standard.end() && QApplication::style()) return QApplication::style()->standardIcon(it->second);
  return {};
}

double defaultTheme::Size(const std::string& name) const {
  auto it = defaultSizes().find(name);
  // An unknown size name reads as 0.
  return it == defaultSizes().end() ? 0 : it->second;
}

// ---------- orbekTheme ----------

QColor orbekTheme::Color(const std::string& name, ThemeVariant variant) const {
  auto it = orbekColors().find(name);
  // Any colour name not overridden above is answered by base_.
  if (it == orbekColors().end()) return base_.Color(name, variant);
  return pick(it->second, variant);
}

FontResource orbekTheme::Font(const TextStyle& style) const {
  // Only bold has a face of its own; italic, monospace and symbol text use the regular one.
  if (style.Bold) return {"Arial_Bold.ttf", embedded("Arial_Bold.ttf")};
  return {"Arial.ttf", embedded("Arial.ttf")};
}

QIcon orbekTheme::Icon(const std::string& name) const { return base_.Icon(name); }

double orbekTheme::Size(const std::string& name) const {
  // Padding grows by 2 over base_: 4 becomes 6.
  if (name == "padding") return base_.Size(name) + 2;
  return base_.Size(name);
}

// ---------- application settings ----------

const Theme& currentTheme() {
  // Lets widgets ask for colours before any applyTheme has run.
  static const orbekTheme fallback;
  return gTheme ? *gTheme : fallback;
}

ThemeVariant currentThemeVariant() { return gVariant; }

ThemeNotifier* themeNotifier() {
  // Never deleted, so connections to it stay valid until the program ends.
  static ThemeNotifier* notifier = new ThemeNotifier;  // lives as long as the program
  return notifier;
}

// done is set before loading, so a failed load is not retried. family stays empty if neither
// embedded font registers, and QFont then falls back to the default family.
QString registerThemeFonts() {
  static QString family;
  static bool done = false;
  if (done) return family;
  done = true;
  for (const char* name : {"Arial.ttf", "Arial_Bold.ttf"}) {
    auto data = embedded(name);
    if (data.empty()) continue;
    int id = QFontDatabase::addApplicationFontFromData(QByteArray(data.data(), qsizetype(data.size())));
    if (id < 0) continue;
    auto families = QFontDatabase::applicationFontFamilies(id);
    // Only the first family name found is kept; bold is asked for through setBold rather than by a
    // family of its own.
    if (!families.isEmpty() && family.isEmpty()) family = families.first();
  }
  return family;
}

QFont themeFont(const TextStyle& style, double pixelSize) {
  const Theme& theme = currentTheme();
  QFont font(registerThemeFonts());
  font.setStyleHint(QFont::SansSerif);
  // Boldness follows the file name the theme picks for the style; italic is always switched off.
  font.setBold(theme.Font(style).Name == "Arial_Bold.ttf");
  font.setItalic(false);
  // A pixelSize of 0 or less means the theme's "text" size, 14 here; a resulting 0 keeps Qt's
  // default size.
  int px = int(pixelSize > 0 ? pixelSize : theme.Size("text"));
  if (px > 0) font.setPixelSize(px);
  return font;
}

// Each of these three reads the theme and variant current at the call.
QColor themeColor(const std::string& name) { return currentTheme().Color(name, currentThemeVariant()); }
int themeSize(const std::string& name) { return int(currentTheme().Size(name)); }
QIcon themeIcon(const std::string& name) { return currentTheme().Icon(name); }

QIcon themeIconIn(const std::string& name, const std::string& colorName) {
  auto svg = embedded("icons/" + name + ".svg");
  // Without an embedded SVG, the icon comes from themeIcon and colorName is ignored.
  if (svg.empty()) return themeIcon(name);
  return svgIcon(svg, themeColor(colorName));
}

namespace {

// Built from a default palette; setColor without a group sets all groups, and the disabled
// overrides below change only the three text roles.
QPalette paletteFor(const Theme& t, ThemeVariant v) {
  auto c = [&](const char* n) { return t.Color(n, v); };
  QPalette p;
  QColor button = c("button");
  p.setColor(QPalette::Window, c("background"));
  p.setColor(QPalette::WindowText, c("foreground"));
  p.setColor(QPalette::Base, c("inputBackground"));
  p.setColor(QPalette::AlternateBase, c("background"));
  p.setColor(QPalette::ToolTipBase, c("menuBackground"));
  p.setColor(QPalette::ToolTipText, c("foreground"));
  p.setColor(QPalette::PlaceholderText, c("placeholder"));
  p.setColor(QPalette::Text, c("foreground"));
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, c("foreground"));
  p.setColor(QPalette::BrightText, c("error"));
  // The bevel roles derive from "button": lighter(130) is 130% of its brightness, darker(150)
  // divides it by 1.5.
  p.setColor(QPalette::Light, button.lighter(130));
  p.setColor(QPalette::Midlight, button.lighter(110));
  p.setColor(QPalette::Mid, c("inputBorder"));
  p.setColor(QPalette::Dark, button.darker(150));
  p.setColor(QPalette::Shadow, c("shadow"));
  p.setColor(QPalette::Highlight, c("primary"));
  p.setColor(QPalette::HighlightedText, c("foregroundOnPrimary"));
  p.setColor(QPalette::Link, c("hyperlink"));
  p.setColor(QPalette::LinkVisited, c("hyperlink"));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, c("disabled"));
  return p;
}

QString styleSheetFor(const Theme& t, ThemeVariant v) {
  auto c = [&](const char* n) { return cssColor(t.Color(n, v)); };
  // Sizes are truncated to whole pixels; with orbekTheme's padding 6, innerPadding 8 and
  // inputRadius 5, fields get "padding: 6px 8px" and buttons "7px 12px".
  int pad = int(t.Size("padding"));
  int inner = int(t.Size("innerPadding"));
  int radius = int(t.Size("inputRadius"));
  QString css;
  css += QString(
             "QLineEdit, QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
             " border-radius: %4px; padding: %5px %6px; selection-background-color: %7;"
             " selection-color: %2; }\n")
             .arg(c("inputBackground"), c("foreground"), c("inputBorder"))
             .arg(radius)
             .arg(pad)
             .arg(inner)
             .arg(c("selection"));
  css += QString("QLineEdit:focus, QPlainTextEdit:focus { border: 1px solid %1; }\n").arg(c("primary"));
  css += QString("QLineEdit:disabled, QPlainTextEdit:disabled { color: %1; }\n").arg(c("disabled"));
  // Property selectors are evaluated when a widget is polished, so a widget that changes "locked"
  // or "invalid" must be repolished to show it.
  css += QString("QLineEdit[locked=\"true\"] { background: %1; }\n").arg(c("background"));
  css += QString("QLineEdit[invalid=\"true\"], QLineEdit[invalid=\"true\"]:focus { border: 1px solid %1; }\n")
             .arg(c("error"));
  css += QString(
             "QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
             " padding: %4px %5px; min-height: 18px; }\n")
             .arg(c("button"), c("foreground"))
             .arg(radius)
             .arg(pad + 1)
             .arg(inner + 4);
  css += QString("QPushButton:hover { background: %1; }\n").arg(c("focus"));
  css += QString("QPushButton:focus { border: 1px solid %1; }\n").arg(c("primary"));
  css += QString("QPushButton:pressed { background: %1; }\n").arg(c("inputBorder"));
  css += QString("QPushButton:disabled { color: %1; background: %2; }\n").arg(c("disabled"), c("button"));
  css += QString("QPushButton[importance=\"high\"] { background: %1; color: %2; font-weight: bold; }\n")
             .arg(c("primary"), c("foregroundOnPrimary"));
  css += QString("QPushButton[importance=\"high\"]:hover { background: %1; }\n")
             .arg(cssColor(t.Color("primary", v).lighter(v == ThemeVariant::Light ? 130 : 115)));
  css += QString("QPushButton[importance=\"high\"]:disabled { background: %1; color: %2; }\n")
             .arg(c("button"), c("disabled"));
  css += QString("QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: 6px; }\n")
             .arg(c("inputBackground"), c("separator"));
  // These rules match by object name, so the completion popup and its list must carry exactly
  // these names.
  css += QString("QFrame#completionPopup { background: %1; border: 1px solid %2; border-radius: 4px; }\n")
             .arg(c("overlayBackground"), c("inputBorder"));
  css += QString(
             "QListWidget#completionList { background: transparent; border: none; outline: none; }\n"
             "QListWidget#completionList::item { padding: 0px %1px; color: %2; border: 0px solid transparent; }\n"
             "QListWidget#completionList::item:hover { background: %3; }\n"
             "QListWidget#completionList::item:selected { background: %4; color: %2; }\n")
             .arg(inner)
             .arg(c("foreground"), c("focus"), c("selection"));
  css += QString("QCheckBox { spacing: %1px; }\n").arg(inner);
  css += QString("QScrollArea#pageScroll { border: none; background: transparent; }\n");
  css += QString("QToolTip { color: %1; background: %2; border: 1px solid %3; }\n")
             .arg(c("foreground"), c("menuBackground"), c("inputBorder"));
  return css;
}

// Fusion with check boxes and radio buttons in the theme's colours, so they stay visible
// in both variants.
class orbekStyle : public QProxyStyle {
 public:
  // Fusion is used on every platform, so the indicators below look the same everywhere; the proxy
  // takes ownership of the created style.
  orbekStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    // Every other primitive is drawn by Fusion unchanged.
    if (pe != PE_IndicatorCheckBox && pe != PE_IndicatorRadioButton) return QProxyStyle::drawPrimitive(pe, opt, p, w);
    // A partially checked box (State_NoChange) is drawn like a checked one.
    bool on = opt->state & (State_On | State_NoChange);
    bool enabled = opt->state & State_Enabled;
    QColor primary = enabled ? themeColor("primary") : themeColor("disabled");
    QColor border = (opt->state & State_HasFocus) ? themeColor("primary") : themeColor("inputBorder");
    // A half-pixel inset puts the 1 px outline on pixel centres, so it is not smeared over two
    // pixels.
    QRectF r = QRectF(opt->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (pe == PE_IndicatorRadioButton) {
      p->setPen(QPen(on ? primary : border, 1));
      p->setBrush(themeColor("inputBackground"));
      p->drawEllipse(r);
      if (on) {
        p->setPen(Qt::NoPen);
        p->setBrush(primary);
        // The dot's radius is a quarter of the box: 15 px across after the inset gives 3.75 px.
        p->drawEllipse(r.center(), r.width() * 0.25, r.height() * 0.25);
      }
    } else {
      p->setPen(QPen(on ? primary : border, 1));
      p->setBrush(on ? primary : themeColor("inputBackground"));
      p->drawRoundedRect(r, 3, 3);
      if (on) {
        // The tick thickness scales with the box, at least 1.5 px: 15 / 8 gives 1.875.
        QPen tick(themeColor("foregroundOnPrimary"), std::max(1.5, r.width() / 8));
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        p->setPen(tick);
        QPainterPath path;
        // The three points of the tick are fractions of the box, so the tick scales with it.
        path.moveTo(r.left() + r.width() * 0.24, r.top() + r.height() * 0.52);
        path.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.71);
        path.lineTo(r.left() + r.width() * 0.77, r.top() + r.height() * 0.31);
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
      }
    }
    p->restore();
  }

  int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
    if (m == PM_IndicatorWidth || m == PM_IndicatorHeight || m == PM_ExclusiveIndicatorWidth ||
        m == PM_ExclusiveIndicatorHeight)
      return 16;
    return QProxyStyle::pixelMetric(m, opt, w);
  }
};

}  // namespace

namespace {

// Empty until first probed; cleared when a new probe is set.
std::optional<ThemeVariant> gSystemVariant;  // the platform's appearance as last seen
std::function<ThemeVariant()> gSystemProbe;
bool gFollowSystem = false;
bool gOurPalette = false;  // the application palette is ours, not the platform's
// A counter rather than a flag, because probePlatform raises it again while applyNow already holds
// it.
int gApplying = 0;         // palette changes of our own, not to be followed

ThemeVariant variantOf(const QPalette& palette) {
  // A window colour darker than lightness 128 counts as dark, e.g. 0x17191C; 0xF4F5F7 counts as
  // light.
  return palette.color(QPalette::Window).lightness() < 128 ? ThemeVariant::Dark : ThemeVariant::Light;
}

ThemeVariant probePlatform() {
  // A probe set by setSystemThemeVariantProbe takes precedence over the platform.
  if (gSystemProbe) return gSystemProbe();
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  // From Qt 6.5 the platform names its colour scheme; an unknown scheme falls through to judging
  // the palette.
  switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
      return ThemeVariant::Dark;
    case Qt::ColorScheme::Light:
      return ThemeVariant::Light;
    default:
      break;
  }
#endif
  // Before our palette is set, or without a widget application, the application palette is still
  // the platform's.
  if (!gOurPalette || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return variantOf(QGuiApplication::palette());
  // Ours hides the platform's palette, and Qt has no public way to ask for it: put the
  // platform's back for a moment (the caller applies ours again right after).
  ++gApplying;
  // An empty QPalette restores the platform's palette; gApplying is raised so the follower ignores
  // the change events this sends.
  QApplication::setPalette(QPalette());
  gOurPalette = false;
  ThemeVariant v = variantOf(QGuiApplication::palette());
  --gApplying;
  return v;
}

void applyNow(QApplication& app, const Theme& theme, ThemeVariant variant) {
  // Probed only once, and only before the first palette of ours hides the platform's.
  if (!gSystemVariant) gSystemVariant = probePlatform();  // before ours replaces the platform's palette
  ++gApplying;
  gTheme = &theme;
  gVariant = variant;
  registerThemeFonts();
  // The style is installed only once; the application takes ownership of it.
  if (!dynamic_cast<orbekStyle*>(app.style())) app.setStyle(new orbekStyle);
  app.setPalette(paletteFor(theme, variant));
  gOurPalette = true;
  app.setFont(themeFont());
  app.setStyleSheet(styleSheetFor(theme, variant));
  --gApplying;
  // Emitted after gApplying drops, so widgets that restyle on this signal are not taken for an
  // outside change.
  emit themeNotifier()->themeChanged();
}

// Applies the current theme again in the system's variant whenever the platform says that its
// appearance changed. Qt 6.4 tells this only by a theme change event to the windows (the
// palette we set stays as it is); later versions also announce the colour scheme.
class SystemThemeFollower : public QObject {
 public:
  explicit SystemThemeFollower(QApplication& app) : QObject(&app), app_(app) {
    // An application-wide filter sees the events of every object, including each window's
    // ThemeChange.
    app.installEventFilter(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, [this] { schedule(); });
#endif
  }

 protected:
  // A palette set by someone else reaches the application object at once. Qt also posts copies
  // to every top-level widget, which arrive after our own change is done: following those would
  // apply the theme again and again.
  bool eventFilter(QObject* o, QEvent* e) override {
    // Events caused by our own palette changes are not followed.
    if (gApplying) return false;
    if (e->type() == QEvent::ThemeChange || (e->type() == QEvent::ApplicationPaletteChange && o == &app_))
      schedule();
    return false;
  }

 private:
  // One window after another gets the event: follow once, after all of them.
  void schedule() {
    // Ignored unless following the system; pending_ folds a burst of events into one re-apply.
    if (!gFollowSystem || pending_) return;
    pending_ = true;
    // A zero timer runs once the current event delivery is over, after all the windows have had
    // theirs.
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      if (!gFollowSystem) return;
      // Probed afresh each time, since the cached variant describes the old appearance.
      gSystemVariant = probePlatform();
      // Keeps the current theme and changes only its variant.
      applyNow(app_, currentTheme(), *gSystemVariant);
    });
  }

  QApplication& app_;
  bool pending_ = false;
};

}  // namespace

ThemeVariant systemThemeVariant() {
  // Cached after the first probe; only setSystemThemeVariantProbe and the follower refresh it.
  if (!gSystemVariant) gSystemVariant = probePlatform();
  return *gSystemVariant;
}

void setSystemThemeVariantProbe(std::function<ThemeVariant()> probe) {
  gSystemProbe = std::move(probe);
  // Cleared so the next query asks the new probe.
  gSystemVariant.reset();
}

void applyTheme(QApplication& app, const Theme& theme, ThemeVariant variant) {
  // An explicitly chosen variant stops following the system.
  gFollowSystem = false;
  applyNow(app, theme, variant);
}

void applyTheme(QApplication& app, ThemeVariant variant) {
  static const orbekTheme theme;
  applyTheme(app, theme, variant);
}

void applyTheme(QApplication& app) {
  static const orbekTheme theme;
  static QPointer<SystemThemeFollower> follower;  // dies with the application object
  // The QPointer turns null once the application object is destroyed, so a later application gets
  // a follower of its own.
  if (!follower) follower = new SystemThemeFollower(app);
  applyNow(app, theme, systemThemeVariant());
  // Set only after applying, so nothing raised during the first application schedules a second
  // one.
  gFollowSystem = true;
}

}  // namespace screens
