/*
 * Turns an embedded content template and an embedded ODT document into a new ODT package held in
 * memory. ParseFS compiles the mustache text with XML escaping, and OpenFS copies the document
 * into a private mkdtemp folder. Execute renders a Record; insertContent then writes the minified
 * result as content.xml in that folder, reads it back and rebuilds the package with PackageWriter.
 * The package gets mimetype first, then content.xml, then the other entries in their order, with
 * the images replacing pictures. Close deletes the tracked files and the folder, and the
 * destructor removes whatever is left.
 */
#include "odt/template.h"

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <iostream>
#include <sstream>
#include <string_view>

#include <pugixml.hpp>

#include "core/files.h"
#include "core/utf8.h"

namespace odt {

namespace {

using kainjow::mustache::mustache;

// The cause in German for the common failures (disk full, no permission), as for saved files.
core::Error ErrnoError(const std::string& what, int err) { return core::Error(what + ": " + core::WriteFailureReason(err)); }

core::Error ZipError(zip_t* za) { return core::Error(zip_strerror(za)); }

// "a/b/c.odt" gives "c.odt"; a path without a slash is returned whole.
std::string Filename(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every printed value becomes XML character data: markup characters as entity references, control
// characters XML cannot hold dropped, broken UTF-8 as U+FFFD, so no value can break the document.
std::string EscapeXML(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 16);
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '&': out += "&amp;"; ++i; continue;
      case '<': out += "&lt;"; ++i; continue;
      case '>': out += "&gt;"; ++i; continue;
      case '"': out += "&quot;"; ++i; continue;
      case '\'': out += "&apos;"; ++i; continue;
      default: break;
    }
    // Control bytes other than tab, line feed and carriage return vanish without replacement: "a",
    // a byte 0x01, then "b" gives "ab".
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      ++i;
      continue;
    }
    // XML cannot hold U+FFFE and U+FFFF either; like broken bytes, each of their bytes becomes U+FFFD.
    core::Rune r = core::DecodeRune(s, i);
    // An invalid sequence advances one byte at a time, so a truncated three-byte sequence can
    // yield up to three replacement characters.
    if (!r.valid || r.cp == 0xFFFE || r.cp == 0xFFFF) {
      core::AppendRune(out, core::kReplacementChar);
      ++i;
      continue;
    }
    out.append(s, i, r.len);
    i += r.len;
  }
  return out;
}

// An ODT package is a small set of entries; each is read whole.
core::Result<std::string> ReadEntry(zip_t* za, zip_uint64_t index) {
  // The size from the header only presizes the buffer. Reading goes on until zip_fread returns 0
  // or an error, so a wrong recorded size does not cut the entry short.
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, index, 0, &st) != 0) return core::Fail(ZipError(za));
  zip_file_t* f = zip_fopen_index(za, index, 0);
  if (!f) return core::Fail(ZipError(za));
  std::string data;
  if (st.valid & ZIP_STAT_SIZE) data.reserve(st.size);
  char buf[16384];
  zip_int64_t n;
  while ((n = zip_fread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<std::size_t>(n));
  core::Status readErr;
  // The error text is taken before zip_fclose frees the handle that holds it.
  if (n < 0) readErr = core::Error(zip_file_strerror(f));
  zip_fclose(f);
  if (readErr) return core::Fail(*readErr);
  return data;
}

// A new entry's header holds its name and compression only: no time stamp (the earliest date a
// zip header can hold) and no file attributes beyond marking a folder as one.
bool BareHeader(zip_t* za, zip_int64_t index, bool folder = false) {
  constexpr zip_uint32_t kDosFolder = 0x10;
  auto i = static_cast<zip_uint64_t>(index);
  // Both calls must succeed. On false, the caller reports the archive's last error.
  return zip_file_set_mtime(za, i, 0, 0) == 0 &&
         zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_DOS, folder ? kDosFolder : 0) == 0;
}

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The content file is read back from disk: its header is built from the file.
core::Result<FilePtr> OpenForReading(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return core::Fail(core::Error::Wrap("failed to open tmp xml file: %w", ErrnoError("open " + path, errno)));
  return FilePtr(f, std::fclose);
}

// The new package, built in memory and handed out as bytes when finished.
class PackageWriter {
 public:
  PackageWriter() = default;
  PackageWriter(const PackageWriter&) = delete;
  PackageWriter& operator=(const PackageWriter&) = delete;
  // Discards an archive that was never finished. The kept source holds its own reference and needs
  // its own free.
  ~PackageWriter() {
    if (za_) zip_discard(za_);
    if (src_) zip_source_free(src_);
  }

  // The buffer source starts empty, and zip_source_keep adds a reference. This lets src_ outlive
  // zip_close so that Finish can read the written bytes back from it.
  core::Status Start() {
    zip_error_t zerr;
    zip_error_init(&zerr);
    src_ = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (src_) {
      zip_source_keep(src_);
      za_ = zip_open_from_source(src_, ZIP_TRUNCATE, &zerr);
    }
    if (!za_) {
      core::Error e(zip_error_strerror(&zerr));
      zip_error_fini(&zerr);
      return core::Error::Wrap("failed to create zip archive: %w", e);
    }
    return std::nullopt;
  }

  zip_t* Archive() const { return za_; }

  // The archive reads the data only when it is finished, so the writer keeps it until then.
  core::Result<zip_int64_t> AddBytes(const std::string& name, std::string bytes, zip_int32_t method,
                                     bool bare = true) {
    // A deque keeps element addresses stable across push_back, so sources made for earlier entries
    // still point at live bytes as more are added.
    buffers_.push_back(std::move(bytes));
    auto source = Source(buffers_.back());
    if (!source) return core::Fail(source.error());
    return Add(name, *source, method, bare);
  }

  // A source over data that must outlive Finish.
  core::Result<zip_source_t*> Source(std::string_view data) {
    // The buffer source is made with freep 0, so data is neither copied nor freed. The caller's
    // bytes, such as an image in the images vector, must stay alive until Finish.
    zip_source_t* s = zip_source_buffer(za_, data.data(), data.size(), 0);
    if (!s) return core::Fail(ZipError(za_));
    return s;
  }

  // Adds an entry reading from source, which the archive owns from then on.
  core::Result<zip_int64_t> Add(const std::string& name, zip_source_t* source, zip_int32_t method, bool bare = true) {
    // If adding fails, the archive has not taken the source, so it is freed here. After a
    // successful add, later failures leave the entry in an archive that the destructor discards.
    zip_int64_t idx = zip_file_add(za_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      zip_source_free(source);
      return core::Fail(ZipError(za_));
    }
    if (zip_set_file_compression(za_, static_cast<zip_uint64_t>(idx), method, 0) != 0) return core::Fail(ZipError(za_));
    if (bare && !BareHeader(za_, idx)) return core::Fail(ZipError(za_));
    return idx;
  }

  core::Status AddFolder(const std::string& name) {
    zip_int64_t idx = zip_dir_add(za_, name.c_str(), ZIP_FL_ENC_UTF_8);
    // A failure in the header step reports the archive's error even though the folder entry may
    // already exist.
    if (idx < 0 || !BareHeader(za_, idx, true)) return ZipError(za_);
    return std::nullopt;
  }

  core::Result<std::string> Finish() {
    // zip_close writes the whole archive into src_ and frees za_. Clearing za_ keeps the
    // destructor from discarding a freed archive; if zip_close fails, za_ stays set and is
    // discarded later.
    if (zip_close(za_) != 0) return core::Fail(core::Error::Wrap("failed to finish archive: %w", ZipError(za_)));
    za_ = nullptr;
    // The kept source is opened again so that the finished bytes can be read from its start.
    if (zip_source_open(src_) != 0) return core::Fail(finishError());
    std::string result;
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_source_read(src_, buf, sizeof buf)) > 0) result.append(buf, static_cast<std::size_t>(n));
    zip_source_close(src_);
    if (n < 0) return core::Fail(finishError());
    return result;
  }

 private:
  core::Error finishError() const {
    return core::Error::Wrap("failed to finish archive: %w", core::Error(zip_error_strerror(zip_source_error(src_))));
  }

  zip_source_t* src_ = nullptr;
  zip_t* za_ = nullptr;
  // Owns the bytes of every entry added through AddBytes until the archive is finished.
  std::deque<std::string> buffers_;
};

struct ZipDiscard {
  // Closes a read-only archive without writing anything back.
  void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipReader = std::unique_ptr<zip_t, ZipDiscard>;

// The working copy of the template document.
core::Result<ZipReader> OpenTemplatePackage(const std::string& odtPath) {
  int code = 0;
  // An empty path, as in a Template whose OpenFS never succeeded, skips zip_open and reports that
  // no document was opened.
  zip_t* za = odtPath.empty() ? nullptr : zip_open(odtPath.c_str(), ZIP_RDONLY, &code);
  if (za) return ZipReader(za);
  std::string why = "no template document opened";
  if (!odtPath.empty()) {
    zip_error_t e;
    // Turns the libzip code from zip_open into readable text.
    zip_error_init_with_code(&e, code);
    why = "open " + odtPath + ": " + zip_error_strerror(&e);
    zip_error_fini(&e);
  }
  return core::Fail(core::Error::Wrap("failed to open odt file for reading: %w", core::Error(why)));
}

// "mimetype" first, stored, so readers find the media type at a fixed offset.
core::Status CopyMimetype(zip_t* in, PackageWriter& out) {
  // With flags 0 the name must match exactly. A template without "mimetype" fails the whole
  // rebuild.
  zip_int64_t index = zip_name_locate(in, "mimetype", 0);
  if (index < 0) return core::Error::Wrap("failed to open file in archive: %w", core::Error("mimetype: no such entry"));
  auto mime = ReadEntry(in, static_cast<zip_uint64_t>(index));
  if (!mime) return core::Error::Wrap("failed to open file in archive: %w", mime.error());
  auto added = out.AddBytes("mimetype", std::move(*mime), ZIP_CM_STORE);
  if (!added) return core::Error::Wrap("failed to create file in archive: %w", added.error());
  return std::nullopt;
}

// The new content; unlike the other entries its header comes from the temporary file,
// with its time of writing and its mode.
core::Status AddContentXML(std::FILE* xmlFile, const std::string& xmlPath, PackageWriter& out) {
  struct stat st;
  if (::fstat(fileno(xmlFile), &st) != 0)
    return core::Error::Wrap("failed to initialize xml header: %w", ErrnoError("stat " + xmlPath, errno));
  // The buffer is sized from fstat on the already open file; a read that returns fewer bytes fails
  // instead of adding a truncated entry.
  std::string xml(static_cast<std::size_t>(st.st_size), '\0');
  // An empty file skips fread, which would otherwise get a zero-length buffer.
  std::size_t got = xml.empty() ? 0 : std::fread(xml.data(), 1, xml.size(), xmlFile);
  if (got != xml.size() || std::ferror(xmlFile))
    return core::Error::Wrap("failed to copy xml to archive: %w", core::Error("read " + xmlPath + ": short read"));
  auto added = out.AddBytes("content.xml", std::move(xml), ZIP_CM_DEFLATE, false);
  if (!added) return core::Error::Wrap("failed to create zip header: %w", added.error());
  const auto index = static_cast<zip_uint64_t>(*added);
  // The low 16 bits of the Unix mode go into the upper half of the external attributes, so mode
  // 0100644 becomes 0x81A40000.
  if (zip_file_set_mtime(out.Archive(), index, st.st_mtime, 0) != 0 ||
      zip_file_set_external_attributes(out.Archive(), index, 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(st.st_mode & 0xFFFF) << 16) != 0)
    return core::Error::Wrap("failed to create zip header: %w", ZipError(out.Archive()));
  return std::nullopt;
}

// Every other entry in its order; pictures take the images while they last.
core::Status CopyOtherEntries(zip_t* in, const std::vector<std::string>& images, PackageWriter& out) {
  // nextImage counts the images already used. With one image and two entries under "Pictures/",
  // the first in archive order gets the image and the second is copied from the template.
  std::size_t nextImage = 0;
  const zip_int64_t count = zip_get_num_entries(in, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* rawName = zip_get_name(in, static_cast<zip_uint64_t>(i), 0);
    if (!rawName) return core::Error::Wrap("failed to open file in archive: %w", ZipError(in));
    const std::string name(rawName);
    // Both were already written at their fixed places before this loop.
    if (name == "mimetype" || name == "content.xml") continue;
    // A name ending in a slash is a folder entry and carries no data.
    if (!name.empty() && name.back() == '/') {
      if (auto err = out.AddFolder(name)) return core::Error::Wrap("failed to create file in archive: %w", *err);
      continue;
    }
    if (name.starts_with("Pictures/") && nextImage < images.size()) {
      auto source = out.Source(images[nextImage++]);
      if (!source) return core::Error::Wrap("failed to copy image to archive: %w", source.error());
      auto added = out.Add(name, *source, ZIP_CM_DEFLATE);
      if (!added) return core::Error::Wrap("failed to create image file in archive: %w", added.error());
      continue;
    }
    auto entry = ReadEntry(in, static_cast<zip_uint64_t>(i));
    if (!entry) return core::Error::Wrap("failed to open file in archive: %w", entry.error());
    auto added = out.AddBytes(name, std::move(*entry), ZIP_CM_DEFLATE);
    if (!added) return core::Error::Wrap("failed to create file in archive: %w", added.error());
  }
  return std::nullopt;
}

}  // namespace

struct Template::Parsed {
  // Every printed value then passes through EscapeXML instead of the engine's default escaping.
  explicit Parsed(const std::string& text) : engine(text) { engine.set_custom_escape(EscapeXML); }
  mustache engine;
};

Template::Template() = default;
// A template that was never closed (a failed save) must not leave personal data in /tmp.
Template::~Template() {
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

// std::exchange empties the source's file list and folder path, so its destructor does not delete
// a folder now owned here.
Template::Template(Template&& other) noexcept
    : tmpl(std::move(other.tmpl)),
      odtName(std::move(other.odtName)),
      tempFiles(std::exchange(other.tempFiles, {})),
      dir_(std::exchange(other.dir_, {})) {}

Template& Template::operator=(Template&& other) noexcept {
  if (this != &other) {
    // The old state moves into a local Template, whose destructor removes this object's previous
    // folder before the other's is taken over.
    Template old(std::move(*this));
    tmpl = std::move(other.tmpl);
    odtName = std::move(other.odtName);
    tempFiles = std::exchange(other.tempFiles, {});
    dir_ = std::exchange(other.dir_, {});
  }
  return *this;
}

Template NewTemplate() { return Template(); }

// Returns at once once the folder exists, so every later write in this Template lands in the same
// folder.
core::Status Template::ensureDir() {
  if (!dir_.empty()) return std::nullopt;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return core::Error("temporary folder: " + ec.message());
  // mkdtemp replaces the six X characters in place, so pattern then holds the created folder's
  // path.
  std::string pattern = (base / "orbek-odt-XXXXXX").string();
  // mkdtemp creates the folder with owner-only permissions.
  if (!mkdtemp(pattern.data())) return ErrnoError("mkdtemp " + pattern, errno);
  dir_ = pattern;
  return std::nullopt;
}

// The linear check keeps each path once, so repeated Execute calls list "content.xml" a single
// time.
void Template::remember(const std::string& file) {
  for (const auto& f : tempFiles)
    if (f == file) return;
  tempFiles.push_back(file);
}

// tmpl is replaced only after the engine accepts the text, so a failed parse keeps any template
// parsed earlier.
core::Status Template::ParseFS(const config::EmbeddedFS& fs, const std::string& path) {
  const std::string name = Filename(path);
  auto text = fs.Read(path);
  if (!text) return core::Error::Wrap("failed to parse embedded template: %w", core::Error("open " + path + ": file does not exist"));
  auto parsed = std::make_unique<Parsed>(std::string(*text));
  if (!parsed->engine.is_valid())
    return core::Error::Wrap("failed to parse embedded template: %w", core::Error("template: " + name + ": " + parsed->engine.error_message()));
  tmpl = std::move(parsed);
  return std::nullopt;
}

core::Status Template::OpenFS(const config::EmbeddedFS& fs, const std::string& path) {
  auto bytes = fs.Read(path);
  if (!bytes) return core::Error::Wrap("failed to open embedded odt file: %w", core::Error("open " + path + ": file does not exist"));
  const std::string name = Filename(path);
  if (auto err = ensureDir()) return core::Error::Wrap("failed to write temporary odt file: %w", *err);
  const std::string target = (dir_ / name).string();
  // The copy is recorded before it is written, so Close also removes a partly written file.
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return core::Error::Wrap("failed to write temporary odt file: %w", ErrnoError("open " + target, errno));
  remember(target);
  if (auto err = core::WriteAll(fd, *bytes, target)) {
    ::close(fd);
    return core::Error::Wrap("failed to write temporary odt file: %w", *err);
  }
  if (::close(fd) != 0) return core::Error::Wrap("failed to write temporary odt file: %w", ErrnoError("close " + target, errno));
  // odtName is set only after a complete write and close, so Execute never uses a failed copy.
  odtName = name;
  return std::nullopt;
}

core::Result<std::string> Template::Execute(Record data, const std::vector<std::string>& images) {
  if (!tmpl) return core::Fail("template not parsed");
  // Render errors are kept in the engine's state rather than thrown, so validity is checked again
  // after render.
  const kainjow::mustache::data view = data.ToData();
  std::string text = tmpl->engine.render(view);
  if (!tmpl->engine.is_valid()) {
    return core::Fail(core::Error::Wrap("failed to execute template: %w", core::Error(tmpl->engine.error_message())));
  }
  // Without a successful OpenFS the path is empty. writeContentFile still creates the folder and
  // "content.xml" first, and OpenTemplatePackage then fails.
  const std::string odtPath = odtName.empty() ? std::string() : (dir_ / odtName).string();
  auto package = insertContent(odtPath, text, images);
  if (!package) return core::Fail(core::Error::Wrap("failed to insert content into odt file: %w", package.error()));
  return package;
}

// The minified content goes through a temporary file of our own folder.
core::Result<std::string> Template::writeContentFile(const std::string& content) {
  // O_TRUNC makes each call overwrite the same "content.xml" in the folder.
  if (auto err = ensureDir()) return core::Fail(core::Error::Wrap("failed to open new xml file: %w", *err));
  const std::string xmlPath = (dir_ / "content.xml").string();
  int fd = ::open(xmlPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return core::Fail(core::Error::Wrap("failed to open new xml file: %w", ErrnoError("open " + xmlPath, errno)));
  remember(xmlPath);
  if (auto err = core::WriteAll(fd, minifyXML(content), xmlPath)) {
    ::close(fd);
    return core::Fail(core::Error::Wrap("failed to write xml to new file: %w", *err));
  }
  if (::close(fd) != 0)
    return core::Fail(core::Error::Wrap("failed to write xml to new file: %w", ErrnoError("close " + xmlPath, errno)));
  return xmlPath;
}

core::Result<std::string> Template::insertContent(const std::string& odtPath, const std::string& content,
                                                  const std::vector<std::string>& images) {
  // The order of steps fixes the entry order: mimetype first, then content.xml, then the rest. On
  // every early return the file, the input archive and the writer are closed or discarded by their
  // owners.
  auto xmlPath = writeContentFile(content);
  if (!xmlPath) return core::Fail(xmlPath.error());
  auto xmlFile = OpenForReading(*xmlPath);
  if (!xmlFile) return core::Fail(xmlFile.error());
  PackageWriter out;
  if (auto err = out.Start()) return core::Fail(*err);
  auto in = OpenTemplatePackage(odtPath);
  if (!in) return core::Fail(in.error());

  if (auto err = CopyMimetype(in->get(), out)) return core::Fail(*err);
  if (auto err = AddContentXML(xmlFile->get(), *xmlPath, out)) return core::Fail(*err);
  if (auto err = CopyOtherEntries(in->get(), images, out)) return core::Fail(*err);
  return out.Finish();
}

// Files are removed front to back, and the first failure stops the loop with the rest still listed
// for a later Close or the destructor. A file already gone counts as a failure, because remove
// then returns false with no error code.
core::Status Template::Close() {
  while (!tempFiles.empty()) {
    std::error_code ec;
    if (!std::filesystem::remove(tempFiles.front(), ec)) {
      if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
      return core::Error::Wrap("failed to remove temporary file: %w", core::Error("remove " + tempFiles.front() + ": " + ec.message()));
    }
    tempFiles.erase(tempFiles.begin());
  }
  if (!dir_.empty()) {
    // rmdir fails on a folder that still holds anything, which leaves dir_ set for the
    // destructor's remove_all.
    if (::rmdir(dir_.c_str()) != 0)
      return core::Error::Wrap("failed to remove temporary file: %w", ErrnoError("remove " + dir_.string(), errno));
    dir_.clear();
  }
  // Cleared so that a later Execute does not point at the deleted copy.
  odtName.clear();
  return std::nullopt;
}

std::string minifyXML(const std::string& text) {
  pugi::xml_document doc;
  // Keeps the declaration, doctype, processing instructions and blank-only text nodes, which
  // default parsing would drop, and leaves comments out while parsing.
  const unsigned options = (pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_pi |
                            pugi::parse_ws_pcdata) & ~pugi::parse_comments;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!parsed) {
    std::cout << "minify xml: " << parsed.description() << " at offset " << parsed.offset << std::endl;
    return text;
  }
  // Blanks that hold a line break are indentation of the template, not text; a single blank
  // between two spans is text and stays.
  std::vector<pugi::xml_node> drop;
  struct Walker : pugi::xml_tree_walker {
    std::vector<pugi::xml_node>* drop;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_pcdata) {
        std::string_view v = node.value();
        // A single " " stays, while "\n  " or a lone tab is dropped because it holds a break or a
        // tab.
        if (v.find_first_not_of(" \t\r\n") == std::string_view::npos && v.find_first_of("\r\n\t") != std::string_view::npos)
          drop->push_back(node);
      }
      return true;
    }
  } walker;
  walker.drop = &drop;
  doc.traverse(walker);
  // Nodes are removed after the walk, so the tree does not change while it is being traversed.
  for (auto& node : drop) node.parent().remove_child(node);

  std::ostringstream out;
  // format_raw writes no indentation or line breaks. format_no_declaration stops pugixml from
  // adding a declaration of its own, while one parsed from the text stays as a node.
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

}  // namespace odt
