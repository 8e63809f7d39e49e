/*
 * Drives the export and import commands through their JSON arguments and compares the JSON
 * answers, the files on disk and the command trace. One fixture covers the commands that move text
 * to and from a path; the other saves a vault full of recognisable secrets, unlocks it and
 * searches what the export gives back. Import results are read by exporting again without
 * redaction, so those checks depend on the export and on an unlocked vault. Trace checks count
 * lines, so whatever earlier commands left there has to be taken first.
 */
#include "commands/export_import/export_import_commands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "commands/export_import/export_import_files.hpp"
#include "commands/vault/password_rules.hpp"
#include "store/vault_store.hpp"
#include "fault_injection.hpp"
#include "json/json_reader.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using testing::json_text;
using testing::read_file;
using testing::write_file;

class ExportFileTest : public testing::VaultCommandTest {
 protected:
  // The contents are passed as ready JSON, quotes included, so that a test can choose the escapes
  // itself; the path is plain and is quoted here.
  std::string write(const fs::path& path, std::string_view contents_json) {
    return answer("write_export_file",
                  "{\"path\":" + json_text(path.string()) + ",\"contents\":" + std::string(contents_json) + "}");
  }
  std::string read(const fs::path& path) {
    return answer("read_import_file", "{\"path\":" + json_text(path.string()) + "}");
  }
};

TEST_F(ExportFileTest, WritesExactlyTheTextOwnerOnlyAndReplacesAnOldFile) {
  const fs::path file = root.path() / "export.json";
  // The old file is much longer than the new text, so writing over it without cutting it off would
  // leave a tail of x that the comparison shows.
  write_file(file, std::string(5000, 'x'));
  EXPECT_EQ(write(file, "\"{\\n  \\\"entries\\\": []\\n}\\u00e9\""), "{\"ok\":null}");
  EXPECT_EQ(read_file(file), "{\n  \"entries\": []\n}\xC3\xA9");

  const fs::path fresh = root.path() / "fresh.csv";
  EXPECT_EQ(write(fresh, "\"\""), "{\"ok\":null}");
  EXPECT_EQ(fs::file_size(fresh), 0u);
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// An export replaces the target whole, through a temporary file renamed over it: the result is the owner's only,
// whatever the old file's mode was (an unredacted export must not stay world-readable), and nothing else is left.
TEST_F(ExportFileTest, ExportOverAnExisting0644FileLeavesA0600FileWithTheNewContents) {
  // A folder of its own lets the listing below be compared exactly: a temporary file left beside
  // the export would appear as a second name.
  const fs::path folder = root.path() / "exports";
  fs::create_directory(folder);
  const fs::path file = folder / "vault-export.json";
  write_file(file, std::string(5000, 'o'));
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(write(file, "\"new contents\""), "{\"ok\":null}");
  EXPECT_EQ(read_file(file), "new contents");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"vault-export.json"});
}

TEST_F(ExportFileTest, ExportToTheVaultFileOrItsFolderIsRefused) {
  // The vault has to exist first, so that there is a real file whose bytes could be damaged. The
  // refusal covers subfolders such as attachments too, and the lock and unlock after it show that
  // the vault still opens with its password.
  create_vault("correct horse");
  const std::string vault_before = read_file(vault_path());
  const std::string refused = "{\"err\":\"Serialization error: Cannot export into the vault's own folder\"}";
  EXPECT_EQ(write(vault_path(), "\"{}\""), refused);
  EXPECT_EQ(write(data_dir() / "attachments" / "x.json", "\"{}\""), refused);
  EXPECT_EQ(read_file(vault_path()), vault_before);
  EXPECT_EQ(answer("lock"), testing::answers::kNull);
  EXPECT_EQ(answer("unlock", password_request("correct horse")), testing::answers::kOk);
  // Beside the data folder is not in it.
  EXPECT_EQ(write(root.path() / "com.quorix.app.json", "\"{}\""), "{\"ok\":null}");
}

TEST_F(ExportFileTest, FileErrorsCarryTheSystemText) {
  // A missing parent folder is an error and is not created on the way, which the next check
  // confirms.
  EXPECT_EQ(write(root.path() / "no-such-folder" / "export.json", "\"x\""),
            "{\"err\":\"Serialization error: No such file or directory (os error 2)\"}");
  EXPECT_FALSE(fs::exists(root.path() / "no-such-folder"));
  EXPECT_EQ(write(root.path(), "\"x\""), "{\"err\":\"Serialization error: Is a directory (os error 21)\"}");
  // The contents are valid here, so the message has to name path as the argument that failed.
  EXPECT_EQ(answer("write_export_file", "{\"contents\":\"x\",\"path\":1}"),
            "{\"err\":\"invalid args `path` for command `write_export_file`: invalid type: integer `1`, expected "
            "a string\"}");
}

TEST_F(ExportFileTest, ReadsTextUnchanged) {
  const fs::path file = root.path() / "import.txt";
  // The byte order mark, the CR before the LF and the tab have to survive: the answer holds them
  // as they are in the file, changed only by JSON escaping.
  write_file(file, "\xEF\xBB\xBF{\"entries\":[]}\r\nline \"two\"\t\\");
  EXPECT_EQ(read(file), "{\"ok\":\"\xEF\xBB\xBF{\\\"entries\\\":[]}\\r\\nline \\\"two\\\"\\t\\\\\"}");
  write_file(file, "");
  EXPECT_EQ(read(file), "{\"ok\":\"\"}");
}

TEST_F(ExportFileTest, ReadRefusesWhatIsNotARegularUtf8FileOfAtMost64MiB) {
  const fs::path bad = root.path() / "latin1.txt";
  // E9 opens a three-byte sequence in UTF-8, and with nothing after it the text is invalid.
  write_file(bad, "caf\xE9");
  const fs::path big = root.path() / "big.json";
  write_file(big, "");
  fs::resize_file(big, kImportFileMaxBytes + 1);  // sparse: costs no disk
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a command
  // that did so would hang this test instead of failing it.
  const fs::path fifo = root.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  const struct {
    fs::path path;
    const char* error;
  } cases[] = {
      {bad, "stream did not contain valid UTF-8"},
      {big, "file too large to import"},
      {fifo, "not a regular file"},
      {root.path(), "Is a directory (os error 21)"},
      {root.path() / "missing.json", "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.path), "{\"err\":\"Serialization error: " + std::string(c.error) + "\"}") << c.path;
  }
}

// A vault holding a secret of every kind, so that the export can be searched for each of them.
class VaultExportTest : public testing::VaultCommandTest {
 protected:
  static constexpr const char* kMaster = "correct horse";
  const Uuid folder_id = Uuid::generate_v4();
  const UtcTime long_ago = UtcTime::parse("2020-01-02T03:04:05Z").value();

  // Entries get a fresh id but share the old timestamps and a hidden custom field, whose value
  // must outlive redaction. The password is optional because redaction and import both deal with
  // entries that have none.
  Entry entry(std::string title, std::optional<std::string> password) const {
    Entry e;
    e.id = Uuid::generate_v4();
    e.title = std::move(title);
    e.password = std::move(password);
    e.tags = {"tag"};
    e.custom_fields = {CustomField{"pin", "custom-value", true}};
    e.created_at = e.updated_at = long_ago;
    return e;
  }

  // Builds the vault in memory and saves it straight through the store, because it holds history
  // and trash in shapes chosen for these tests. It is then unlocked by command, as a user would.
  // Entry passwords sit in four kinds of place: live entries, a history snapshot as an object, one
  // as an array, and a trashed entry. Taking the trace at the end discards the unlock, so that a
  // test sees its own commands.
  void SetUp() override {
    Vault vault;
    vault.folders.push_back(Folder{folder_id, std::nullopt, "Work", std::nullopt, long_ago, long_ago, 0});
    Entry mail = entry("Mail", "entry-secret-A");
    mail.folder_id = folder_id;
    mail.position = 3;
    vault.entries = {mail, entry("Bank", "entry-secret-B")};
    // The same entry with another password, so a search can tell a leak from history from a leak
    // of the live entry.
    Entry earlier = mail;
    earlier.password = "old-secret-A";
    vault.history.push_back(EntryHistory{Uuid::generate_v4(), mail.id, entry_to_value(earlier), long_ago});
    // A snapshot kept in the array form: the password is its fifth value.
    vault.history.push_back(EntryHistory{Uuid::generate_v4(), mail.id,
                                         json::Array{mail.id.to_string(), nullptr, "Mail", nullptr, "array-secret"},
                                         long_ago});
    vault.trash.push_back(TrashItem{Uuid::generate_v4(), TrashItemType::Entry,
                                    entry_to_value(entry("Gone", "trashed-secret")), long_ago});
    // A trashed card lies beside the trashed entry to show that redaction goes by the kind of item
    // and not by its being in the trash.
    Card card;
    card.id = Uuid::generate_v4();
    card.name = "Visa";
    card.number = "4111111111111111";
    card.cvv = "987";
    card.created_at = card.updated_at = long_ago;
    vault.trash.push_back(TrashItem{Uuid::generate_v4(), TrashItemType::Card, card_to_value(card), long_ago});
    vault.totp_entries.push_back(TotpEntry{Uuid::generate_v4(), "Mail", "JBSWY3DPEHPK3PXP", std::nullopt, false,
                                           long_ago, long_ago});
    vault.settings.view_password_hash = "$argon2id$v=19$m=19456,t=2,p=1$c2FsdHNhbHRzYWx0$stored-hash";
    vault.settings.attachment_salt = std::vector<std::uint8_t>(16, 7);
    // Copied before anything runs, this is what the export tests encode to get the expected
    // document.
    saved = vault;
    fs::create_directories(data_dir());
    ASSERT_TRUE(store::save_vault(vault_path(), vault, password_bytes(kMaster), 0));
    ASSERT_EQ(answer("unlock", password_request(kMaster)), "{\"ok\":{\"ok\":true}}");
    trace.take();
  }

  Vault saved;  // as it is in the file

  // The export document the command answers, as text, or the error answer.
  std::string exported(const std::string& args = "{}") {
    // A successful answer is a JSON string holding the whole document, so it is parsed once to
    // undo the quoting. An error is returned still quoted, which is why the tests expect texts
    // such as "Vault is locked" with the quotes in them.
    const Answer a = run("export_vault", args);
    if (!a.ok) return a.json;
    auto text = json::parse(a.json);
    EXPECT_TRUE(text && text->if_string()) << a.json;
    return text && text->if_string() ? *text->if_string() : std::string();
  }

  // Asks for the unredacted export so that imported passwords can be checked. Call it only while
  // the vault is unlocked: an error answer holds no document to read entries from.
  json::Array exported_entries() {
    auto document = json::parse(exported("{\"request\":{\"redact_passwords\":false}}"));
    EXPECT_TRUE(document.has_value());
    return *document->find("entries")->if_array();
  }
};

TEST_F(VaultExportTest, RedactionIsOnUnlessTurnedOffInSoManyWords) {
  // The request may be an object or an array of its fields by position. Absent, null and true all
  // mean redacted; only an explicit false turns it off, so a forgotten option cannot expose
  // passwords.
  const struct {
    const char* args;
    bool redacted;
  } cases[] = {
      {"{}", true},
      {"{\"request\":null}", true},
      {"{\"request\":{}}", true},
      {"{\"request\":{\"redact_passwords\":null}}", true},
      {"{\"request\":{\"redact_passwords\":true}}", true},
      {"{\"request\":[null]}", true},
      {"{\"request\":{\"redact_passwords\":false}}", false},
      {"{\"request\":[false]}", false},
  };
  const char* entry_passwords[] = {"entry-secret-A", "entry-secret-B", "old-secret-A", "array-secret",
                                   "trashed-secret"};
  // Redaction is about entry passwords only: every other secret is exported as stored.
  const char* kept[] = {"4111111111111111", "\"cvv\": \"987\"", "JBSWY3DPEHPK3PXP", "stored-hash",
                        "\"attachment_salt\": [", "custom-value"};
  for (const auto& c : cases) {
    const std::string text = exported(c.args);
    for (const char* secret : entry_passwords) {
      // Comparing absence with the flag tests both directions: a password must be gone when
      // redacted and must be present when not, so an export that lost the data altogether would
      // fail too.
      EXPECT_EQ(text.find(secret) == std::string::npos, c.redacted) << c.args << " " << secret;
    }
    for (const char* secret : kept) EXPECT_NE(text.find(secret), std::string::npos) << c.args << " " << secret;
    EXPECT_TRUE(text.starts_with("{\n  \"entries\": [\n    {\n      \"id\": ")) << text.substr(0, 40);
  }
  // One line per case, eight in all. The export below comes after this check so that it does not
  // add a ninth.
  EXPECT_EQ(trace.take(), std::vector<std::string>(std::size(cases), "cmd=export_vault export vault"));
  EXPECT_NE(exported().find("\"password\": null,"), std::string::npos);
}

// The export is the vault's own indented text, byte for byte, with only the entry passwords blanked (to null).
TEST_F(VaultExportTest, ExportIsTheIndentedVaultWithOnlyEntryPasswordsBlanked) {
  EXPECT_EQ(exported("{\"request\":{\"redact_passwords\":false}}"), encode_vault_pretty(saved));

  // Blanks by hand the five passwords the fixture planted: both live entries, the two snapshots,
  // by key or at index 4, and the trashed entry. The card in trash[1] stays as it is, so a
  // redaction that reached further would make the texts differ.
  Vault blanked = saved;
  for (Entry& entry : blanked.entries) entry.password.reset();
  (*blanked.history[0].snapshot.if_object())["password"] = nullptr;
  (*blanked.history[1].snapshot.if_array())[4] = nullptr;
  (*blanked.trash[0].data.if_object())["password"] = nullptr;
  EXPECT_EQ(exported(), encode_vault_pretty(blanked));
}

TEST_F(VaultExportTest, ExportNeedsAnOpenVaultAndARecordOrNothing) {
  const std::string before = testing::read_file(vault_path());
  exported();
  EXPECT_EQ(testing::read_file(vault_path()), before) << "nothing is saved";
  // The request has the wrong type, so it is refused while the arguments are read, although the
  // vault is open.
  EXPECT_EQ(exported("{\"request\":\"yes\"}"),
            "\"invalid args `request` for command `export_vault`: invalid type: string \\\"yes\\\", expected struct "
            "ExportVaultRequest\"");
  EXPECT_EQ(answer("lock"), "{\"ok\":null}");
  // Drops the lines of the commands so far, so that the last check sees just the refused export,
  // which is traced although it fails.
  trace.take();
  EXPECT_EQ(exported(), "\"Vault is locked\"");
  EXPECT_EQ(trace.take(), std::vector<std::string>{"cmd=export_vault export vault"});
}

TEST_F(VaultExportTest, ImportRefusesTextThatIsNotAnEntriesDocumentEvenWhenLocked) {
  EXPECT_EQ(answer("lock"), "{\"ok\":null}");
  const std::string bad_format = "{\"err\":\"Serialization error: Invalid format: expected entries array\"}";
  // The data is parsed and its shape checked before the lock is looked at: the well-formed
  // document in the last row is the one that gets as far as the locked error. Columns count from
  // 1, so in {"entries":[]} x the object fills columns 1 to 14 and the stray x is at 16. Of 128
  // opening brackets the last one fails, so 127 levels are allowed.
  const struct {
    std::string data;
    std::string answer;
  } cases[] = {
      {"not json", "{\"err\":\"Serialization error: expected ident at line 1 column 2\"}"},
      {"", "{\"err\":\"Serialization error: EOF while parsing a value at line 1 column 0\"}"},
      {"\xEF\xBB\xBF{\"entries\":[]}", "{\"err\":\"Serialization error: expected value at line 1 column 1\"}"},
      {"{\"entries\":[]} x", "{\"err\":\"Serialization error: trailing characters at line 1 column 16\"}"},
      {std::string(128, '[') + std::string(128, ']'),
       "{\"err\":\"Serialization error: recursion limit exceeded at line 1 column 128\"}"},
      {"{\"entries\":{}}", bad_format},
      {"[{\"entries\":[]}]", bad_format},
      {"{\"Entries\":[]}", bad_format},
      {"{\"entries\":null}", bad_format},
      {"{\"entries\":[]}", "{\"err\":\"Vault is locked\"}"},
  };
  trace.take();
  for (const auto& c : cases) {
    EXPECT_EQ(answer("import_vault", "{\"data\":" + testing::json_text(c.data) + "}"), c.answer) << c.data;
  }
  EXPECT_EQ(trace.take(), std::vector<std::string>(std::size(cases), "cmd=import_vault import vault"));
}

TEST_F(VaultExportTest, ImportAppendsNewEntriesAndSkipsWhatDoesNotDecode) {
  const std::string id = "\"id\":\"6f1c0c1e-9a3b-4d2e-8f00-0123456789ab\"";
  const std::string times = "\"created_at\":\"2020-01-01T00:00:00Z\",\"updated_at\":\"2020-01-01T00:00:00Z\"";
  // Elements share one id on purpose: the import has to replace it, or the entries would collide.
  auto element = [&](const std::string& fields) {
    return "{" + id + ",\"tags\":[],\"custom_fields\":[]," + times + "," + fields + "}";
  };
  // The two titles tell characters from bytes. 300 letters are cut to 256, while 200 letters of
  // two bytes, 400 bytes together, stay whole, so the import cuts at 256 characters.
  const std::string long_title(300, 't'), wide_title = [] {
    std::string t;
    for (int i = 0; i < 200; ++i) t += "\xC3\xA9";
    return t;
  }();
  const std::string data =
      "{\"folders\":[],\"entries\":[" +
      element("\"title\":\"In folder\",\"folder_id\":\"" + folder_id.to_string() +
              "\",\"password\":\"imported-pw\",\"position\":7,\"icon\":\"not-an-icon\"") +
      "," + element("\"title\":\"Lost folder\",\"folder_id\":\"" + Uuid::generate_v4().to_string() + "\"") + "," +
      element("\"title\":\"" + long_title + "\"") + "," + element("\"title\":\"" + wide_title + "\"") + "," +
      element("\"title\":\"\"") + "," +
      "{\"title\":\"No id\",\"tags\":[],\"custom_fields\":[]," + times + "}," +
      "{" + id + ",\"title\":\"No created_at\",\"tags\":[],\"custom_fields\":[],\"updated_at\":\"2020-01-01T00:00:00Z\"}," +
      "42,\"text\",null," + element("\"title\":7") + "]}";
  // Eleven elements go in and five are kept. Skipped are those without id or created_at, the 42,
  // the string, the null and the one whose title is a number; a bad element does not fail the
  // import.
  EXPECT_EQ(answer("import_vault", "{\"data\":" + testing::json_text(data) + "}"), "{\"ok\":5}");

  const json::Array entries = exported_entries();
  ASSERT_EQ(entries.size(), 7u);
  auto text = [](const json::Value& e, const char* key) {
    const json::Value* v = e.find(key);
    return v && v->if_string() ? *v->if_string() : std::string("<null>");
  };
  // An empty title is imported as it is, although the title rule for entries refuses one.
  const std::string expected_titles[] = {"In folder", "Lost folder", long_title.substr(0, 256), wide_title, ""};
  for (std::size_t i = 0; i < 5; ++i) {
    // The fixture's two entries come first and imports are appended in document order, so the
    // first import is at index 2.
    const json::Value& e = entries[2 + i];
    EXPECT_EQ(text(e, "title"), expected_titles[i]);
    EXPECT_NE(text(e, "id"), "6f1c0c1e-9a3b-4d2e-8f00-0123456789ab") << "every imported entry gets a new id";
    EXPECT_FALSE(text(e, "created_at").starts_with("2020")) << "and the import time";
    EXPECT_LE(text(e, "created_at"), text(e, "updated_at"));
  }
  EXPECT_EQ(text(entries[2], "folder_id"), folder_id.to_string());
  EXPECT_EQ(text(entries[2], "password"), "imported-pw");
  EXPECT_EQ(text(entries[2], "icon"), "not-an-icon");
  EXPECT_EQ(*entries[2].find("position")->if_u64(), 7u);
  // A folder id the vault does not know becomes null, while the known one above is kept.
  EXPECT_EQ(text(entries[3], "folder_id"), "<null>");
  EXPECT_NE(text(entries[2], "id"), text(entries[3], "id"));

  // What was imported was saved.
  EXPECT_EQ(answer("lock"), "{\"ok\":null}");
  EXPECT_EQ(answer("unlock", password_request(kMaster)), "{\"ok\":{\"ok\":true}}");
  EXPECT_EQ(exported_entries().size(), 7u);
}

// The import reads its text entry by entry, yet decides as a whole parsed document would: a repeated key counts
// by its last value, in the document and in an entry alike, and text that is not JSON anywhere fails as a whole.
TEST_F(VaultExportTest, ImportDecidesAsTheWholeParsedDocumentWould) {
  // Leaves out title and custom_fields, so that a case can give them twice, first with a bad value
  // and then with a good one.
  const std::string fixed = "\"id\":\"6f1c0c1e-9a3b-4d2e-8f00-0123456789ab\",\"tags\":[],\"created_at\":"
                            "\"2020-01-01T00:00:00Z\",\"updated_at\":\"2020-01-01T00:00:00Z\"";
  auto element = [&](const std::string& title) {
    return "{" + fixed + ",\"custom_fields\":[],\"title\":\"" + title + "\"}";
  };
  const std::string bad_format = "{\"err\":\"Serialization error: Invalid format: expected entries array\"}";
  const struct {
    std::string data;
    std::string answer;
    std::vector<std::string> titles;  // of the entries appended
  } cases[] = {
      {"{" + fixed + "}", bad_format, {}},
      {"{\"entries\":[" + element("A") + "],\"entries\":[" + element("B") + "," + element("C") + "]}", "{\"ok\":2}",
       {"B", "C"}},
      {"{\"entries\":[" + element("A") + "],\"entries\":null}", bad_format, {}},
      {"{\"entries\":7,\"entr\\u0069es\":[" + element("Escaped key") + "]}", "{\"ok\":1}", {"Escaped key"}},
      {"{\"entries\":[{" + fixed + ",\"custom_fields\":7,\"title\":9,\"custom_fields\":[],\"title\":\"Last\"}]}",
       "{\"ok\":1}", {"Last"}},
      {"{\"entries\":[{" + fixed + ",\"title\":\"Field\",\"custom_fields\":[{\"name\":\"n\",\"value\":1,\"hidden\":"
       "false,\"value\":\"v\"}]}]}",
       "{\"ok\":1}", {"Field"}},
      // An element read again by the generic value, between two that are not: each is taken in its place.
      {"{\"entries\":[" + element("Before") + ",{" + fixed + ",\"title\":1,\"custom_fields\":[],\"title\":\"Again\"}," +
           element("After") + "]}",
       "{\"ok\":3}", {"Before", "Again", "After"}},
      // Nesting is counted from the document's top, whatever of it an entry skips.
      {"{\"entries\":[{" + fixed + ",\"custom_fields\":[],\"title\":\"Deep\",\"x\":" + std::string(124, '[') +
           std::string(124, ']') + "}]}",
       "{\"ok\":1}", {"Deep"}},
      {"{\"entries\":[{" + fixed + ",\"custom_fields\":[],\"title\":\"Deeper\",\"x\":" + std::string(125, '[') +
           std::string(125, ']') + "}]}",
       "{\"err\":\"Serialization error: recursion limit exceeded at line 1 column 304\"}", {}},
      {"{\"entries\":[" + element("A") + ",{\"title\":]}]}",
       "{\"err\":\"Serialization error: expected value at line 1 column 181\"}", {}},
      {"{\"entries\":[" + element("A") + "],\"more\":[1,]}",
       "{\"err\":\"Serialization error: trailing comma at line 1 column 183\"}", {}},
  };
  // The cases share one vault, so the count is carried along: a refused import has no titles
  // listed and must leave it unchanged.
  std::size_t before = exported_entries().size();
  for (const auto& c : cases) {
    EXPECT_EQ(answer("import_vault", "{\"data\":" + testing::json_text(c.data) + "}"), c.answer) << c.data;
    const json::Array entries = exported_entries();
    ASSERT_EQ(entries.size(), before + c.titles.size()) << c.data;
    for (std::size_t i = 0; i < c.titles.size(); ++i) {
      EXPECT_EQ(*entries[before + i].find("title")->if_string(), c.titles[i]) << c.data;
    }
    before = entries.size();
  }
}

TEST_F(VaultExportTest, ImportingAnExportAppendsACopyOfEveryEntry) {
  // Taken before any import, so the document holds just the fixture's two entries, with their
  // passwords null.
  const std::string redacted = exported();
  const std::string before = testing::read_file(vault_path());
  EXPECT_EQ(answer("import_vault", "{\"data\":" + testing::json_text("{\"entries\":[]}") + "}"), "{\"ok\":0}");
  EXPECT_NE(testing::read_file(vault_path()), before) << "saved even when nothing was appended";
  EXPECT_EQ(answer("import_vault", "{\"data\":" + testing::json_text(redacted) + "}"), "{\"ok\":2}");
  const json::Array entries = exported_entries();
  ASSERT_EQ(entries.size(), 4u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Copies follow the originals in the same order, so the copy of entry i is at i + 2. Its
    // folder_id survives because that folder exists in this vault.
    const json::Value &original = entries[i], &copy = entries[i + 2];
    EXPECT_EQ(*copy.find("title"), *original.find("title"));
    EXPECT_EQ(*copy.find("folder_id"), *original.find("folder_id"));
    EXPECT_EQ(*copy.find("position"), *original.find("position"));
    EXPECT_EQ(*copy.find("custom_fields"), *original.find("custom_fields"));
    EXPECT_TRUE(copy.find("password")->is_null()) << "the export was redacted";
    EXPECT_NE(*copy.find("id"), *original.find("id"));
  }
  const std::string all = exported("{\"request\":{\"redact_passwords\":false}}");
  EXPECT_EQ(all.find("\"history\": [\n    {"), all.find("\"history\": [")) << "history is not duplicated";
}

TEST_F(VaultExportTest, AnImportWhoseSaveFailsLeavesTheVaultAsItWas) {
  QUORIX_SKIP_WITHOUT_MOUNTS();
  // Exported before the folder turns read-only, to have valid data whose import fails at the save
  // and not earlier.
  const std::string data = exported();
  auto read_only = test::ScopedMount::bind(data_dir(), true);
  ASSERT_TRUE(read_only.ok());
  EXPECT_EQ(answer("import_vault", "{\"data\":" + testing::json_text(data) + "}"),
            "{\"err\":\"Serialization error: Read-only file system (os error 30)\"}");
  // The count comes from the vault in memory, so still finding 2 shows that the entries already
  // taken in did not stay after the failed save.
  EXPECT_EQ(exported_entries().size(), 2u);
}

}  // namespace
}  // namespace quorix::commands
