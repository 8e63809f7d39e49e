/*
 * Covers backup code lists at two levels: functions that check a request and change a Vault in
 * memory, then the same actions as JSON commands through the dispatcher. An add is first checked,
 * which yields a cleaned list, and then stored; later calls address a code by its position in that
 * stored list, not in the request. Marks sit beside the codes, so replacing the codes clears them
 * and deleting the entry carries them into the trash.
 */
#include "commands/backup_codes/backup_code_commands.hpp"

#include <gtest/gtest.h>

#include "open_vault_test_support.hpp"

namespace quorix::commands {
namespace {

AddBackupCodeEntryRequest add_request(std::string name, std::vector<std::string> codes) {
  return AddBackupCodeEntryRequest{std::move(name), std::nullopt, std::move(codes), std::nullopt};
}

// Runs an add in its two steps: the check produces the cleaned list, which is then moved into the
// vault along with the request it came from.
Uuid add(Vault& vault, std::vector<std::string> codes) {
  const auto request = add_request("Bank", std::move(codes));
  auto checked = checked_new_backup_code_list(request);
  EXPECT_TRUE(checked);
  return add_backup_code_entry_to(vault, std::move(*checked), request);
}

TEST(BackupCodeCommands, ChecksNameThenCodesBeforeTheVault) {
  // The first case breaks both rules, and the name is what gets reported. A code of only spaces
  // counts as no code, while 21 equal codes are still too many because repeats are not merged
  // before counting.
  const std::pair<AddBackupCodeEntryRequest, std::string> cases[] = {
      {add_request(" ", {}), "Serialization error: Name is required"},
      {add_request(std::string(129, 'n'), {}), "Serialization error: Name too long"},
      {add_request("n", {" "}), "Serialization error: At least one backup code is required"},
      {add_request("n", std::vector<std::string>(21, "c")), "Serialization error: Too many backup codes (max 20)"},
      {add_request("n", {std::string(65, 'c')}), "Serialization error: A backup code is too long"},
  };
  for (const auto& [request, text] : cases)
    EXPECT_EQ(checked_new_backup_code_list(request).error().to_string(), text);
}

TEST(BackupCodeCommands, MarksCodesUsedAndCountsThem) {
  Vault vault;
  // Codes are trimmed and blanks dropped, but repeats stay: these five become kq-1, kq-2, kq-3,
  // kq-1 at indexes 0 to 3.
  const Uuid id = add(vault, {" kq-1 ", "", "kq-2", "kq-3", "kq-1"});
  ASSERT_EQ(vault.backup_code_entries[0].codes.size(), 4u);
  EXPECT_EQ(vault.backup_code_entries[0].codes[0].code, "kq-1");

  ASSERT_TRUE(mark_backup_code_used_in(vault, {id, {0}}));
  // Index 3 holds the same text as index 0, but marking goes by position, so each is marked
  // separately and used_count ends at 2 after three calls.
  ASSERT_TRUE(mark_backup_code_used_in(vault, {id, {3}}));
  ASSERT_TRUE(mark_backup_code_used_in(vault, {id, {3}}));  // already used: still fine
  EXPECT_EQ(mark_backup_code_used_in(vault, {id, {4}}).error().to_string(),
            "Serialization error: Invalid backup code index");
  // The largest 64-bit index guards the bound check against overflow: adding one to it would wrap
  // to 0 and look like a valid position.
  EXPECT_EQ(mark_backup_code_used_in(vault, {id, {UINT64_MAX}}).error().to_string(),
            "Serialization error: Invalid backup code index");
  EXPECT_EQ(mark_backup_code_used_in(vault, {Uuid::generate_v4(), {0}}).error(), AppError::not_found());

  const BackupCodeEntryListResponse listed = backup_code_entry_list(vault);
  const auto& summary = listed.backup_code_entries.at(0);
  EXPECT_EQ(summary.code_count, 4u);
  EXPECT_EQ(summary.used_count, 2u);
  EXPECT_EQ(json::encode_compact(listed).find("kq-"), std::string::npos);
  auto full = backup_code_entry_of(vault, id);
  ASSERT_TRUE(full);
  EXPECT_TRUE(full->codes[0].used);
  EXPECT_FALSE(full->codes[1].used);
  EXPECT_FALSE(backup_code_entry_of(vault, Uuid::generate_v4()));
}

TEST(BackupCodeCommands, AnUpdateWithNewCodesResetsEveryMarkAndARefusedOneChangesNothing) {
  Vault vault;
  const Uuid id = add(vault, {"a1", "b2"});
  ASSERT_TRUE(mark_backup_code_used_in(vault, {id, {0}}));

  const Vault before = vault;
  // The request also carries a new name and issuer, so comparing whole vaults shows that neither
  // was applied before the empty code list was refused.
  auto refused = update_backup_code_entry_in(vault, {id, "New name", "Iss", std::vector<std::string>{}, true});
  EXPECT_EQ(refused.error().to_string(), "Serialization error: At least one backup code is required");
  EXPECT_EQ(vault, before);

  // An absent field leaves its value alone, so the mark survives, while an empty issuer counts as
  // a value and is stored.
  ASSERT_TRUE(update_backup_code_entry_in(vault, {id, std::nullopt, "", std::nullopt, std::nullopt}));
  EXPECT_TRUE(vault.backup_code_entries[0].codes[0].used);
  EXPECT_EQ(vault.backup_code_entries[0].issuer, "");

  // `a1` is in both the old and the new list, yet its mark is cleared: marks are not matched up by
  // code text.
  ASSERT_TRUE(update_backup_code_entry_in(vault, {id, " Renamed ", std::nullopt, std::vector<std::string>{"a1", "z9"},
                                                  std::nullopt}));
  EXPECT_EQ(vault.backup_code_entries[0].name, "Renamed");
  EXPECT_EQ(vault.backup_code_entries[0].issuer, "");
  EXPECT_FALSE(vault.backup_code_entries[0].codes[0].used);
  EXPECT_EQ(vault.backup_code_entries[0].codes[1].code, "z9");
}

TEST(BackupCodeCommands, DeletingKeepsEveryCodeAndMarkInTheTrash) {
  Vault vault;
  const Uuid id = add(vault, {"a1", "b2"});
  ASSERT_TRUE(mark_backup_code_used_in(vault, {id, {1}}));
  delete_backup_code_entry_from(vault, id);
  // The second delete finds no entry and must not add another trash item.
  delete_backup_code_entry_from(vault, id);
  EXPECT_TRUE(vault.backup_code_entries.empty());
  ASSERT_EQ(vault.trash.size(), 1u);
  EXPECT_EQ(vault.trash[0].item_type, TrashItemType::BackupCodeEntry);
  EXPECT_NE(json::encode_compact(vault.trash[0].data).find(R"({"code":"b2","used":true})"), std::string::npos);
}

class BackupCodeDispatchTest : public testing::OpenVaultTest {};

TEST_F(BackupCodeDispatchTest, KeepsListsMarksCodesAndAnswersTheirForms) {
  const std::string id = testing::ok_text(
      answer("add_backup_code_entry", R"({"request":{"name":" Bank ","codes":[" kq-1 ","","kq-2"],"issuer":null}})"));
  ASSERT_EQ(id.size(), 36u);
  EXPECT_EQ(answer("mark_backup_code_used", R"({"request":{"id":")" + id + R"(","index":1}})"), R"({"ok":null})");
  // The blank code was dropped, so three submitted codes became two and index 2 is already out of
  // range.
  EXPECT_EQ(answer("mark_backup_code_used", R"({"request":{"id":")" + id + R"(","index":2}})"),
            R"({"err":"Serialization error: Invalid backup code index"})");

  const std::string full = answer("get_backup_code_entry", R"({"id":")" + id + "\"}");
  // With position 0, rfind can match only at the start, which makes this a prefix check. It stops
  // at created_at because that value changes from run to run.
  EXPECT_EQ(full.rfind(R"({"ok":{"id":")" + id +
                           R"(","name":"Bank","issuer":null,"favorite":false,"codes":[{"code":"kq-1","used":false},)"
                           R"({"code":"kq-2","used":true}],"created_at":")",
                       0),
            0u)
      << full;
  const std::string listed = answer("list_backup_code_entries");
  EXPECT_NE(listed.find(R"("code_count":2,"used_count":1)"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("kq-"), std::string::npos);
  EXPECT_EQ(answer("get_backup_code_entry", R"({"id":")" + Uuid::generate_v4().to_string() + "\"}"), R"({"ok":null})");

  EXPECT_EQ(answer("delete_backup_code_entry", R"({"request":{"id":")" + id + "\"}}"), R"({"ok":null})");
  const Vault saved = saved_vault();
  EXPECT_TRUE(saved.backup_code_entries.empty());
  ASSERT_EQ(saved.trash.size(), 1u);
  EXPECT_EQ(saved.trash[0].item_type, TrashItemType::BackupCodeEntry);
}

TEST(BackupCodeDispatch, AnAddIsCheckedBeforeTheVaultIsAskedFor) {
  test::TempDir root;
  testing::ScopedAppdata appdata(root.path());
  Dispatcher locked(HostActions{});
  EXPECT_EQ(testing::call(locked, "add_backup_code_entry", R"({"request":{"name":" ","codes":["a"]}})").json,
            "\"Serialization error: Name is required\"");
  EXPECT_EQ(testing::call(locked, "add_backup_code_entry", R"({"request":{"name":"n","codes":[]}})").json,
            "\"Serialization error: At least one backup code is required\"");
  EXPECT_EQ(testing::call(locked, "add_backup_code_entry", R"({"request":{"name":"n","codes":["a"]}})").json,
            "\"Vault is locked\"");
  // An update answers in the opposite order to an add: the name is blank here too, but the lock is
  // reported first.
  EXPECT_EQ(testing::call(locked, "update_backup_code_entry",
                          R"({"request":{"id":"6f1c0c1e-9a3b-4d2e-8f00-0123456789ab","name":" "}})").json,
            "\"Vault is locked\"");
}

}  // namespace
}  // namespace quorix::commands
