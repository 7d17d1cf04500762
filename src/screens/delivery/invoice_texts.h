#pragma once
// Texts and recipients of the invoice e-mail, and the contacts the claim types send to.
#include <string>
#include <vector>

#include "core/registries.h"
#include "mailer/texts.h"

namespace screens {

using mailer::eventReference;
using mailer::invoiceEmailBody;
using mailer::invoiceMailSubject;

// The contact name for the e-mail question, or "die zuständige Stelle".
std::string displayRecipient(const std::string& contactName);

using core::kurvatoContact;
using core::namedContact;

// Address for a contact name: table, then built from the name, then the default contact; a blank
// name gives the empty address.
std::string resolveContactEmail(const std::string& contactName);
// Address from the table or "first.last@<institute domain>"; empty when neither works.
std::string contactEmail(const std::string& contactName);
std::vector<std::string> normalizedNameParts(const std::string& name);
std::string normalizedEmailPart(const std::string& field);
bool isNameTitle(const std::string& part);

// "mailto:<address>?subject=…&body=…" with each part only when not empty.
std::string invoiceMailtoURL(const std::string& address, const std::string& subject, const std::string& body);
// Query escaping with blanks as "%20", never "+".
std::string mailtoQueryEscape(const std::string& text);

// One path per folder, the first of each, in order.
std::vector<std::string> revealTargets(const std::vector<std::string>& paths);
// Paths that are not blank, unchanged and in order.
std::vector<std::string> nonEmptyPaths(const std::vector<std::string>& paths);

}  // namespace screens
