/*
 * Runs the save steps every claim type shares and builds the small pieces the descriptions use.
 * WriteDocuments calls the optional Prepare, makes the QR text and its PNG, then hands both to
 * writePDFAndXML or writeODT and appends the description's extra files to the written paths. Each
 * failing step returns at once through stepError, so the message is that step's German heading
 * followed by the cause's own text. The other functions turn attachments into PDF items or ODT
 * records, add the closing sum rows and fill the e-mail fields.
 */
#include "claims/save.h"

#include "config/embedded.h"
#include "core/files.h"
#include "claims/common.h"
#include "invoice/einvoice.h"
#include "invoice/qrcode.h"
#include "mailer/texts.h"
#include "odt/template.h"

namespace claims {

namespace {
// Keeps the cause attached and puts its message on a second line, e.g. "PDF konnte nicht erstellt
// werden." plus a line break plus the renderer's message.
core::Error stepError(const std::string& text, const core::Error& cause) {
  return core::Error::WithCause(text + "\n" + cause.message(), cause);
}

// The PDF is rendered and written before the JSON and XML are built, so a failure in the XML steps
// returns with the PDF already on disk.
core::Result<std::vector<std::string>> writePDFAndXML(const ClaimDocument& doc, const std::string& qrPNG,
                                                      const std::string& path) {
  auto pdf = doc.RenderPDF(qrPNG);
  if (!pdf) return core::Fail(stepError("PDF konnte nicht erstellt werden.", pdf.error()));
  if (auto err = core::WriteFile(path, *pdf)) return core::Fail(stepError("PDF konnte nicht gespeichert werden.", *err));
  auto json = doc.FullJSON();
  if (!json) return core::Fail(stepError("XML-Daten konnten nicht erzeugt werden.", json.error()));
  auto xml = invoice::XMLFromJSON(*json);
  if (!xml) return core::Fail(stepError("XRechnung konnte nicht erzeugt werden.", xml.error()));
  // The XML path comes from the PDF path through XMLPathBeside, and the returned list holds the
  // PDF path first.
  std::string xmlPath = XMLPathBeside(path);
  if (auto err = core::WriteFile(xmlPath, *xml))
    return core::Fail(stepError("XRechnung konnte nicht gespeichert werden.", *err));
  return std::vector<std::string>{path, xmlPath};
}

core::Result<std::vector<std::string>> writeODT(const ClaimDocument& doc, const std::string& qrPNG,
                                                const std::string& path) {
  // For TemplateKind "honorar" this reads templates/honorar-vorlage.xml and
  // templates/honorar-vorlage.odt from the built-in file system, parsing the first before opening
  // the second.
  const std::string base = "templates/" + doc.TemplateKind + "-vorlage";
  odt::Template tmpl = odt::NewTemplate();
  if (auto err = tmpl.ParseFS(config::BuiltinFS(), base + ".xml"))
    return core::Fail(stepError("Die Vorlage konnte nicht geladen werden.", *err));
  if (auto err = tmpl.OpenFS(config::BuiltinFS(), base + ".odt"))
    return core::Fail(stepError("Die Vorlage konnte nicht geöffnet werden.", *err));
  auto bytes = tmpl.Execute(doc.TemplateRecord(), {qrPNG});
  if (!bytes)
    return core::Fail(stepError("Die " + doc.DocumentName + " konnte nicht erstellt werden.", bytes.error()));
  if (auto err = core::WriteFile(path, *bytes))
    return core::Fail(stepError("Die " + doc.DocumentName + " konnte nicht gespeichert werden.", *err));
  // Close is reached only after the file was written; every earlier failure returns before it.
  if (auto err = tmpl.Close())
    return core::Fail(stepError("Die temporären Dateien konnten nicht gelöscht werden.", *err));
  return std::vector<std::string>{path};
}
}  // namespace

void AppendSumRows(std::vector<pdf::CostRow>& rows, bool vat, const core::Numeric& sum, const core::Numeric& tax,
                   const core::Numeric& total) {
  if (vat) {
    rows.push_back({"Summe (netto):", sum.String(), true});
    // The doubled percent prints a literal percent sign, so a rate of 7 reads "zzgl. 7% MwSt.".
    rows.push_back({core::Sprintf("zzgl. %d%% MwSt.", kVATPercent), tax.String(), false});
    rows.push_back({"Summe (brutto):", total.String(), true});
  } else {
    rows.push_back({"Summe:", sum.String(), true});
  }
}

std::vector<pdf::AttachmentItem> AttachmentItems(const std::vector<Attachment>& attachments) {
  std::vector<pdf::AttachmentItem> items;
  for (const auto& a : attachments) items.push_back({a.Description});
  return items;
}

std::vector<odt::Record> AttachmentRecords(const std::vector<Attachment>& attachments) {
  std::vector<odt::Record> records;
  for (const auto& a : attachments) {
    odt::Record r;
    r.Set("Description", a.Description);
    records.push_back(std::move(r));
  }
  return records;
}

void SetMail(ClaimDocument& d, const std::string& contactName, const std::string& kind,
             const std::string& reference, const std::string& senderName, const std::string& remarks) {
  d.ContactName = contactName;
  d.MailSubject = mailer::invoiceMailSubject(kind, reference);
  d.MailBody = mailer::invoiceEmailBody("meine " + kind, senderName, remarks);
}

core::Result<std::vector<std::string>> WriteDocuments(const ClaimDocument& doc, const std::string& path,
                                                       bool pdfAndXML) {
  // Prepare may be unset; when set it changes the shared copy that the later steps read, so it
  // runs before the QR text is made.
  if (doc.Prepare) doc.Prepare();
  auto text = doc.QRCodeText();
  if (!text) return core::Fail(stepError("QR-Code konnte nicht erzeugt werden.", text.error()));
  auto png = invoice::QRCodePNG(*text);
  if (!png) return core::Fail(stepError("QR-Code konnte nicht erzeugt werden.", png.error()));
  auto files = pdfAndXML ? writePDFAndXML(doc, *png, path) : writeODT(doc, *png, path);
  // On failure the step's error goes back unchanged and no extra files are added.
  if (!files) return files;
  files->insert(files->end(), doc.ExtraFiles.begin(), doc.ExtraFiles.end());
  return files;
}

}  // namespace claims
