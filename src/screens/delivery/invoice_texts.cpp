/*
 * Derives the invoice e-mail's recipient text and address from a contact name, builds the mailto
 * link, and filters the attachment paths. An address comes from the registry table by lower-cased
 * name, otherwise from the first and last name parts spelled in ASCII-style lower case, and falls
 * back to the default contact only when the name is not blank. The mailto query is percent-escaped
 * byte by byte. revealTargets keeps the first path of each folder, and nonEmptyPaths drops blank
 * ones.
 */
#include "screens/delivery/invoice_texts.h"

#include <QChar>
#include <QList>
#include <QString>
#include <set>

#include "config/settings.h"
#include "core/numeric.h"
#include "core/utf8.h"

namespace screens {

std::string displayRecipient(const std::string& contactName) {
  std::string name = core::TrimSpace(contactName);
  // Surrounding blanks are trimmed, and a name of only blanks gets the generic phrase.
  return name.empty() ? "die zuständige Stelle" : name;
}

// Single word names not in the table, such as "Verwaltung", miss both lookups in contactEmail and
// so get the default contact's address.
std::string resolveContactEmail(const std::string& contactName) {
  if (std::string e = contactEmail(contactName); !e.empty()) return e;
  if (!core::TrimSpace(contactName).empty()) return core::defaultContact().Email;
  return {};
}

std::string contactEmail(const std::string& contactName) {
  const auto& emails = core::registries().contactEmails;
  // The key is trimmed and lower-cased, so " Max Müller " and "max müller" find the same entry.
  if (auto it = emails.find(core::ToLowerUTF8(core::TrimSpace(contactName))); it != emails.end()) return it->second;
  auto parts = normalizedNameParts(contactName);
  // A single remaining part cannot form "first.last", so the caller decides.
  if (parts.size() < 2) return {};
  // Middle parts are dropped: "Prof. Dr. Jörg Max Weiß" gives prof, dr, joerg, max, weiss; the
  // titles fall out, leaving joerg.weiss@ plus the domain.
  return parts.front() + "." + parts.back() + "@" + std::string(config::kInstituteMailDomain);
}

std::vector<std::string> normalizedNameParts(const std::string& name) {
  // Umlauts and ß spelled out; every run of white space ends a field.
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < name.size();) {
    core::Rune r = core::DecodeRune(name, i);
    // A rune that is not valid is never treated as white space.
    if (r.valid && core::IsSpace(r.cp)) {
      if (!fields.back().empty()) fields.emplace_back();
    } else {
      switch (r.cp) {
        case U'ä': case U'Ä': fields.back() += "ae"; break;
        case U'ö': case U'Ö': fields.back() += "oe"; break;
        case U'ü': case U'Ü': fields.back() += "ue"; break;
        case U'ß': fields.back() += "ss"; break;
        default: fields.back().append(name, i, r.len);
      }
    }
    // DecodeRune reports the rune's byte length, so multi-byte UTF-8 characters are stepped over
    // whole.
    i += r.len;
  }
  std::vector<std::string> parts;
  for (const std::string& field : fields) {
    std::string part = normalizedEmailPart(field);
    // Fields made only of punctuation, such as "-", become empty here and are dropped together
    // with titles.
    if (!part.empty() && !isNameTitle(part)) parts.push_back(std::move(part));
  }
  return parts;
}

std::string normalizedEmailPart(const std::string& field) {
  // Qt's case mapping covers every script, not only the common European ones.
  QString lower = QString::fromStdString(core::TrimSpace(field)).toLower();
  QString kept;
  // UCS-4 so characters outside the basic plane are tested as whole code points rather than as
  // surrogate halves.
  for (uint u : lower.toUcs4()) {
    char32_t cp = u;
    if (QChar::isLetter(cp) || QChar::isDigit(cp)) kept += QString::fromUcs4(&cp, 1);
  }
  return kept.toStdString();
}

bool isNameTitle(const std::string& part) {
  // Compared after normalization, so "Prof." and "PROF" both match "prof".
  return part == "dr" || part == "pd" || part == "prof" || part == "professor";
}

std::string mailtoQueryEscape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Bytes are taken unsigned so UTF-8 bytes from 0x80 up index the right hex digits: "ü" becomes
  // "%C3%BC".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += "%20";  // mail programs read "+" literally
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string invoiceMailtoURL(const std::string& address, const std::string& subject, const std::string& body) {
  std::string query;
  if (!subject.empty()) query = "subject=" + mailtoQueryEscape(subject);
  // "&" only joins a body to a subject: subject "A B" and body "x" give "subject=A%20B&body=x".
  if (!body.empty()) query += (query.empty() ? "" : "&") + ("body=" + mailtoQueryEscape(body));
  // The address is inserted unescaped, and "?" appears only when a subject or body exists.
  return "mailto:" + address + (query.empty() ? "" : "?" + query);
}

std::vector<std::string> revealTargets(const std::vector<std::string>& paths) {
  std::set<std::string> seen;
  std::vector<std::string> out;
  for (const auto& p : paths) {
    auto slash = p.find_last_of('/');
    // Only "/" separates folders: "/a/b.pdf" gives "/a", "/b.pdf" gives "/", and "b.pdf" gives
    // ".".
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    // insert reports true only for a folder not seen before, so the first path of each folder
    // wins.
    if (seen.insert(folder).second) out.push_back(p);
  }
  return out;
}

std::vector<std::string> nonEmptyPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths)
    if (!core::TrimSpace(p).empty()) out.push_back(p);
  return out;
}

}  // namespace screens
