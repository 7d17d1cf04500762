#pragma once
// Fills an embedded OpenDocument text template: the content template is rendered over a record
// and packed, with the claim's QR image, into a copy of the template document.
//
// Order of use: NewTemplate -> ParseFS -> OpenFS -> Execute -> write the bytes -> Close.
#include <concepts>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/embedded.h"
#include "core/error.h"
#include "odt/record.h"

namespace odt {

class Template {
 public:
  Template();
  ~Template();
  Template(Template&&) noexcept;
  Template& operator=(Template&&) noexcept;
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // Parses the content template at path ("templates/honorar-vorlage.xml").
  core::Status ParseFS(const config::EmbeddedFS& fs, const std::string& path);
  // Copies the template document at path ("templates/honorar-vorlage.odt") into the private folder.
  core::Status OpenFS(const config::EmbeddedFS& fs, const std::string& path);
  // Renders the content over data and returns the new package; images replace the pictures under
  // "Pictures/" in order (the QR code).
  core::Result<std::string> Execute(Record data, const std::vector<std::string>& images);
  // Any claim record that can present itself as a Record (a free function TemplateRecord found by ADL).
  template <class T>
    requires requires(const T& t) {
      { TemplateRecord(t) } -> std::convertible_to<Record>;
    }
  core::Result<std::string> Execute(T record, const std::vector<std::string>& images) {
    return Execute(Record(TemplateRecord(record)), images);
  }
  // Deletes the temporary files and the private folder.
  core::Status Close();

  // The package rebuild used by Execute: the working copy at odtPath with content as its
  // "content.xml" and the images in place of its pictures.
  core::Result<std::string> insertContent(const std::string& odtPath, const std::string& content,
                                          const std::vector<std::string>& images);

  // The private temporary folder (empty until the first file is written).
  const std::filesystem::path& TempDir() const { return dir_; }
  const std::vector<std::string>& TempFiles() const { return tempFiles; }

 private:
  core::Status ensureDir();
  // Writes the minified content as "content.xml" into the private folder; returns its path.
  core::Result<std::string> writeContentFile(const std::string& content);
  void remember(const std::string& file);

  struct Parsed;
  std::unique_ptr<Parsed> tmpl;
  std::string odtName;
  std::vector<std::string> tempFiles;
  std::filesystem::path dir_;
};

Template NewTemplate();

// Removes blanks between tags that only format the text (line breaks and indentation) and comments.
// Never fails: on malformed XML it prints one line to standard output and returns the text unchanged.
std::string minifyXML(const std::string& text);

}  // namespace odt
