/*
 * Table-driven checks of the pure text helpers behind the invoice e-mail: subject and event
 * reference, the body template, the recipient shown in the question, contact lookups in the
 * registries, name normalisation, mailto escaping and the choice of folders to reveal. The
 * Contacts fixture adds a course-prefix contact, a prefix entry with no address and one explicit
 * address to core::registries(), and resets the registries after each test so these entries never
 * reach other tests.
 */
#include "screens/delivery/invoice_texts.h"

#include <gtest/gtest.h>

#include "core/registries.h"

namespace {

using namespace screens;
using Paths = std::vector<std::string>;

TEST(InvoiceTexts, SubjectAndReference) {
  struct Case {
    std::string number, name, want;
  } cases[] = {
      {"MAT-24-001", "Fachtag Mathematik", "Kostenzusammenstellung MAT-24-001 \u2013 Fachtag Mathematik"},
      {" MAT-24-001 ", "", "Kostenzusammenstellung MAT-24-001"},
      {"", " Fachtag ", "Kostenzusammenstellung Fachtag"},
      {"  ", "\t", "Kostenzusammenstellung"},
  };
  // The reference joins the trimmed number and name with an en dash only when both are non-blank;
  // " MAT-24-001 " with an empty name gives "Kostenzusammenstellung MAT-24-001", and two blanks
  // leave only the prefix.
  for (const auto& c : cases)
    EXPECT_EQ(invoiceMailSubject("Kostenzusammenstellung", eventReference(c.number, c.name)), c.want);
  // Surrounding blanks and a trailing newline of the reference are trimmed as well.
  EXPECT_EQ(invoiceMailSubject("Honorarabrechnung", "  Schule X \n"), "Honorarabrechnung Schule X");
}

TEST(InvoiceTexts, Body) {
  const std::string head =
      "Sehr geehrte Damen und Herren,\n\nanbei übersende ich meine Kostenzusammenstellung.\n\nDie erforderlichen "
      "Unterlagen füge ich dieser E-Mail als Anhang bei. Ggf. notwendige weitere Rechnungsbelege habe ich "
      "ebenfalls angefügt.";
  // The sender is trimmed and follows the greeting on its own line; a blank remark adds no remark
  // section.
  EXPECT_EQ(invoiceEmailBody("meine Kostenzusammenstellung", " Erika Muster ", ""),
            head + "\n\nMit freundlichen Grüßen\nErika Muster");
  // A non-blank remark is trimmed and placed under "Bemerkung:" between the fixed text and the
  // greeting.
  EXPECT_EQ(invoiceEmailBody("meine Kostenzusammenstellung", "Erika Muster", "  Zug hatte Verspätung.\n"),
            head + "\n\nBemerkung:\nZug hatte Verspätung.\n\nMit freundlichen Grüßen\nErika Muster");
  // Without a sender the greeting is the last line.
  EXPECT_EQ(invoiceEmailBody("meine Kostenzusammenstellung", "  ", " \n "), head + "\n\nMit freundlichen Grüßen");
}

TEST(InvoiceTexts, DisplayRecipient) {
  EXPECT_EQ(displayRecipient(" Frau Beispiel "), "Frau Beispiel");
  EXPECT_EQ(displayRecipient(" \t"), "die zuständige Stelle");
}

class Contacts : public ::testing::Test {
 protected:
  void SetUp() override {
    core::initRegistries();
    auto& r = core::registries();
    // Prefix "MAT" maps to a full contact; "QSE" has "?" as its name and no address, which the
    // lookup must not report as found.
    r.kurvatoContacts["MAT"] = {"Martina Mathe", "martina.mathe@orbek-institut.example"};
    r.kurvatoContacts["QSE"] = {"?", ""};
    // The key is the name in lower case; it takes precedence over the address derived from the
    // name.
    r.contactEmails["martina mathe"] = "m.mathe@orbek-institut.example";
  }
  void TearDown() override { core::initRegistries(); }
};

TEST_F(Contacts, KurvatoContact) {
  struct Case {
    std::string number;
    bool found;
  } cases[] = {{"MAT-24-001", true}, {"mat24", true}, {" MA", false}, {"MA", false}, {"", false},
               {"QSE-1", false},     {"XYZ-1", false}};
  // Matching ignores case ("mat24" is found) but needs the whole prefix at the very start, so "
  // MA" and "MA" miss; an unknown prefix such as "XYZ" gives empty fields.
  for (const auto& c : cases) {
    auto got = kurvatoContact(c.number);
    EXPECT_EQ(got.Found, c.found) << c.number;
    EXPECT_EQ(got.Name, c.found ? "Martina Mathe" : "") << c.number;
    EXPECT_EQ(got.Email, c.found ? "martina.mathe@orbek-institut.example" : "") << c.number;
  }
}

TEST_F(Contacts, NamedContact) {
  // "coaching" and "dolmetscher" come from the registries that initRegistries fills; an unknown
  // key falls back to core::defaultContact().
  EXPECT_EQ(namedContact("coaching").Name, "Clara Coach");
  EXPECT_EQ(namedContact("dolmetscher").Email, "daniel.dolmetsch@orbek-institut.example");
  EXPECT_EQ(namedContact("unbekannt").Name, core::defaultContact().Name);
  core::registries().serviceContacts["coaching"] = {"", "x@y.example"};
  // An entry with an empty name is replaced by the default contact as a whole, address included.
  EXPECT_EQ(namedContact("coaching").Email, core::defaultContact().Email);
}

TEST_F(Contacts, Addresses) {
  const std::string dflt = core::defaultContact().Email;
  struct Case {
    std::string name, contactEmail, resolved;
  } cases[] = {
      {"  Martina MATHE ", "m.mathe@orbek-institut.example", "m.mathe@orbek-institut.example"},
      {"Dr. Jörg Groß", "joerg.gross@orbek-institut.example", "joerg.gross@orbek-institut.example"},
      {"Prof. Dr. Anna-Lena Müller", "annalena.mueller@orbek-institut.example",
       "annalena.mueller@orbek-institut.example"},
      {"Ute Maria von Öhringen", "ute.oehringen@orbek-institut.example", "ute.oehringen@orbek-institut.example"},
      {"PD Dr. Élodie O'Brien", "élodie.obrien@orbek-institut.example", "élodie.obrien@orbek-institut.example"},
      {"Σοφία Παπαδοπούλου", "σοφία.παπαδοπούλου@orbek-institut.example",
       "σοφία.παπαδοπούλου@orbek-institut.example"},
      {"Արամ ՊԵՏՐՈՍՅԱՆ", "արամ.պետրոսյան@orbek-institut.example", "արամ.պետրոսյան@orbek-institut.example"},
      {"Sekretariat", "", dflt},
      {"Dr. Sekretariat", "", dflt},
      {"  ", "", ""},
      {"", "", ""},
  };
  // contactEmail takes the explicit registry entry if there is one, otherwise derives first.last
  // from the normalised name parts: "Dr. Jörg Groß" drops the title and transliterates ö and ß;
  // middle parts such as "Maria von" are left out; non-Latin letters are kept in lower case. A
  // single part gives "", which resolveContactEmail replaces with the default address, while a
  // blank name stays "" in both.
  for (const auto& c : cases) {
    EXPECT_EQ(contactEmail(c.name), c.contactEmail) << c.name;
    EXPECT_EQ(resolveContactEmail(c.name), c.resolved) << c.name;
  }
}

TEST(NameParts, NormalisedAndTitlesDropped) {
  // Tabs, newlines and runs of spaces split the parts; "Prof." and "Dr." are dropped as titles
  // after the dot is removed; the hyphen goes, "Äßler" becomes "aessler", and digits stay.
  EXPECT_EQ(normalizedNameParts("  Prof.\tDr.  Hans-Peter \n Äßler 2 "),
            (Paths{"hanspeter", "aessler", "2"}));
  // Parts that are only titles or punctuation leave an empty list.
  EXPECT_EQ(normalizedNameParts("Professor PD - ."), Paths{});
  // Ç is only lowered, not transliterated, while the hyphen and "!" are removed.
  EXPECT_EQ(normalizedEmailPart(" Ça-Va! "), "çava");
  for (const char* t : {"dr", "pd", "prof", "professor"}) EXPECT_TRUE(isNameTitle(t));
  // isNameTitle needs an exact lower-case title without a dot; "Dr", "dr." and the empty string
  // fail.
  for (const char* t : {"Dr", "dr.", "doktor", ""}) EXPECT_FALSE(isNameTitle(t));
}

TEST(Mailto, EscapingAndParts) {
  // Only letters, digits and ~ . _ - stay as they are; "+" becomes %2B and "/" becomes %2F, and ü
  // is encoded as its two UTF-8 bytes.
  EXPECT_EQ(mailtoQueryEscape("a b+c\nd&e=f#g%h~i.j_k-l/ü"), "a%20b%2Bc%0Ad%26e%3Df%23g%25h~i.j_k-l%2F%C3%BC");
  struct Case {
    std::string subject, body, want;
  } cases[] = {
      {"Rechnung 1", "Zeile 1\nZeile 2",
       "mailto:a@b.example?subject=Rechnung%201&body=Zeile%201%0AZeile%202"},
      {"Nur Betreff", "", "mailto:a@b.example?subject=Nur%20Betreff"},
      {"", "Nur Text", "mailto:a@b.example?body=Nur%20Text"},
      {"", "", "mailto:a@b.example"},
      {"A & B", "x=1&cc=evil@x.example", "mailto:a@b.example?subject=A%20%26%20B&body=x%3D1%26cc%3Devil%40x.example"},
  };
  // An empty subject or body leaves out its parameter, and "&" and "=" in the body are escaped, so
  // a body cannot add a field such as cc. A literal '+' never appears, so a space can't be read as
  // a plus sign.
  for (const auto& c : cases) {
    std::string url = invoiceMailtoURL("a@b.example", c.subject, c.body);
    EXPECT_EQ(url, c.want);
    EXPECT_EQ(url.find('+'), std::string::npos);
  }
  EXPECT_EQ(invoiceMailtoURL("", "S", ""), "mailto:?subject=S");
}

TEST(Paths, RevealTargetsAndNonEmpty) {
  // Blank and whitespace-only paths are dropped, but the kept paths are not trimmed.
  EXPECT_EQ(nonEmptyPaths({"/a/x.pdf", "", "  \t", " /b/y.xml "}), (Paths{"/a/x.pdf", " /b/y.xml "}));
  // One path per parent folder, the first seen, in input order; "/a/b" counts as its own folder,
  // apart from "/a".
  EXPECT_EQ(revealTargets({"/a/x.pdf", "/a/x.xml", "/b/z.pdf"}), (Paths{"/a/x.pdf", "/b/z.pdf"}));
  EXPECT_EQ(revealTargets({"/a/x.pdf", "/b/z.pdf", "/a/y.pdf", "/a/b/z.pdf"}),
            (Paths{"/a/x.pdf", "/b/z.pdf", "/a/b/z.pdf"}));
  EXPECT_EQ(revealTargets({}), Paths{});
}

}  // namespace
