#pragma once
// A claim's whole road, on top of any claim-form fixture: the stored profile and the main screen
// to start from, the e-mail to a fake Thunderbird, and the checks of the save panel, the files
// and the PDF that every claim type makes alike.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mailer/mailer.h"
#include "screens/claims/claim_fixture.h"
#include "screens/claims/registry.h"
#include "screens/user/main_screen.h"
#include "screens/user/preferences.h"
#include "support/mailer_fakes.h"
#include "support/pdf_tools.h"
#include "support/testutil.h"
#include "support/xrechnung_check.h"

namespace claimtest {

template <class Form>
class EndToEnd : public Form {
 protected:
  using Args = std::vector<std::string>;

  // output: the folder below ORBEK_TEST_OUTPUT that keeps the documents made ("claims/speaker").
  explicit EndToEnd(std::string output) : output_(std::move(output)) {}

  // The profile stored, then the main screen shown from the store.
  void SetUp() override {
    Form::SetUp();
    screens::setUserPreferences(this->user());
    screens::registerClaimScreens();
    screens::ShowMainScreen(&this->window, screens::GetUserPreferences());
    shelltest::settle();
  }

  // Create and the delivery choice with Thunderbird as the default mail program; the e-mail
  // offer names contact and is accepted. Returns Thunderbird's calls.
  std::vector<Args> createAndMail(const char* choice, const char* contact) {
    testutil::FakePrograms fakes;
    fakes.Add("xdg-mime", 0, "thunderbird.desktop\n");
    fakes.Add("thunderbird");
    this->create(choice);
    if (::testing::Test::HasFatalFailure()) return {};
    const QString offer = this->dialogText("emailOfferDialog");
    EXPECT_TRUE(offer.contains(QString::fromUtf8(contact))) << offer.toStdString();
    EXPECT_TRUE(this->answer("emailOfferDialog", "yesButton"));
    return fakes.WaitForCalls("thunderbird", 1);
  }

  // The save panel was asked once: its title, the proposed name and the one file type.
  void expectSavePanel(const std::string& title, const std::string& proposedName, const std::string& extension) {
    ASSERT_EQ(this->panelRequests.size(), 1u);
    const screens::PanelRequest& r = this->panelRequests[0];
    EXPECT_EQ(r.title, title);
    EXPECT_EQ(r.proposedName, proposedName);
    EXPECT_EQ(r.filterName, "Dokument");
    EXPECT_EQ(r.extensions, Args{extension});
  }

  // Every file is on disk with the permissions of every saved file (0644); false when one is
  // missing.
  static bool written(std::initializer_list<std::filesystem::path> files) {
    bool all = true;
    for (const auto& f : files) {
      if (!std::filesystem::exists(f)) {
        ADD_FAILURE() << f << " was not written";
        all = false;
        continue;
      }
      EXPECT_EQ(std::filesystem::status(f).permissions() & std::filesystem::perms::all, std::filesystem::perms(0644))
          << f;
    }
    return all;
  }

  // Thunderbird's "attachment=" part for these files, in this order (file URLs, percent-encoded).
  static std::string attachmentArg(std::initializer_list<std::filesystem::path> files) {
    std::string joined;
    for (const auto& f : files) joined += (joined.empty() ? "" : ",") + mailer::thunderbirdAttachmentRef(f.string());
    return "attachment='" + joined + "'";
  }

  // What send() made: the document, the XML beside a PDF, and Thunderbird's one call.
  struct Sent {
    std::filesystem::path document, xml;
    Args call;
  };
  // Create with the PDF or ODT choice, the save panel answering dir/name.pdf (or .odt) and the
  // e-mail offer, which names contact, accepted. Checks the panel's one question (title, name
  // proposed, file type), the files on disk and that Thunderbird was called once; keeps the files
  // for a look. Nothing when a file or the call is missing.
  std::optional<Sent> send(bool pdf, const std::string& name, const std::string& panelTitle, const char* contact) {
    const std::string ending = pdf ? "pdf" : "odt";
    Sent sent;
    sent.document = this->dir / (name + "." + ending);
    this->panelPath = sent.document.string();
    std::vector<Args> calls = createAndMail(pdf ? "deliveryChoicePdf" : "deliveryChoiceOdt", contact);
    expectSavePanel(panelTitle, name + "." + ending, ending);
    if (pdf) sent.xml = this->dir / (name + ".xml");
    if (!(pdf ? written({sent.document, sent.xml}) : written({sent.document}))) return std::nullopt;
    testutil::KeepOutput(output_, sent.document);
    if (pdf) testutil::KeepOutput(output_, sent.xml);
    if (calls.size() != 1) {
      ADD_FAILURE() << "Thunderbird was called " << calls.size() << " times";
      return std::nullopt;
    }
    sent.call = calls[0];
    return sent;
  }

  // Create with the save panel answering path and a save that fails there: an information dialog
  // titled "Fehler" whose message starts with start (grabbed as grab when given) is answered,
  // and no e-mail is offered. Returns the message.
  QString expectSaveFails(const std::filesystem::path& path, bool pdf, const QString& start,
                          const char* grab = nullptr) {
    this->panelPath = path.string();
    this->create(pdf ? "deliveryChoicePdf" : "deliveryChoiceOdt");
    const QString message = this->dialogText("claimErrorDialog");
    EXPECT_TRUE(message.startsWith(start)) << message.toStdString();
    auto* box = qobject_cast<QMessageBox*>(this->topLevel("claimErrorDialog"));
    if (box) {
      EXPECT_EQ(box->windowTitle(), "Fehler");
      EXPECT_EQ(box->icon(), QMessageBox::Information);
      if (grab) widgetstest::saveGrab(box, grab);
    }
    EXPECT_TRUE(this->answer("claimErrorDialog", "okButton"));
    EXPECT_EQ(this->topLevel("emailOfferDialog"), nullptr);
    return message;
  }

  // The PDF's text holds every piece and its QR code, at the foot of the last page, reads qr.
  // Returns the text for further checks.
  static std::string expectPDF(const std::filesystem::path& pdf, const std::vector<std::string>& pieces,
                               const std::string& qr) {
    std::string text = pdftest::PDFText(pdf);
    testutil::ExpectContains(text, pieces);
    EXPECT_EQ(pdftest::DecodeQR(pdf, pdftest::PDFPages(pdf)), qr);
    return text;
  }

 private:
  std::string output_;
};

}  // namespace claimtest
