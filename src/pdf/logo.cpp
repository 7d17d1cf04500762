#include "pdf/logo.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <mutex>

#include "config/embedded.h"

namespace pdf {

namespace {

constexpr int kRasterWidth = 820;
constexpr int kRasterHeight = 264;

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

core::Result<std::string> rasterizeLogoSVG(std::string_view svg) {
  // A relative size would make the reader fall back to the view box at 100 %; give it the
  // absolute size of the view box so the scale below is exact.
  std::string text(svg);
  static constexpr std::string_view kRelative = "width=\"100%\" height=\"100%\"";
  static constexpr std::string_view kAbsolute = "width=\"410\" height=\"132\"";
  for (std::size_t pos = text.find(kRelative); pos != std::string::npos;
       pos = text.find(kRelative, pos + kAbsolute.size()))
    text.replace(pos, kRelative.size(), kAbsolute);

  GError* gerr = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()),
                                                 text.size(), &gerr);
  if (!handle) {
    std::string msg = gerr ? gerr->message : "unknown error";
    if (gerr) g_error_free(gerr);
    return core::Fail(core::Error::Wrap("could not read logo: %w", core::Error(msg)));
  }

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kRasterWidth, kRasterHeight);
  cairo_t* cr = cairo_create(surface);
  // A new image surface is fully transparent already.
  RsvgRectangle viewport{0, 0, double(kRasterWidth), double(kRasterHeight)};
  gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &gerr);
  cairo_destroy(cr);
  g_object_unref(handle);
  if (!ok) {
    std::string msg = gerr ? gerr->message : "unknown error";
    if (gerr) g_error_free(gerr);
    cairo_surface_destroy(surface);
    return core::Fail(core::Error::Wrap("could not draw logo: %w", core::Error(msg)));
  }

  std::string png;
  cairo_surface_flush(surface);
  cairo_status_t st = cairo_surface_write_to_png_stream(surface, appendToString, &png);
  cairo_surface_destroy(surface);
  if (st != CAIRO_STATUS_SUCCESS)
    return core::Fail(core::Error::Wrap("could not encode logo: %w",
                                        core::Error(cairo_status_to_string(st))));
  return png;
}

core::Result<std::string> renderLogoPNG() {
  // Rasterised once; concurrent first callers wait for the one run and share its result,
  // a failure included.
  static std::once_flag once;
  static core::Result<std::string> held = core::Fail("logo not rendered");
  std::call_once(once, [] {
    auto svg = config::BuiltinFS().Read("logo.svg");
    if (!svg) {
      held = core::Fail("could not read logo: logo.svg is not embedded");
      return;
    }
    held = rasterizeLogoSVG(*svg);
  });
  return held;
}

core::Result<std::string> LogoPNG() { return renderLogoPNG(); }

}  // namespace pdf
