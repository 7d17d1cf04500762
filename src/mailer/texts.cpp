/*
 * Builds the subject and the German letter of the invoice e-mail from trimmed parts, so blank or
 * space-padded input never leaves a stray separator or an empty paragraph.
 */
#include "mailer/texts.h"

#include "core/utf8.h"

namespace mailer {

std::string invoiceMailSubject(const std::string& kind, const std::string& reference) {
  std::string ref = core::TrimSpace(reference);
  if (ref.empty()) return kind;
  return kind + " " + ref;
}

std::string eventReference(const std::string& number, const std::string& name) {
  std::string n = core::TrimSpace(number), t = core::TrimSpace(name);
  // Number "12" and name "Gala" give "12 – Gala" with an en dash. With only one present, that one
  // is returned alone, and both blank give an empty text.
  if (!n.empty() && !t.empty()) return n + " \u2013 " + t;
  return n.empty() ? t : n;
}

std::string invoiceEmailBody(const std::string& whatIsSent, const std::string& senderName,
                             const std::string& remarks) {
  std::string text =
      "Sehr geehrte Damen und Herren,\n\nanbei übersende ich " + whatIsSent +
      ".\n\nDie erforderlichen Unterlagen füge ich dieser E-Mail als Anhang bei. Ggf. notwendige weitere "
      "Rechnungsbelege habe ich ebenfalls angefügt.";
  if (std::string r = core::TrimSpace(remarks); !r.empty()) text += "\n\nBemerkung:\n" + r;
  // The outer trim drops the line break after the greeting when the sender name is blank.
  return core::TrimSpace(text + "\n\nMit freundlichen Grüßen\n" + core::TrimSpace(senderName));
}

}  // namespace mailer
