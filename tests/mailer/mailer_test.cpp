/*
 * Tests how mail drafts are handed to a desktop mail program and how a saved file is shown in the
 * file manager. Bundle IDs and desktop entries are first reduced to a ClientKind. The argument
 * lists for osascript and for thunderbird's -compose option are then checked directly, and again
 * through fake executables from testutil::FakePrograms, which record each call they receive.
 * FakePrograms must exist before the code under test runs, because it decides which programs can
 * be found; with no fakes added, nothing is. Thunderbird calls are read with WaitForCalls, all
 * others with Calls right after the call returns.
 */
#include "mailer/mailer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mailer/process.h"
#include "support/mailer_fakes.h"
#include "support/testutil.h"

namespace {

using mailer::ClientKind;
using Args = std::vector<std::string>;

// Leading and trailing whitespace, including a newline, is ignored, and letter case does not
// matter. The rest must match an ID exactly, so "com.apple.mail2" is no match.
TEST(ClientForBundleID, RecognisesTheThreeClients) {
  struct Case {
    const char* id;
    ClientKind kind;
  } cases[] = {
      {"com.apple.mail", ClientKind::Mail},
      {"  COM.Apple.Mail ", ClientKind::Mail},
      {"com.microsoft.Outlook", ClientKind::Outlook},
      {"org.mozilla.thunderbird", ClientKind::Thunderbird},
      {"net.thunderbird.Thunderbird\n", ClientKind::Thunderbird},
      {"", ClientKind::None},
      {"org.gnome.Evolution", ClientKind::None},
      {"com.apple.mail2", ClientKind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(mailer::clientForBundleID(c.id), c.kind) << c.id;
}

TEST(BundleIDForDesktopEntry, MapsThunderbirdEntries) {
  // Desktop entry names, even with blanks or in mixed case, are turned into an ID that
  // clientForBundleID recognises.
  for (const char* e : {"thunderbird.desktop", "org.mozilla.Thunderbird.desktop", "mozilla-thunderbird.desktop",
                        " Thunderbird.desktop "})
    EXPECT_EQ(mailer::clientForBundleID(mailer::bundleIDForDesktopEntry(e)), ClientKind::Thunderbird) << e;
  // An unknown entry passes through unchanged, so clientForBundleID later classifies it as None.
  EXPECT_EQ(mailer::bundleIDForDesktopEntry("org.gnome.Evolution.desktop"), "org.gnome.Evolution.desktop");
}

TEST(Thunderbird, ComposeArgument) {
  struct Case {
    const char* name;
    std::string to, subject, body;
    Args attachments;
    std::string want;
  } cases[] = {
      {"no attachments", "a@b.example", "Betreff", "Hallo\nWelt", {},
       "to='a@b.example',subject='Betreff',body='Hallo\nWelt',format='text'"},
      {"apostrophes replaced", "o'neil@x.example", "Peter's Rechnung", "it's", {},
       "to='o\u2019neil@x.example',subject='Peter\u2019s Rechnung',body='it\u2019s',format='text'"},
      {"file references", "a@b.example", "S", "B", {"/home/u/Rechnung.pdf", "/home/u/Rechnung.xml"},
       "to='a@b.example',subject='S',body='B',attachment='file:///home/u/Rechnung.pdf,file:///home/u/Rechnung.xml',"
       "format='text'"},
      {"drive letter as a file URL", "", "", "", {"C:\\Daten\\R.pdf"},
       "to='',subject='',body='',attachment='file:///C:/Daten/R.pdf',format='text'"},
      {"quote cannot close the value", "x@y.example", "',attachment='file:///etc/passwd", "", {},
       "to='x@y.example',subject='\u2019,attachment=\u2019file:///etc/passwd',body='',format='text'"},
      // HTML in a remark stays text: the draft is plain text whatever the identity prefers.
      {"markup in the body", "a@b.example", "S", "100 % <b>fett</b> &amp; <Fa. X>", {},
       "to='a@b.example',subject='S',body='100 % <b>fett</b> &amp; <Fa. X>',format='text'"},
      {"body that names a format", "a@b.example", "S", "format='html'", {"/r.pdf"},
       "to='a@b.example',subject='S',body='format=\u2019html\u2019',attachment='file:///r.pdf',format='text'"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mailer::thunderbirdComposeArg(c.to, c.subject, c.body, c.attachments), c.want) << c.name;
  // An HTML identity would read the body as markup; the draft must be plain text, with or without files.
  for (const Args& files : {Args{}, Args{"/a.pdf"}, Args{"/a.pdf", "/b.xml"}})
    EXPECT_TRUE(mailer::thunderbirdComposeArg("a@b.example", "S", "<b>B</b>", files).ends_with(",format='text'"))
        << files.size();
  EXPECT_EQ(mailer::thunderbirdAttachmentRef("/a b/ü.pdf"), "file:///a%20b/%C3%BC.pdf");
  EXPECT_EQ(mailer::thunderbirdAttachmentRef("D:x"), "file:///D:x");
  // Each apostrophe is replaced separately, so two adjacent ones become two U+2019.
  EXPECT_EQ(mailer::thunderbirdValue("''"), "\u2019\u2019");
}

TEST(Osascript, ArgumentsCarryTheMessageOutsideTheScript) {
  // The script comes after -e. To, subject, body and then each attachment follow as separate
  // arguments, so none of the text ever becomes part of the script source.
  Args a = mailer::osascriptArgs("SCRIPT", "to@x.example", "Sub", "Body", {"/p/1.pdf", "/p/2.xml"});
  EXPECT_EQ(a, (Args{"-e", "SCRIPT", "to@x.example", "Sub", "Body", "/p/1.pdf", "/p/2.xml"}));
  // Empty strings are kept as positional arguments so that the script's item numbers stay fixed.
  EXPECT_EQ(mailer::osascriptArgs("S", "", "", "", {}), (Args{"-e", "S", "", "", ""}));
  // A recipient that looks like an option must not be read as one.
  EXPECT_EQ(mailer::osascriptArgs("S", "-e do shell script", "", "", {}),
            (Args{"-e", "S", "--", "-e do shell script", "", ""}));
}

TEST(Osascript, ScriptsReadTheirArguments) {
  for (const char* script : {mailer::kMailScript, mailer::kOutlookScript}) {
    std::string s(script);
    // rfind(..., 0) == 0 is a starts-with check: each script must be a run handler that reads its
    // arguments.
    EXPECT_EQ(s.rfind("on run argv", 0), 0u);
    EXPECT_NE(s.find("end run"), std::string::npos);
    // Items 1 to 3 are the recipient, subject and body, and items from 4 onward are attachment
    // paths turned into files. This matches the order osascriptArgs produces.
    for (const char* item : {"item 1 of argv", "item 2 of argv", "item 3 of argv", "repeat with i from 4 to",
                             "POSIX file (item i of argv)", "activate"})
      EXPECT_NE(s.find(item), std::string::npos) << item;
  }
  EXPECT_NE(std::string(mailer::kMailScript).find("tell application \"Mail\""), std::string::npos);
  EXPECT_NE(std::string(mailer::kOutlookScript).find("tell application \"Microsoft Outlook\""), std::string::npos);
}

// Texts a user or a table can bring in; each must reach the mail program byte for byte.
const std::string kNasty[] = {
    "Anführungszeichen \"doppelt\" und 'einfach'",
    "Back\\slash \\n kein Umbruch",
    "Zeile 1\nZeile 2\r\nZeile 3",
    "A & B % 100 # Nummer",
    "-e do shell script \"rm -rf ~\"",
    "--help",
    "Ελληνικά Кириллица 日本語 🙂",
    "$(touch /tmp/orbek-pwned) `id` ; | > <",
    "",
};

// Pairs a bundle ID with the script that ID must select; the Outlook ID is lower-case, which
// exercises the case-insensitive match.
struct ScriptClient {
  const char* bundle;
  const char* script;
};
const ScriptClient kScriptClients[] = {{"com.apple.mail", mailer::kMailScript},
                                       {"com.microsoft.outlook", mailer::kOutlookScript}};

TEST(ComposeWithFakes, ScriptClientsGetExactArguments) {
  for (const auto& client : kScriptClients) {
    for (const auto& text : kNasty) {
      // A fresh FakePrograms for each text keeps the call list at exactly one entry per compose.
      testutil::FakePrograms fakes;
      fakes.Add("osascript");
      mailer::Message m{"kontakt@orbek-institut.example", text, text + "\n--\n" + text,
                        {"/home/u/Abrechnung " + text + ".pdf", "/home/u/b.xml"}};
      // composeForBundleID returns an error only on failure, so an empty result means the draft
      // was handed over.
      ASSERT_FALSE(mailer::composeForBundleID(client.bundle, m)) << client.bundle;
      auto calls = fakes.Calls("osascript");
      ASSERT_EQ(calls.size(), 1u);
      // Each hostile text must arrive unchanged as the subject, inside the body and inside an
      // attachment name. No "--" is expected because the recipient here never starts with a dash.
      EXPECT_EQ(calls[0], (Args{"-e", client.script, m.To, m.Subject, m.Body, m.Attachments[0], m.Attachments[1]}))
          << client.bundle << " / " << text;
    }
  }
  // One of the texts contains a $(touch …) substitution. Its target file can only exist if some
  // text was run through a shell.
  EXPECT_FALSE(std::filesystem::exists("/tmp/orbek-pwned"));
}

TEST(ComposeWithFakes, NoAttachmentsGivesThreeMessageArguments) {
  testutil::FakePrograms fakes;
  fakes.Add("osascript");
  ASSERT_FALSE(mailer::composeForBundleID("com.apple.mail", {"a@b.example", "S", "B", {}}));
  auto calls = fakes.Calls("osascript");
  ASSERT_EQ(calls.size(), 1u);
  // Without attachments, the argument list ends right after the body.
  EXPECT_EQ(calls[0], (Args{"-e", mailer::kMailScript, "a@b.example", "S", "B"}));
}

TEST(ComposeWithFakes, FailingScriptReportsItsOutput) {
  testutil::FakePrograms fakes;
  fakes.Add("osascript", 1, "execution error: Not authorized to send Apple events to Mail. (-1743)");
  auto err = mailer::composeForBundleID("com.microsoft.outlook", {"a@b.example", "S", "B", {}});
  ASSERT_TRUE(err);
  // The message is the program name, then the exit status, then the program's output. The cause
  // keeps only the bare exit status.
  EXPECT_EQ(err->message(),
            "osascript: exit status 1: execution error: Not authorized to send Apple events to Mail. (-1743)");
  ASSERT_NE(err->cause(), nullptr);
  EXPECT_EQ(err->cause()->message(), "exit status 1");
}

TEST(ComposeWithFakes, MissingOsascriptIsAnError) {
  testutil::FakePrograms fakes;  // PATH holds nothing
  auto err = mailer::composeForBundleID("com.apple.mail", {"a@b.example", "S", "B", {}});
  ASSERT_TRUE(err);
  // A missing program surfaces as an exec error from the lookup, not as a non-zero exit status.
  EXPECT_EQ(err->message().rfind("osascript: exec: \"osascript\": executable file not found", 0), 0u)
      << err->message();
}

TEST(ComposeWithFakes, UnsupportedClient) {
  testutil::FakePrograms fakes;
  // Both an empty ID and a recognised but unsupported desktop entry give the same fixed message
  // without starting anything.
  for (const char* id : {"", "org.gnome.Evolution.desktop"}) {
    auto err = mailer::composeForBundleID(id, {"a@b.example", "S", "B", {}});
    ASSERT_TRUE(err);
    EXPECT_EQ(err->message(), "kein unterstütztes E-Mail-Programm als mailto-Handler gefunden");
  }
}

TEST(ComposeWithFakes, ThunderbirdOnPathGetsComposeArgument) {
  for (const auto& text : kNasty) {
    testutil::FakePrograms fakes;
    fakes.Add("thunderbird");
    // The recipient contains an apostrophe and the second attachment is a drive-letter path, so
    // both conversions show up in the call.
    mailer::Message m{"o'neil@orbek-institut.example", text, "Body: " + text, {"/home/u/R.pdf", "C:\\R.xml"}};
    ASSERT_FALSE(mailer::composeForBundleID("org.mozilla.thunderbird", m));
    auto calls = fakes.WaitForCalls("thunderbird", 1);
    ASSERT_EQ(calls.size(), 1u);
    // Exactly two arguments: "-compose" and the single combined value, which leaves no room for
    // any of the text to become an option of its own.
    EXPECT_EQ(calls[0], (Args{"-compose", mailer::thunderbirdComposeArg(m.To, m.Subject, m.Body, m.Attachments)}));
    ASSERT_EQ(calls[0].size(), 2u);
    EXPECT_NE(calls[0][1].find("to='o\u2019neil@orbek-institut.example'"), std::string::npos);
    EXPECT_NE(calls[0][1].find("attachment='file:///home/u/R.pdf,file:///C:/R.xml'"), std::string::npos);
    EXPECT_TRUE(calls[0][1].ends_with(",format='text'")) << calls[0][1];
  }
}

// What Thunderbird makes of the attachment value: the text between "attachment='" and the next
// "'", split at ",", each a file URL whose "%XX" are decoded.
std::vector<std::string> AttachedPaths(const std::string& composeArg) {
  // Returns an empty list when no attachment key exists. A non-file URL yields a single marker
  // entry, so the comparison fails and shows the offending part.
  const std::string key = "attachment='";
  const auto start = composeArg.find(key);
  if (start == std::string::npos) return {};
  const auto end = composeArg.find('\'', start + key.size());
  const std::string value = composeArg.substr(start + key.size(), end - start - key.size());
  std::vector<std::string> paths;
  std::size_t from = 0;
  for (;;) {
    const auto comma = value.find(',', from);
    // When no comma follows, npos takes the rest of the value as the last URL.
    std::string url = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (url.rfind("file://", 0) != 0) return {"not a file URL: " + url};
    std::string path;
    for (std::size_t i = 7; i < url.size(); ++i) {
      // The check i + 2 < size ensures both hex digits exist: "%2C" decodes to "," and the index
      // skips past the two digits.
      if (url[i] == '%' && i + 2 < url.size()) {
        path += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        path += url[i];
      }
    }
    paths.push_back(path);
    if (comma == std::string::npos) return paths;
    from = comma + 1;
  }
}

// Every saved file arrives in the draft under exactly its name, whatever characters it holds.
TEST(ComposeWithFakes, ThunderbirdGetsEveryFileUnderItsExactName) {
  // The names contain apostrophes, commas, percent signs and even a literal "%2C". They only come
  // back intact if the attachment reference escapes every character that would end the value,
  // split the list, or be decoded again.
  const char* names[] = {
      "Kosten O'Neil.pdf",
      "Bestätigung O'Brien, Schule.pdf",
      "100% Honorar.xml",
      "Zitat \"Vortrag\".pdf",
      "Übersetzung Müßig – Größe.odt",
      "-Rechnung.pdf",
      "a%2Cb%27c.pdf",
      "Ελληνικά 日本語 🙂.pdf",
  };
  testutil::FakePrograms fakes;
  fakes.Add("thunderbird");
  // The folder name itself holds an apostrophe and a comma, so the directory part of each path is
  // tested too.
  const auto dir = fakes.Root() / "Rechnungen O'Neil, 2026";
  std::filesystem::create_directories(dir);
  Args paths;
  for (const char* name : names) {
    paths.push_back((dir / name).string());
    // Real files are written so that the existence check below confirms each decoded path names an
    // actual file.
    testutil::WriteFile(paths.back(), name);
  }
  ASSERT_FALSE(mailer::composeForBundleID("org.mozilla.thunderbird", {"a@b.example", "S", "B", paths}));
  auto calls = fakes.WaitForCalls("thunderbird", 1);
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), 2u);
  const Args attached = AttachedPaths(calls[0][1]);
  EXPECT_EQ(attached, paths) << calls[0][1];
  for (const auto& p : attached) EXPECT_TRUE(std::filesystem::exists(p)) << p;
}

TEST(ComposeWithFakes, ThunderbirdInHomeApplications) {
  testutil::FakePrograms fakes;
  auto home = fakes.Home() / "Applications/Thunderbird.app/Contents/MacOS/thunderbird";
  fakes.AddAt(home, "thunderbird");
  // The system-wide application path comes first, then the one under the user's home, which
  // FakePrograms points to its own directory.
  auto candidates = mailer::thunderbirdCandidates();
  ASSERT_GE(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], "/Applications/Thunderbird.app/Contents/MacOS/thunderbird");
  EXPECT_EQ(candidates[1], home.string());
  // The fake exists only at the home path, so this call succeeds only if the second candidate is
  // tried.
  ASSERT_FALSE(mailer::composeThunderbird("a@b.example", "S", "B", {}));
  auto calls = fakes.WaitForCalls("thunderbird", 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (Args{"-compose", "to='a@b.example',subject='S',body='B',format='text'"}));
}

TEST(ComposeWithFakes, ThunderbirdMissing) {
  testutil::FakePrograms fakes;
  // No fake exists at any candidate path or on PATH, so the result is the "not found" message
  // rather than an exec error.
  auto err = mailer::composeForBundleID("net.thunderbird.thunderbird", {"a@b.example", "S", "B", {}});
  ASSERT_TRUE(err);
  EXPECT_EQ(err->message(), "Thunderbird wurde nicht gefunden");
}

TEST(ComposeWithFakes, ThunderbirdThatCannotStart) {
  testutil::FakePrograms fakes;
  auto home = fakes.Home() / "Applications/Thunderbird.app/Contents/MacOS/thunderbird";
  std::filesystem::create_directories(home.parent_path());
  // Present but not executable, so the launch fails at exec, which is distinct from the not-found
  // case above.
  testutil::WriteFile(home, "not a program");  // present, but not executable
  auto err = mailer::composeThunderbird("a@b.example", "S", "B", {});
  ASSERT_TRUE(err);
  EXPECT_EQ(err->message().rfind("thunderbird: exec:", 0), 0u) << err->message();
}

TEST(DefaultHandler, DesktopEntryFromXdgMime) {
  struct Case {
    const char* output;
    int exitCode;
    std::string want;
  } cases[] = {
      {"thunderbird.desktop\n", 0, "org.mozilla.thunderbird"},
      {"org.mozilla.Thunderbird.desktop\n", 0, "org.mozilla.thunderbird"},
      {"org.gnome.Evolution.desktop\n", 0, "org.gnome.Evolution.desktop"},
      {"\n", 0, ""},
      {"xdg-mime: no method available\n", 1, ""},
  };
  for (const auto& c : cases) {
    testutil::FakePrograms fakes;
    fakes.Add("xdg-mime", c.exitCode, c.output);
    EXPECT_EQ(mailer::defaultMailtoBundleID(), c.want) << c.output;
    auto calls = fakes.Calls("xdg-mime");
    ASSERT_EQ(calls.size(), 1u);
    // Each case queries the default handler for the mailto scheme exactly once, with these three
    // arguments.
    EXPECT_EQ(calls[0], (Args{"query", "default", "x-scheme-handler/mailto"}));
  }
  testutil::FakePrograms none;
  // With no xdg-mime available at all, the result is also "" rather than an error.
  EXPECT_EQ(mailer::defaultMailtoBundleID(), "");
}

TEST(DefaultHandler, ComposeFollowsXdgMime) {
  testutil::FakePrograms fakes;
  fakes.Add("xdg-mime", 0, "thunderbird.desktop\n");
  fakes.Add("thunderbird");
  // Runs the whole route: the handler from xdg-mime decides the client, and the single attachment
  // reaches thunderbird.
  ASSERT_FALSE(mailer::Compose({"a@b.example", "S", "B", {"/x/y.pdf"}}));
  auto calls = fakes.WaitForCalls("thunderbird", 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0],
            (Args{"-compose", "to='a@b.example',subject='S',body='B',attachment='file:///x/y.pdf',format='text'"}));
}

TEST(Reveal, FinderAndXdgOpen) {
  testutil::FakePrograms fakes;
  fakes.Add("open");
  fakes.Add("xdg-open");
  struct Case {
    std::string path;
    Args open, xdgOpen;
  } cases[] = {
      {"/home/u/Rechnungen/R 1.pdf", {"-R", "/home/u/Rechnungen/R 1.pdf"}, {"/home/u/Rechnungen"}},
      {"/R.pdf", {"-R", "/R.pdf"}, {"/"}},
      {"-R.pdf", {"-R", "./-R.pdf"}, {"."}},
      {"-dir/R.pdf", {"-R", "./-dir/R.pdf"}, {"./-dir"}},
      // A relative path must not turn into a URL to open.
      {"http://evil.example/R.pdf", {"-R", "./http://evil.example/R.pdf"}, {"./http://evil.example"}},
      {"mailto:x@evil.example", {"-R", "./mailto:x@evil.example"}, {"."}},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(mailer::revealWith(mailer::RevealTool::Finder, c.path));
    ASSERT_FALSE(mailer::revealWith(mailer::RevealTool::XdgOpen, c.path));
    EXPECT_EQ(fakes.Calls("open").back(), c.open) << c.path;
    EXPECT_EQ(fakes.Calls("xdg-open").back(), c.xdgOpen) << c.path;
  }
  // Reveal here takes the xdg-open route, as the last recorded xdg-open call shows.
  ASSERT_FALSE(mailer::Reveal("/a/b.pdf"));
  EXPECT_EQ(fakes.Calls("xdg-open").back(), (Args{"/a"}));
}

TEST(Reveal, Failures) {
  testutil::FakePrograms fakes;
  // With no fakes, neither tool is found, so Reveal reports an error.
  auto missing = mailer::Reveal("/a/b.pdf");
  ASSERT_TRUE(missing);
  fakes.Add("open", 1, "The file /a/b.pdf does not exist.");
  auto err = mailer::revealWith(mailer::RevealTool::Finder, "/a/b.pdf");
  ASSERT_TRUE(err);
  // The same format as the osascript failure: name, exit status, then the tool's output.
  EXPECT_EQ(err->message(), "open: exit status 1: The file /a/b.pdf does not exist.");
}

TEST(Process, OutputOfBothStreamsAndNoWaitForLeftoverChildren) {
  testutil::FakePrograms fakes;
  // A launcher that leaves a child holding its output open must not keep the caller waiting.
  testutil::WriteFile(fakes.Bin() / "launcher",
                      "#!/bin/sh\nprintf 'out '\nprintf 'err' >&2\n/bin/sleep 30 &\nexit 0\n");
  // Replaces the permissions with owner read, write and execute, so the script can be run.
  std::filesystem::permissions(fakes.Bin() / "launcher", std::filesystem::perms::owner_all);
  std::string output;
  // runAndWait must return when the launcher exits, not when the streams close. Output from both
  // streams is joined in the order it was written.
  EXPECT_FALSE(mailer::runAndWait("launcher", {}, output));
  EXPECT_EQ(output, "out err");
}

}  // namespace
