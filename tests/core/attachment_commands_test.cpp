// The attachment commands through the dispatcher, on an open vault with one entry.
#include "commands/attachments/attachment_commands.hpp"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <fstream>

#include "commands/attachment_store/attachment_files.hpp"
#include "fault_injection.hpp"
#include "open_vault_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using testing::json_text;
using testing::ok_text;

// The helpers build each request as JSON text and send it through answer(), so a test takes the
// same path as a real caller. They return the whole answer: a test compares it as it is when it
// expects an error, or passes it to ok_text when it needs the value.
class AttachmentCommandsTest : public testing::OpenVaultTest {
 protected:
  fs::path source(const std::string& name, std::string_view bytes) {
    const fs::path path = root.path() / name;
    testing::write_file(path, bytes);
    return path;
  }
  // The literal leaves "path": without quotes because json_text supplies them along with the
  // escaping. The entry id needs no escaping, so its quotes are written in the literal.
  std::string add(const fs::path& path, const Uuid& entry = testing::kTestEntryId) {
    return answer("add_attachment", R"({"request":{"entry_id":")" + entry.to_string() + R"(","path":)" +
                                        json_text(path.string()) + "}}");
  }
  std::string get(const std::string& id) { return answer("get_attachment", R"({"id":")" + id + "\"}"); }
  std::string list(const Uuid& entry = testing::kTestEntryId) {
    return answer("list_attachments", R"({"request":{"entry_id":")" + entry.to_string() + "\"}}");
  }
  // Where the stored file of an attachment is expected. Tests use it to look at, damage or remove
  // the file without going through a command.
  fs::path attachment_file(const std::string& id) { return data_dir() / "attachments" / (id + ".bin"); }
};

// Base64 turns four characters into at most three bytes, so a buffer as long as the text is large
// enough and is cut to the real length afterwards. No characters are skipped, and with no end
// pointer the decoder must consume the whole text. A failure returns a plain marker, which then
// fails the caller's comparison.
std::string decode_base64(const std::string& text) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.c_str(), text.size(),
                        nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return "not base64";
  bytes.resize(length);
  return bytes;
}

TEST_F(AttachmentCommandsTest, AFileOfExactly25MiBRoundTripsByteForByte) {
  std::string bytes(kAttachmentMaxBytes, '\0');
  // i * 131 repeats every 256 bytes, and i >> 12 adds one more for each 4096 bytes, so
  // neighbouring 4 KiB blocks differ: byte 0 is 0 and byte 4096 is 1. A block that was lost,
  // doubled or swapped with its neighbour would show in the comparison.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + (i >> 12)) & 0xFF);
  const std::string id = ok_text(add(source("big report.pdf", bytes)));
  ASSERT_EQ(id.size(), 36u);

  // The stored file is 40 bytes longer than its content. The overhead does not grow with size: the
  // full disk test expects the same 40 for a 400 KiB file.
  EXPECT_EQ(fs::file_size(attachment_file(id)), kAttachmentMaxBytes + 40);
  EXPECT_EQ(fs::status(attachment_file(id)).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // 26214400 is 25 * 1024 * 1024, the size of the content and not of the stored file. The match
  // also fixes the order of the keys, and stops before the time because that changes with each
  // run.
  const std::string listed = list();
  EXPECT_NE(listed.find(R"("filename":"big report.pdf","size_bytes":26214400,"created_at":")"), std::string::npos)
      << listed;

  const std::string encoded = ok_text(get(id));
  // Base64 writes four characters for each started group of three bytes, hence the rounding up:
  // (26214400 + 2) / 3 is 8738134 groups, or 34952536 characters.
  EXPECT_EQ(encoded.size(), (kAttachmentMaxBytes + 2) / 3 * 4);
  // Compared as a bool, so a mismatch does not print two 25 MiB strings.
  EXPECT_TRUE(decode_base64(encoded) == bytes);

  // The record and the salt reached the vault file with the add.
  const Vault saved = saved_vault();
  ASSERT_EQ(saved.attachments.size(), 1u);
  EXPECT_EQ(saved.attachments[0].id.to_string(), id);
  ASSERT_TRUE(saved.settings.attachment_salt);
  EXPECT_EQ(saved.settings.attachment_salt->size(), 16u);
}

TEST_F(AttachmentCommandsTest, RefusalsAreClearAndNeverHoldUpOtherCommands) {
  // Nothing ever opens the other end of this pipe, so a plain blocking open for reading would wait
  // forever. The time limit on the calls below turns such a wait into a failure.
  const fs::path fifo = root.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string vault_before = testing::read_file(vault_path());
  // The literals whose message ends in a bracket use the delimiter x, because the sequence )"
  // inside the text would otherwise end the raw string early. The first case is one byte over the
  // limit, next to the exact limit that the round trip test accepts.
  const std::pair<fs::path, std::string> cases[] = {
      {source("too big", std::string(kAttachmentMaxBytes + 1, 'x')),
       R"x({"err":"Serialization error: File too large (max 25 MB)"})x"},
      {source("empty", ""), R"({"err":"Serialization error: File is empty"})"},
      {root.path(), R"x({"err":"Serialization error: Is a directory (os error 21)"})x"},
      {fifo, R"({"err":"Serialization error: not a regular file"})"},
      {root.path() / "missing", R"x({"err":"Serialization error: No such file or directory (os error 2)"})x"},
  };
  for (const auto& [path, text] : cases) {
    const std::string args = R"({"request":{"entry_id":")" + testing::kTestEntryId.to_string() + R"(","path":)" +
                             json_text(path.string()) + "}}";
    EXPECT_EQ(answer_within(std::chrono::seconds(60), "add_attachment", args), text) << path;
    // Listing right after each refusal shows both that the dispatcher still answers and that the
    // refused add left no record in the open vault.
    EXPECT_EQ(answer_within(std::chrono::seconds(60), "list_attachments",
                            R"({"request":{"entry_id":")" + testing::kTestEntryId.to_string() + "\"}}"),
              R"({"ok":[]})");
  }
  // Nothing was written for any of them, and the vault was never saved.
  EXPECT_FALSE(fs::exists(data_dir() / "attachments") && !fs::is_empty(data_dir() / "attachments"));
  EXPECT_EQ(testing::read_file(vault_path()), vault_before);
}

// The file itself is acceptable, so the entry id alone causes the refusal. A salt set only in
// memory would not change the vault file yet, which is why the test looks at the file once
// directly after the refusal and again after another command.
TEST_F(AttachmentCommandsTest, AnUnknownEntryIsRefusedAndLeavesNoSalt) {
  const std::string vault_before = testing::read_file(vault_path());
  EXPECT_EQ(add(source("a.txt", "abc"), Uuid::generate_v4()), R"({"err":"Item not found"})");
  EXPECT_EQ(testing::read_file(vault_path()), vault_before);
  // The next save writes the vault as it was: still without an attachment salt.
  EXPECT_EQ(answer("delete_attachment", R"({"id":")" + Uuid::generate_v4().to_string() + "\"}"), R"({"ok":null})");
  EXPECT_FALSE(saved_vault().settings.attachment_salt);
}

TEST_F(AttachmentCommandsTest, ListsPerEntryInOrderAndNamesFilesByTheirLastComponent) {
  const std::string first = ok_text(add(source("a.txt", "one")));
  // The same source file under a second spelling of its path. It becomes an attachment of its own
  // with a new id; equal content or an equal name does not merge the two.
  const std::string second = ok_text(add(root.path() / "." / "a.txt"));
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  const std::string listed = list();
  EXPECT_LT(listed.find(first), listed.find(second));
  // The answer starts with {"ok": which is six characters, so the array must begin at position 6.
  // Giving rfind the same position keeps it from matching a later record.
  EXPECT_EQ(listed.rfind(R"([{"id":")", 6), 6u);
  EXPECT_EQ(list(Uuid::generate_v4()), R"({"ok":[]})");
  EXPECT_EQ(decode_base64(ok_text(get(second))), "one");
}

TEST_F(AttachmentCommandsTest, ReadingTellsAMissingFileFromADamagedOne) {
  const std::string id = ok_text(add(source("a.txt", "attached text")));
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(get(Uuid::generate_v4().to_string()), R"({"err":"Item not found"})");

  // Thirteen bytes of text plus the 40 of overhead make a file of 53 bytes, so index 30 lies
  // inside it. A single flipped bit must be enough for the read to be refused.
  std::string file = testing::read_file(attachment_file(id));
  file[30] = static_cast<char>(file[30] ^ 1);
  testing::write_file(attachment_file(id), file);
  EXPECT_EQ(get(id), R"({"err":"Vault corrupted or tampered"})");
  // 23 bytes are fewer than the overhead alone, so this cannot be a stored file of any content. It
  // must give the same answer as a damaged file, without reading past its end.
  testing::write_file(attachment_file(id), file.substr(0, 23));
  EXPECT_EQ(get(id), R"({"err":"Vault corrupted or tampered"})");
  // The record is still in the vault here, yet the answer equals the one for an id that was never
  // known.
  fs::remove(attachment_file(id));
  EXPECT_EQ(get(id), R"({"err":"Item not found"})");
}

TEST_F(AttachmentCommandsTest, DeletingRemovesRecordAndFileAndAnswersNullForAnyId) {
  const std::string id = ok_text(add(source("a.txt", "abc")));
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(answer("delete_attachment", R"({"id":")" + id + "\"}"), R"({"ok":null})");
  EXPECT_FALSE(fs::exists(attachment_file(id)));
  EXPECT_EQ(list(), R"({"ok":[]})");
  EXPECT_TRUE(saved_vault().attachments.empty());
  // The second delete of the same id finds neither record nor file and still succeeds, so a caller
  // may repeat a delete without checking first.
  EXPECT_EQ(answer("delete_attachment", R"({"id":")" + id + "\"}"), R"({"ok":null})");
  EXPECT_EQ(answer("delete_attachment", R"({"id":")" + Uuid::generate_v4().to_string() + "\"}"), R"({"ok":null})");
}

TEST_F(AttachmentCommandsTest, AFailedSaveKeepsRecordsAndFilesInStep) {
  QUORIX_SKIP_WITHOUT_MOUNTS();
  // Added while saving still works: the test needs a saved record, and the attachments folder must
  // exist before it can be mounted.
  const std::string kept = ok_text(add(source("a.txt", "abc")));
  ASSERT_FALSE(kept.empty());
  // The data folder read-only but its attachments folder writable: every save of the vault now fails, after
  // an add has written its attachment file.
  auto read_only = test::ScopedMount::bind(data_dir(), true);
  // This mount lies inside the read-only one, so it has to come second to stay on top. Being
  // declared later, it is also destroyed first.
  auto writable = test::ScopedMount::bind(data_dir() / "attachments", false);
  ASSERT_TRUE(read_only.ok() && writable.ok());

  // Only the start of the error is compared, since the rest depends on how the save failed. The
  // delete must undo its work: the file is still in place and its content can be read.
  EXPECT_EQ(answer("delete_attachment", R"({"id":")" + kept + "\"}").rfind(R"({"err":"Serialization error: )", 0), 0u);
  EXPECT_TRUE(fs::exists(attachment_file(kept)));
  EXPECT_EQ(decode_base64(ok_text(get(kept))), "abc");

  EXPECT_EQ(add(source("b.txt", "def")).rfind(R"({"err":"Serialization error: )", 0), 0u);
  std::size_t files = 0;
  for (const auto& file : fs::directory_iterator(data_dir() / "attachments")) files += file.is_regular_file();
  EXPECT_EQ(files, 1u);  // the failed add took its file away again
  EXPECT_EQ(list().find("b.txt"), std::string::npos);
}

TEST_F(AttachmentCommandsTest, EveryAttachmentStillReadsAfterTheMasterPasswordChanges) {
  // The contents differ in length and bytes, so files mixed up while the key changes would be
  // noticed.
  const std::string contents[] = {"first file", std::string(100000, '\x07'), "third"};
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < std::size(contents); ++i) {
    ids.push_back(ok_text(add(source("file" + std::to_string(i), contents[i]))));
    ASSERT_EQ(ids.back().size(), 36u);
  }
  const std::string old_file = testing::read_file(attachment_file(ids[0]));

  EXPECT_EQ(answer("change_master_password", R"({"request":{"current_password":)" +
                                                 json_text(testing::kTestPassword) +
                                                 R"(,"new_password":"a brand new passphrase"}})"),
            R"({"ok":null})");
  EXPECT_NE(testing::read_file(attachment_file(ids[0])), old_file);  // sealed again under the new key
  // Read in the session that made the change, so its key in memory must already match the files
  // sealed again.
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(decode_base64(ok_text(get(ids[i]))), contents[i]);

  // And from the file, in a new session opened with the new password.
  EXPECT_EQ(answer("lock"), R"({"ok":null})");
  EXPECT_EQ(answer("unlock", R"({"request":{"password":"a brand new passphrase"}})"), R"({"ok":{"ok":true}})");
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(decode_base64(ok_text(get(ids[i]))), contents[i]);
  // A file left under a temporary or waiting name would have another extension.
  for (const auto& file : fs::directory_iterator(data_dir() / "attachments"))
    EXPECT_EQ(file.path().extension(), ".bin") << file.path();
}

TEST_F(AttachmentCommandsTest, EveryCommandNeedsTheOpenVault) {
  auto locked = std::make_unique<Dispatcher>(HostActions{});
  const std::string entry = testing::kTestEntryId.to_string();
  // The entry id also stands in for an attachment id, and the path does not exist. Neither
  // matters: the locked vault must be reported before the arguments are acted on, so all the calls
  // get the same answer.
  const std::pair<const char*, std::string> calls[] = {
      {"list_attachments", R"({"request":{"entry_id":")" + entry + "\"}}"},
      {"get_attachment", R"({"id":")" + entry + "\"}"},
      {"add_attachment", R"({"request":{"entry_id":")" + entry + R"(","path":"/nonexistent"}})"},
      {"delete_attachment", R"({"id":")" + entry + "\"}"},
  };
  for (const auto& [name, args] : calls) {
    const Answer a = testing::call(*locked, name, args);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.json, "\"Vault is locked\"") << name;
  }
}

// A full disk (a small tmpfs holds the data folder): a failed add takes its partial file away again, so the space
// is given back at once and the next save succeeds; with room again, the same add succeeds.
TEST_F(AttachmentCommandsTest, AFailedAddOnAFullDiskLeavesNoFileAndTheNextSaveSucceeds) {
  QUORIX_SKIP_WITHOUT_MOUNTS();
  const fs::path small = root.path() / "small";
  fs::create_directory(small);
  auto disk = test::ScopedMount::tmpfs(small, 1024 * 1024);
  ASSERT_TRUE(disk.ok());
  testing::ScopedAppdata on_small(small);
  const fs::path data = small / "com.quorix.app";
  // Created beforehand because the is_empty check after the failed add throws when the folder does
  // not exist.
  fs::create_directories(data / "attachments");
  Vault vault;
  Entry entry;
  entry.id = testing::kTestEntryId;
  entry.title = "Mail";
  entry.created_at = entry.updated_at = UtcTime::now();
  vault.entries.push_back(std::move(entry));
  ASSERT_TRUE(store::save_vault(data / "vault.bin", vault, test::bytes(testing::kTestPassword), 0));
  ASSERT_EQ(answer("unlock", R"({"request":{"password":")" + std::string(testing::kTestPassword) + "\"}}"),
            R"({"ok":{"ok":true}})");

  // Fill the disk, then give back less than the attachment needs.
  const fs::path filler = small / "filler";
  {
    // Writes until the stream reports an error, which is how the full disk shows. The block around
    // it closes the file before its size is read and cut.
    std::ofstream out(filler, std::ios::binary);
    const std::string block(64 * 1024, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  // 128 KiB of free space is too little for the attachment of 400 KiB, but enough for the small
  // vault save that follows.
  fs::resize_file(filler, fs::file_size(filler) - 128 * 1024);
  // The source lies outside the small disk, so it takes none of the space being measured.
  const fs::path big = source("big.bin", std::string(400 * 1024, 'b'));

  EXPECT_EQ(add(big), R"x({"err":"Serialization error: No space left on device (os error 28)"})x");
  EXPECT_TRUE(fs::is_empty(data / "attachments")) << "the partial file is gone";
  EXPECT_EQ(list(), R"({"ok":[]})");
  EXPECT_TRUE(answer("add_entry", R"({"request":{"title":"saved on a nearly full disk"}})").starts_with("{\"ok\":"));

  fs::remove(filler);
  const std::string id = ok_text(add(big));
  ASSERT_EQ(id.size(), 36u);
  EXPECT_EQ(decode_base64(ok_text(get(id))), std::string(400 * 1024, 'b'));
  EXPECT_EQ(fs::file_size(data / "attachments" / (id + ".bin")), 400u * 1024 + 40);
  auto reopened = store::load_vault(data / "vault.bin", test::bytes(testing::kTestPassword));
  ASSERT_TRUE(reopened);
  // The two entries are the one saved at the start and the one added while the disk was nearly
  // full. The single attachment shows that the failed add left no record behind.
  EXPECT_EQ(reopened->vault.entries.size(), 2u);
  EXPECT_EQ(reopened->vault.attachments.size(), 1u);
}

}  // namespace
}  // namespace quorix::commands
