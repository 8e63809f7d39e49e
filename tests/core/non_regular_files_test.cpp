// Special files where the core keeps or writes its files: a FIFO, a link to a file outside the data folder, a
// folder and a device, at the old fixed temporary name `vault.tmp`, at `vault.bin`, at the export target and at
// an attachment's temporary and final names. Through a command driver, as the program would meet them: every
// call answers (a refusal with a clear text within a second), nothing outside the data folder changes, and the
// next command answers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "commands/attachment_store/attachment_rekey.hpp"
#include "config/app_identity.hpp"
#include "core/driver_process.hpp"
#include "store/atomic_file.hpp"
#include "store/vault_store.hpp"
#include "crypto_test_support.hpp"
#include "model/record_codec.hpp"
#include "model/vault.hpp"

namespace quorix::test_support {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::string_view kPassword = "correct horse battery staple";
const std::string kUnlock = "{\"request\":{\"password\":\"" + std::string(kPassword) + "\"}}";
const Uuid kEntryId = Uuid::parse("6f1c0c1e-9a3b-4d2e-8f00-0123456789ab").value();
// A special file must never make a call hang. The limit tells a hang from a slow answer on a busy machine, so it
// is generous: a blocked open waits forever, and the refusal itself takes a few milliseconds when the machine is quiet.
constexpr milliseconds kRefusalLimit{15000};
// Calls that succeed derive a key (at the lowest level) and save; they only have to answer.
constexpr milliseconds kAnswerLimit{10000};

constexpr const char* kNotRegular = "{\"err\":\"Serialization error: not a regular file\"}";
constexpr const char* kIsFolder = "{\"err\":\"Serialization error: Is a directory (os error 21)\"}";
constexpr const char* kOkSession = "{\"ok\":{\"ok\":true}}";
constexpr const char* kNull = "{\"ok\":null}";

enum class Kind { Fifo, LinkOutside, Folder, Device };

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::Fifo: return "FIFO";
    case Kind::LinkOutside: return "link to a file outside";
    case Kind::Folder: return "folder";
    case Kind::Device: return "device";
  }
  return "?";
}

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Everything about a folder's tree that a write through a link would change.
using Snapshot = std::map<std::string, std::tuple<int, unsigned, std::string, std::int64_t>>;
Snapshot snapshot(const fs::path& dir) {
  Snapshot out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const auto status = entry.symlink_status();
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    out[fs::relative(entry.path(), dir).string()] = {
        static_cast<int>(status.type()), static_cast<unsigned>(status.permissions()),
        status.type() == fs::file_type::regular ? read_all(entry.path()) : std::string(),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
  }
  return out;
}

class SpecialFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data_dir());
    Vault vault;
    Entry entry;
    entry.id = kEntryId;
    entry.title = "Mail";
    entry.created_at = entry.updated_at = UtcTime::now();
    vault.entries.push_back(entry);
    ASSERT_TRUE(store::save_vault(vault_path(), vault, test::bytes(kPassword), 0));
    // Outside the data folder: what the links point at, among them a copy of the vault itself.
    write(outside_.path() / "target.txt", "outside, never to change");
    fs::permissions(outside_.path() / "target.txt", fs::perms::owner_read | fs::perms::owner_write |
                                                        fs::perms::group_read | fs::perms::others_read);
    fs::copy_file(vault_path(), outside_.path() / "vault-copy.bin");
    before_ = snapshot(outside_.path());
    driver_ = std::make_unique<DriverProcess>(root_.path());
    ASSERT_EQ(call("unlock", kUnlock, kAnswerLimit), kOkSession);
    kinds_ = {Kind::Fifo, Kind::LinkOutside, Kind::Folder};
    if (::geteuid() == 0) {
      kinds_.push_back(Kind::Device);
    } else {
      std::cout << "device rows skipped: making a device node needs root\n";
    }
  }

  void TearDown() override {
    if (driver_) driver_->kill();
    EXPECT_EQ(snapshot(outside_.path()), before_) << "something outside the data folder changed";
  }

  fs::path data_dir() const { return root_.path() / config::kAppIdentifier; }
  fs::path vault_path() const { return data_dir() / "vault.bin"; }
  fs::path attachments_dir() const { return data_dir() / "attachments"; }
  static void write(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // Puts a special file of `kind` at `path`; a link points at `link_target` (a file outside the data folder).
  void make(Kind kind, const fs::path& path, const fs::path& link_target) {
    switch (kind) {
      case Kind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; break;
      case Kind::LinkOutside: fs::create_symlink(link_target, path); break;
      case Kind::Folder: fs::create_directories(path / "inside"); break;  // not empty: no rename replaces it
      case Kind::Device: ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 5)), 0) << path; break;
    }
  }
  static bool still_there(Kind kind, const fs::path& path) {
    const auto type = fs::symlink_status(path).type();
    switch (kind) {
      case Kind::Fifo: return type == fs::file_type::fifo;
      case Kind::LinkOutside: return type == fs::file_type::symlink;
      case Kind::Folder: return type == fs::file_type::directory;
      case Kind::Device: return type == fs::file_type::character;
    }
    return false;
  }

  // The driver's answer, or "no answer in time" (the driver is then killed and every later call gives the same).
  std::string call(std::string_view command, const std::string& args, milliseconds limit) {
    if (stuck_) return "no answer in time";
    auto answer = driver_->call_within(limit, command, args);
    if (answer) return *answer;
    stuck_ = true;
    driver_->kill();
    return "no answer in time";
  }
  std::string add_attachment(const fs::path& source) {
    return call("add_attachment",
                "{\"request\":{\"entry_id\":\"" + kEntryId.to_string() + "\",\"path\":" +
                    json::encode_compact(source.string()) + "}}",
                kAnswerLimit);
  }

  test::TempDir root_;
  test::TempDir outside_;
  test::TempDir exports_;
  Snapshot before_;
  std::unique_ptr<DriverProcess> driver_;
  std::vector<Kind> kinds_;
  bool stuck_ = false;
};

// Saves write a temporary file of their own: whatever stands at the old fixed name is never opened or written,
// and the next unlock clears it away (a folder stays).
TEST_F(SpecialFilesTest, AtTheOldTemporaryNameOfTheVault) {
  const fs::path at = data_dir() / "vault.tmp";
  for (const Kind kind : kinds_) {
    SCOPED_TRACE(kind_name(kind));
    make(kind, at, outside_.path() / "target.txt");
    EXPECT_TRUE(call("add_entry", "{\"request\":{\"title\":\"saved\"}}", kAnswerLimit).starts_with("{\"ok\":"));
    EXPECT_TRUE(still_there(kind, at));
    EXPECT_EQ(call("lock", "{}", kRefusalLimit), kNull);
    EXPECT_EQ(call("unlock", kUnlock, kAnswerLimit), kOkSession);
    EXPECT_EQ(fs::exists(fs::symlink_status(at)), kind == Kind::Folder);
    fs::remove_all(at);
  }
}

// vault.bin is read only when it is a regular file: unlock and the security report refuse anything else at once,
// and never read through the link into the vault copy outside.
TEST_F(SpecialFilesTest, AtTheVaultFileWhileLocked) {
  ASSERT_EQ(call("lock", "{}", kRefusalLimit), kNull);
  const fs::path kept = data_dir() / "vault.kept";
  fs::rename(vault_path(), kept);
  for (const Kind kind : kinds_) {
    SCOPED_TRACE(kind_name(kind));
    make(kind, vault_path(), outside_.path() / "vault-copy.bin");
    const std::string refusal = kind == Kind::Folder ? kIsFolder : kNotRegular;
    EXPECT_EQ(call("unlock", kUnlock, kRefusalLimit), refusal);
    EXPECT_EQ(call("verify_security", "{}", kRefusalLimit), refusal);
    EXPECT_EQ(call("is_unlocked", "{}", kRefusalLimit), "{\"ok\":false}");
    EXPECT_TRUE(still_there(kind, vault_path()));
    fs::remove_all(vault_path());
  }
  fs::rename(kept, vault_path());
  EXPECT_EQ(call("unlock", kUnlock, kAnswerLimit), kOkSession);
}

// With the vault open, a special file put at vault.bin is replaced whole by the next save (the rename replaces
// the name, never writes through it); only a folder cannot be replaced, and the save says so.
TEST_F(SpecialFilesTest, AtTheVaultFileWhileOpen) {
  for (const Kind kind : kinds_) {
    SCOPED_TRACE(kind_name(kind));
    const fs::path kept = data_dir() / "vault.kept";
    fs::rename(vault_path(), kept);
    make(kind, vault_path(), outside_.path() / "vault-copy.bin");
    const std::string saved = call("add_entry", "{\"request\":{\"title\":\"next\"}}", kRefusalLimit);
    if (kind == Kind::Folder) {
      EXPECT_EQ(saved, kIsFolder);
      fs::remove_all(vault_path());
      fs::rename(kept, vault_path());
    } else {
      EXPECT_TRUE(saved.starts_with("{\"ok\":")) << saved;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(vault_path())));
      fs::remove(kept);
    }
    EXPECT_EQ(call("lock", "{}", kRefusalLimit), kNull);
    EXPECT_EQ(call("unlock", kUnlock, kAnswerLimit), kOkSession);
  }
  EXPECT_TRUE(call("list_entries", "{}", kRefusalLimit).starts_with("{\"ok\":"));
}

// The export target must be a new file or a regular file; anything else is refused without being opened (a
// FIFO would block the writer for ever) and stays as it was. A target in the data folder is refused too.
TEST_F(SpecialFilesTest, AtTheExportTarget) {
  const fs::path target = exports_.path() / "export.json";
  const auto export_to = [&](const fs::path& path) {
    return call("write_export_file",
                "{\"path\":" + json::encode_compact(path.string()) + ",\"contents\":\"{\\\"entries\\\":[]}\"}",
                kRefusalLimit);
  };
  for (const Kind kind : kinds_) {
    SCOPED_TRACE(kind_name(kind));
    make(kind, target, outside_.path() / "target.txt");
    EXPECT_EQ(export_to(target), kind == Kind::Folder ? kIsFolder : kNotRegular);
    EXPECT_TRUE(still_there(kind, target));
    fs::remove_all(target);
    EXPECT_TRUE(fs::is_empty(exports_.path())) << "no temporary file is left";
  }
  // A device that is there already, for those who may not make one.
  EXPECT_EQ(export_to("/dev/null"), kNotRegular);
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);

  const std::string vault_before = read_all(vault_path());
  const char* kOwnFolder = "{\"err\":\"Serialization error: Cannot export into the vault's own folder\"}";
  EXPECT_EQ(export_to(vault_path()), kOwnFolder);
  EXPECT_EQ(export_to(data_dir() / "export.json"), kOwnFolder);
  fs::create_directories(attachments_dir());
  EXPECT_EQ(export_to(attachments_dir() / "export.json"), kOwnFolder);
  // Through a link to the data folder, and through "..": the folder is told by what it is, not how it is named.
  fs::create_symlink(data_dir(), exports_.path() / "data-link");
  EXPECT_EQ(export_to(exports_.path() / "data-link" / "vault.bin"), kOwnFolder);
  EXPECT_EQ(export_to(attachments_dir() / ".." / "vault.bin"), kOwnFolder);
  EXPECT_EQ(read_all(vault_path()), vault_before);
  EXPECT_FALSE(fs::exists(data_dir() / "export.json"));

  EXPECT_EQ(export_to(target), kNull);
  EXPECT_EQ(read_all(target), "{\"entries\":[]}");
  EXPECT_TRUE(call("list_entries", "{}", kRefusalLimit).starts_with("{\"ok\":"));
}

// Attachment writes use temporary files of their own, and what interrupted writes left (under the temporary
// names of earlier and of this version) is cleared away at the next unlock: links and special files are removed
// themselves, never followed or opened; folders and a recorded attachment's `.new` (left by a change of password)
// stay.
TEST_F(SpecialFilesTest, AtAnAttachmentsTemporaryNames) {
  test::TempDir sources;
  const fs::path source = sources.path() / "note.txt";
  write(source, "attached");
  const std::string first = add_attachment(source);
  ASSERT_TRUE(first.starts_with("{\"ok\":\"")) << first;
  const std::string first_id = first.substr(7, 36);

  const std::string id = Uuid::generate_v4().to_string();
  const std::vector<fs::path> names = {
      attachments_dir() / (id + ".tmp"),  // the fixed temporary name of earlier versions
      store::replacement_temp_path(attachments_dir() / commands::attachment_file_name(id)),
      store::replacement_temp_path(attachments_dir() / commands::attachment_pending_name(first_id)),
  };
  const fs::path pending = attachments_dir() / commands::attachment_pending_name(first_id);
  write(pending, "left by a change of password");
  for (const Kind kind : kinds_) {
    SCOPED_TRACE(kind_name(kind));
    for (const fs::path& name : names) make(kind, name, outside_.path() / "target.txt");
    EXPECT_EQ(call("lock", "{}", kRefusalLimit), kNull);
    EXPECT_EQ(call("unlock", kUnlock, kAnswerLimit), kOkSession);
    for (const fs::path& name : names) {
      EXPECT_EQ(fs::exists(fs::symlink_status(name)), kind == Kind::Folder) << name;
      fs::remove_all(name);
    }
    EXPECT_TRUE(fs::exists(pending));
    const std::string added = add_attachment(source);
    EXPECT_TRUE(added.starts_with("{\"ok\":\"")) << added;
  }
  EXPECT_EQ(call("get_attachment", "{\"id\":\"" + first_id + "\"}", kRefusalLimit), "{\"ok\":\"YXR0YWNoZWQ=\"}");
}

// An attachment's file replaced by a special file reads as a missing attachment, at once.
TEST_F(SpecialFilesTest, AtAnAttachmentsFile) {
  test::TempDir sources;
  const fs::path source = sources.path() / "note.txt";
  write(source, "attached");
  const std::string added = add_attachment(source);
  ASSERT_TRUE(added.starts_with("{\"ok\":\"")) << added;
  const std::string id = added.substr(7, 36);
  const fs::path file = attachments_dir() / commands::attachment_file_name(id);
  const fs::path kept = attachments_dir() / "kept";
  fs::rename(file, kept);
  for (const Kind kind : kinds_) {
    SCOPED_TRACE(kind_name(kind));
    make(kind, file, outside_.path() / "target.txt");
    EXPECT_EQ(call("get_attachment", "{\"id\":\"" + id + "\"}", kRefusalLimit), "{\"err\":\"Item not found\"}");
    EXPECT_TRUE(still_there(kind, file));
    fs::remove_all(file);
  }
  fs::rename(kept, file);
  EXPECT_EQ(call("get_attachment", "{\"id\":\"" + id + "\"}", kRefusalLimit), "{\"ok\":\"YXR0YWNoZWQ=\"}");
}

}  // namespace
}  // namespace quorix::test_support
