/*
 * Tests note commands at two levels: functions called directly on a Vault in memory, then JSON
 * commands sent through a dispatcher and compared as answer text. An add runs in two steps, and
 * the order matters: checked_new_note validates the request without a vault, then add_text_file_to
 * stores the checked note. The dispatcher tests confirm the same rules in the JSON answers and in
 * what saved_vault() returns.
 */
#include "commands/notes/note_commands.hpp"

#include <gtest/gtest.h>

#include "open_vault_test_support.hpp"

namespace quorix::commands {
namespace {

// Folder, favorite and format stay unset, so a note added from this request shows the defaults.
AddTextFileRequest add_request(std::string title, std::optional<std::string> content = std::nullopt) {
  return AddTextFileRequest{std::move(title), std::move(content), std::nullopt, std::nullopt, std::nullopt};
}

// Only for requests that pass the check: the result is dereferenced even after EXPECT_TRUE has
// recorded a failure.
Uuid add(Vault& vault, const AddTextFileRequest& request) {
  auto checked = checked_new_note(request);
  EXPECT_TRUE(checked);
  return add_text_file_to(vault, std::move(*checked), request);
}

TEST(NoteCommands, ChecksTitleThenContentBeforeTheVault) {
  // The second case breaks both limits, and the title's error must win. The third is one over the
  // content limit: 512 * 1024 + 1 = 524289.
  const std::pair<AddTextFileRequest, std::string> cases[] = {
      {add_request(" \n "), "Serialization error: Title cannot be empty"},
      {add_request(std::string(257, 't'), std::string(600000, 'c')), "Serialization error: Title too long"},
      {add_request("t", std::string(524289, 'c')), "Serialization error: Content too large (max 512 KB)"},
  };
  for (const auto& [request, text] : cases) EXPECT_EQ(checked_new_note(request).error().to_string(), text);
  // Both limits are inclusive: 256 and 524288 still pass.
  EXPECT_TRUE(checked_new_note(add_request(std::string(256, 't'), std::string(524288, 'c'))));
}

TEST(NoteCommands, AddsWithDefaultsAndKeepsOnlyAnExistingFolder) {
  Vault vault;
  const Uuid folder = Uuid::generate_v4();
  vault.folders.push_back(Folder{folder, std::nullopt, "F", std::nullopt, UtcTime::now(), UtcTime::now(), 0});

  const Uuid plain = add(vault, add_request("  Note  "));
  AddTextFileRequest in_folder{"In folder", "  body  ", folder, true, "markdown"};
  const Uuid filed = add(vault, in_folder);
  // Neither an unknown folder nor an unknown format refuses the add: the folder is dropped and the
  // format becomes plain. Format names are case-sensitive, so "Markdown" is not "markdown".
  AddTextFileRequest lost{"Lost", std::nullopt, Uuid::generate_v4(), std::nullopt, "Markdown"};
  add(vault, lost);

  ASSERT_EQ(vault.text_files.size(), 3u);
  EXPECT_EQ(vault.text_files[0].id, plain);
  EXPECT_EQ(vault.text_files[0].title, "Note");
  EXPECT_EQ(vault.text_files[0].content, "");
  EXPECT_EQ(vault.text_files[0].format, "plain");
  EXPECT_FALSE(vault.text_files[0].favorite);
  EXPECT_EQ(vault.text_files[1].id, filed);
  EXPECT_EQ(vault.text_files[1].folder_id, folder);
  EXPECT_EQ(vault.text_files[1].content, "  body  ");
  EXPECT_EQ(vault.text_files[1].format, "markdown");
  EXPECT_FALSE(vault.text_files[2].folder_id);
  EXPECT_EQ(vault.text_files[2].format, "plain");

  EXPECT_EQ(text_file_list(vault).text_files, vault.text_files);
  EXPECT_EQ(text_file_of(vault, filed), vault.text_files[1]);
  EXPECT_FALSE(text_file_of(vault, Uuid::generate_v4()));
}

TEST(NoteCommands, ARefusedUpdateChangesNothing) {
  Vault vault;
  const Uuid id = add(vault, add_request("Old", "old body"));
  const Vault before = vault;
  // Only the content is invalid here. Comparing the whole vault shows that the valid title,
  // favorite and format were not written before the refusal.
  auto refused = update_text_file_in(vault, {id, "New", std::string(524289, 'c'), true, "markdown"});
  EXPECT_EQ(refused.error().to_string(), "Serialization error: Content too large (max 512 KB)");
  EXPECT_EQ(vault, before);
  EXPECT_EQ(update_text_file_in(vault, {Uuid::generate_v4(), "x", {}, {}, {}}).error(), AppError::not_found());

  // An absent content keeps the old body. The note was plain already; the dispatcher test below
  // starts from markdown and shows that an unknown format resets it to plain.
  ASSERT_TRUE(update_text_file_in(vault, {id, " New ", std::nullopt, true, "rich"}));
  EXPECT_EQ(vault.text_files[0].title, "New");
  EXPECT_EQ(vault.text_files[0].content, "old body");
  EXPECT_EQ(vault.text_files[0].format, "plain");
  EXPECT_TRUE(vault.text_files[0].favorite);
}

TEST(NoteCommands, DeletingMovesTheNoteToTheTrashOnce) {
  Vault vault;
  const Uuid id = add(vault, add_request("Gone", "text"));
  delete_text_file_from(vault, id);
  // Deleting an id that is already gone must not add a second trash record.
  delete_text_file_from(vault, id);
  EXPECT_TRUE(vault.text_files.empty());
  ASSERT_EQ(vault.trash.size(), 1u);
  EXPECT_EQ(vault.trash[0].item_type, TrashItemType::TextFile);
  EXPECT_NE(json::encode_compact(vault.trash[0].data).find("\"content\":\"text\""), std::string::npos);
}

class NoteDispatchTest : public testing::OpenVaultTest {};

TEST_F(NoteDispatchTest, WritesReadsAndDeletesNotesInTheirStoredForm) {
  const std::string id = testing::ok_text(
      answer("add_text_file", R"({"request":{"title":"  Plan  ","content":" line\n","format":"markdown"}})"));
  // A UUID as text: 32 hex digits and 4 hyphens.
  ASSERT_EQ(id.size(), 36u);
  const std::string note = answer("get_text_file", R"({"id":")" + id + "\"}");
  // rfind with position 0 matches only at the start, so this fixes the field order up to favorite
  // and leaves the rest open. The title is trimmed, while the content keeps its leading space and
  // newline.
  EXPECT_EQ(note.rfind(R"({"ok":{"id":")" + id +
                           R"(","folder_id":null,"title":"Plan","content":" line\n","format":"markdown","favorite":false,)",
                       0),
            0u)
      << note;
  EXPECT_EQ(answer("list_text_files").rfind(R"({"ok":{"text_files":[{"id":")" + id, 0), 0u);
  EXPECT_EQ(answer("update_text_file", R"({"request":{"id":")" + id + R"(","title":" "}})"),
            R"({"err":"Serialization error: Title cannot be empty"})");
  EXPECT_EQ(answer("update_text_file", R"({"request":{"id":")" + id + R"(","format":"Markdown"}})"), R"({"ok":null})");
  EXPECT_EQ(saved_vault().text_files.at(0).format, "plain");
  // Reading an unknown id answers null, not an error.
  EXPECT_EQ(answer("get_text_file", R"({"id":")" + Uuid::generate_v4().to_string() + "\"}"), R"({"ok":null})");

  EXPECT_EQ(answer("delete_text_file", R"({"request":{"id":")" + id + "\"}}"), R"({"ok":null})");
  EXPECT_EQ(answer("list_text_files"), R"({"ok":{"text_files":[]}})");
  EXPECT_EQ(saved_vault().trash.size(), 1u);
}

TEST(NoteDispatch, AnAddIsCheckedBeforeTheVaultIsAskedFor) {
  test::TempDir root;
  testing::ScopedAppdata appdata(root.path());
  Dispatcher locked(HostActions{});
  // The vault is locked in both calls, yet the blank title gets its own error; only a valid
  // request gets as far as the lock.
  EXPECT_EQ(testing::call(locked, "add_text_file", R"({"request":{"title":" "}})").json,
            "\"Serialization error: Title cannot be empty\"");
  EXPECT_EQ(testing::call(locked, "add_text_file", R"({"request":{"title":"t"}})").json, "\"Vault is locked\"");
}

}  // namespace
}  // namespace quorix::commands
