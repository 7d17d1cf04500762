#pragma once
// Helpers of the ODT tests: reading packages back with libzip, the text of a content part.
#include <string>
#include <vector>

#include "odt/record.h"
#include "odt_records.h"

namespace odttest {

struct Entry {
  std::string name;
  int method = -1;  // ZIP_CM_STORE, ZIP_CM_DEFLATE, ...
  std::string data;
};
// Every entry of a zip archive in memory, in archive order; empty when it is no archive.
std::vector<Entry> ReadZip(const std::string& bytes);
const Entry* Find(const std::vector<Entry>& entries, const std::string& name);
// A zip archive of the entries (folder entries end in "/"), in their order.
std::string WriteZip(const std::vector<Entry>& entries);

// The document's paragraphs as text, one per line (line breaks as blanks, spans joined).
std::string ParagraphText(const std::string& contentXML);

// Runs xmllint --noout over the text; empty when well-formed, otherwise its report.
std::string XMLLint(const std::string& xml);

}  // namespace odttest
