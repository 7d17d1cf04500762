/*
 * Moves ODT packages between in-memory zip bytes and ordered lists of named entries with libzip,
 * so tests can build small templates and take filled packages apart again. Find looks an entry up
 * by name in such a list. ParagraphText flattens the text:p paragraphs of a content part to plain
 * lines with pugixml. XMLLint checks well-formedness by writing the text to a temporary file and
 * running the external xmllint on it.
 */
#include "odt_support.h"

#include <zip.h>

#include <cstdio>
#include <deque>

#include <pugixml.hpp>

#include "support/testutil.h"

namespace odttest {

std::vector<Entry> ReadZip(const std::string& bytes) {
  std::vector<Entry> entries;
  zip_error_t err;
  zip_error_init(&err);
  // The source reads the caller's bytes in place (freep is 0), so they must stay alive until
  // zip_close. On failure an empty list is returned, just as for an archive with no entries.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  if (!src) return entries;
  // ZIP_CHECKCONS rejects inconsistent archives. If opening fails, the source is still owned here
  // and is freed.
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!za) {
    zip_source_free(src);
    return entries;
  }
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(za, i, 0, &st);
    Entry e{st.name, st.comp_method, {}};
    // An entry that cannot be opened is still listed, with empty data, so the list keeps archive
    // order.
    if (zip_file_t* f = zip_fopen_index(za, i, 0)) {
      char buf[8192];
      zip_int64_t got;
      while ((got = zip_fread(f, buf, sizeof buf)) > 0) e.data.append(buf, got);
      zip_fclose(f);
    }
    entries.push_back(std::move(e));
  }
  zip_close(za);
  return entries;
}

const Entry* Find(const std::vector<Entry>& entries, const std::string& name) {
  for (const auto& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

std::string WriteZip(const std::vector<Entry>& entries) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  // The extra reference keeps the buffer source alive through zip_close, which writes the finished
  // archive into it; the final zip_source_free drops that reference.
  zip_source_keep(src);
  zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  for (const auto& e : entries) {
    // Names ending in '/' become folder entries with no data.
    if (!e.name.empty() && e.name.back() == '/') {
      zip_dir_add(za, e.name.c_str(), 0);
      continue;
    }
    // zip_source_buffer does not copy the data, so the entries must outlive zip_close, which is
    // when the archive is written.
    zip_source_t* s = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
    zip_int64_t idx = zip_file_add(za, e.name.c_str(), s, 0);
    // mimetype is stored uncompressed, as ODF readers expect; every other file is deflated.
    zip_set_file_compression(za, idx, e.name == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  zip_close(za);
  std::string out;
  zip_source_open(src);
  char buf[8192];
  zip_int64_t got;
  while ((got = zip_source_read(src, buf, sizeof buf)) > 0) out.append(buf, got);
  zip_source_close(src);
  zip_source_free(src);
  return out;
}

namespace {
void CollectText(const pugi::xml_node& node, std::string& out) {
  for (auto child : node.children()) {
    if (child.type() == pugi::node_pcdata) {
      out += child.value();
    } else if (child.type() == pugi::node_element) {
      std::string name = child.name();
      // A line break, a space run or a tab each count as one blank. Any other element, such as a
      // span, is walked into, so its text joins the paragraph.
      if (name == "text:line-break" || name == "text:s" || name == "text:tab") out += ' ';
      else CollectText(child, out);
    }
  }
}
}  // namespace

std::string ParagraphText(const std::string& contentXML) {
  pugi::xml_document doc;
  if (!doc.load_buffer(contentXML.data(), contentXML.size())) return {};
  std::string out;
  // Each text:p in document order adds its text and a newline. A document that does not parse
  // gives an empty string.
  for (auto p : doc.select_nodes("//text:p")) {
    CollectText(p.node(), out);
    out += '\n';
  }
  return out;
}

std::string XMLLint(const std::string& xml) {
  auto dir = testutil::TempDir("odt-lint");
  auto file = dir / "content.xml";
  testutil::WriteFile(file, xml);
  auto result = testutil::RunCommand("xmllint --noout '" + file.string() + "'");
  std::filesystem::remove_all(dir);
  // Exit code 0 gives an empty string. A failure with no output still gives a non-empty message,
  // so a comparison with "" fails.
  return result.exitCode == 0 ? std::string() : (result.output.empty() ? "xmllint failed" : result.output);
}

}  // namespace odttest
