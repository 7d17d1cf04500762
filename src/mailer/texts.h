#pragma once
// Subject and letter of the invoice e-mail that every claim's save dialog offers.
#include <string>

namespace mailer {

// "<kind> <reference>", or the kind alone when the reference is blank.
std::string invoiceMailSubject(const std::string& kind, const std::string& reference);
// "<number> – <name>" with whichever of the two is present.
std::string eventReference(const std::string& number, const std::string& name);
// The letter: what is sent, optional remarks, greeting with the sender's name.
std::string invoiceEmailBody(const std::string& whatIsSent, const std::string& senderName,
                             const std::string& remarks);

}  // namespace mailer
