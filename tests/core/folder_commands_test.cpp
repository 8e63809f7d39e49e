// The folder commands and the icon list through the command driver: names and their checks, positions and order,
// deleting into the trash with the folder's items unfiled.
#include "commands/entries/folder_commands.hpp"

#include "commands/cards/card_commands.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/item_vault_fixture.hpp"

namespace quorix::test_support {
namespace {

// The two ends of the position range, for the case where the largest position has no successor:
// after kMax the next folder gets kMin.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The exact compact answer of list_available_icons. It is compared as text, so a changed order of
// the icons fails as surely as a missing one.
constexpr std::string_view kIconList =
    R"(["key","lock","globe","mail","credit","shopping","social","game","wifi","cloud","server","code","folder",)"
    R"("fileText","shield","briefcase","home","work","music","camera","link","box","star","heart"])";

// Pastes `json` in as it stands, so the caller passes finished JSON text, quotes and escapes
// included.
std::string request(const std::string& json) { return "{\"request\":" + json + "}"; }
// The message is not escaped on its way into the JSON, so this suits only texts without quotes or
// backslashes.
std::string serialization_error(std::string_view message) {
  return "{\"err\":\"Serialization error: " + std::string(message) + "\"}";
}

// Keeps the order of the vector, so comparing the result checks the order of the folders as well
// as their names.
std::vector<std::string> names(const std::vector<Folder>& folders) {
  std::vector<std::string> out;
  for (const Folder& folder : folders) out.push_back(folder.name);
  return out;
}

std::vector<std::int32_t> positions(const std::vector<Folder>& folders) {
  std::vector<std::int32_t> out;
  for (const Folder& folder : folders) out.push_back(folder.position);
  return out;
}

class FolderCommandsTest : public ItemVaultTest {};

// The cases share one vault and run in order, each accepted name being one that later cases can
// clash with. "  Work  " is stored trimmed as "Work", which is why "WORK" and "work" are refused
// after it.
TEST_F(FolderCommandsTest, AddFolderChecksTheNameAgainstEveryFolder) {
  struct Case {
    std::string request;
    std::string error;  // empty: accepted
  };
  // 22 euro signs of 3 bytes each make 66 bytes: too long for the limit of 64, though only 22
  // characters. The limit counts bytes.
  const std::string euro_22 = [] {
    std::string s;
    for (int i = 0; i < 22; ++i) s += "\u20ac";
    return s;
  }();
  const Case cases[] = {
      {R"({"name":"  Work  "})", ""},
      {R"({"name":"WORK"})", serialization_error("A folder with this name already exists")},
      {R"({"name":"work","icon":"star"})", serialization_error("A folder with this name already exists")},
      {R"({"name":"Work2"})", ""},
      {R"({"name":" \t "})", serialization_error("Folder name cannot be empty")},
      {R"({"name":""})", serialization_error("Folder name cannot be empty")},
      {"{\"name\":\"" + std::string(64, 'f') + "\"}", ""},
      {"{\"name\":\"" + std::string(65, 'g') + "\"}", serialization_error("Folder name too long")},
      {"{\"name\":\"" + euro_22 + "\"}", serialization_error("Folder name too long")},
      {R"({"name":"\u00c4rger"})", ""},
      {R"({"name":"\u00e4rger"})", ""},  // only A to Z count as the same letter in either case
  };
  for (const Case& c : cases) {
    const std::string answer = call("add_folder", request(c.request));
    // The answer holds the new folder's id, which cannot be known beforehand, so only its start is
    // compared.
    if (c.error.empty()) {
      EXPECT_TRUE(answer.starts_with("{\"ok\":\"")) << c.request << " " << answer;
    } else {
      EXPECT_EQ(answer, c.error) << c.request;
    }
  }
  const Vault saved = stored();
  // Five of the eleven requests were accepted. The unbroken positions 0 to 4 show that a refused
  // name neither leaves a folder behind nor uses up a position.
  EXPECT_EQ(names(saved.folders),
            (std::vector<std::string>{"Work", "Work2", std::string(64, 'f'), "\u00c4rger", "\u00e4rger"}));
  EXPECT_EQ(positions(saved.folders), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  for (const Folder& folder : saved.folders) {
    EXPECT_EQ(folder.created_at, folder.updated_at);
    EXPECT_EQ(folder.parent_id, std::nullopt);
    EXPECT_EQ(folder.icon, std::nullopt);
  }
}

TEST_F(FolderCommandsTest, AddFolderKeepsOnlyIconsOfTheSet) {
  // The first string is pasted into the request as raw JSON, hence the inner quotes and the bare
  // null. An icon is trimmed, then matched with case; one outside the set is dropped and the
  // folder is still added, so each case yields an id.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"("  star ")", "star"}, {R"("Star")", std::nullopt}, {R"("unicorn")", std::nullopt},
      {R"("")", std::nullopt},  {"null", std::nullopt},       {R"("fileText")", "fileText"},
  };
  int n = 0;
  for (const auto& [icon, stored_icon] : cases) {
    const Uuid id = added("add_folder", "{\"name\":\"f" + std::to_string(n++) + "\",\"icon\":" + icon + "}");
    const Vault saved = stored();
    // A new folder goes to the end of the stored list, so back() is the one just added.
    EXPECT_EQ(saved.folders.back().id, id);
    EXPECT_EQ(saved.folders.back().icon, stored_icon) << icon;
  }
}

TEST_F(FolderCommandsTest, AddFolderTakesThePositionAfterTheLargest) {
  struct Case {
    std::vector<std::int32_t> positions;
    std::int32_t next;
  };
  // The next position is the largest plus one, wherever the largest stands: 3 in {0, 3} gives 4,
  // and -5 alone gives -4 rather than starting again at 0. With kMax in the list the sum wraps
  // round to kMin.
  for (const Case& c : {Case{{0, 3}, 4}, Case{{-5}, -4}, Case{{kMax, 2}, kMin}}) {
    Vault vault;
    int n = 0;
    for (std::int32_t p : c.positions) vault.folders.push_back(make_folder("f" + std::to_string(n++), p));
    open(vault);
    added("add_folder", R"({"name":"new"})");
    // Adding does not sort: even the folder that got kMin, now the smallest position, is last in
    // the stored list.
    EXPECT_EQ(stored().folders.back().position, c.next);
  }
}

TEST_F(FolderCommandsTest, WithoutAnOpenVaultOnlyTheNameChecksAndTheIconListAnswer) {
  ASSERT_EQ(call("lock"), R"({"ok":null})");
  // A blank name is refused before the command looks for an open vault, so it gets the name error
  // even while locked. The valid name below passes that check and meets the lock.
  EXPECT_EQ(call("add_folder", request(R"({"name":"  "})")),
            serialization_error("Folder name cannot be empty"));
  EXPECT_EQ(call("add_folder", request(R"({"name":"ok"})")), R"({"err":"Vault is locked"})");
  const std::string id = quoted(Uuid::generate_v4());
  // update_folder checks its name only once the vault is open.
  EXPECT_EQ(call("update_folder", request("{\"id\":" + id + R"(,"name":""})")),
            R"({"err":"Vault is locked"})");
  EXPECT_EQ(call("delete_folder", request("{\"id\":" + id + "}")), R"({"err":"Vault is locked"})");
  EXPECT_EQ(call("reorder_folders", request(R"({"ordered_ids":[]})")), R"({"err":"Vault is locked"})");
  EXPECT_EQ(call("list_folders"), R"({"err":"Vault is locked"})");
  EXPECT_EQ(call("list_available_icons"), "{\"ok\":" + std::string(kIconList) + "}");
}

TEST_F(FolderCommandsTest, TheIconListNeedsNoVaultFile) {
  // With the file gone, an answer that depended on reading the vault would fail.
  std::filesystem::remove(vault_path());
  EXPECT_EQ(call("list_available_icons"), "{\"ok\":" + std::string(kIconList) + "}");
}

// The order of the checks shows in the answer: an unknown id with a blank or taken name gets the
// name error, and only a free name, or none at all, gets as far as "Item not found".
TEST_F(FolderCommandsTest, UpdateFolderChecksEveryNameBeforeLookingTheFolderUp) {
  Vault vault;
  vault.folders.push_back(make_folder("work", 3));
  vault.folders.push_back(make_folder("Home", 1));
  vault.folders[0].icon = "briefcase";
  open(vault);
  // This folder is stored as "work" and its neighbour as "Home", so "home" clashes with the
  // neighbour while "Work" clashes only with the folder itself.
  const std::string work = quoted(vault.folders[0].id);
  const std::string unknown = quoted(Uuid::generate_v4());
  struct Case {
    std::string request;
    std::string answer;
  };
  const Case refused[] = {
      {"{\"id\":" + work + R"(,"name":"home"})", serialization_error("A folder with this name already exists")},
      {"{\"id\":" + work + R"(,"name":"\t"})", serialization_error("Folder name cannot be empty")},
      {"{\"id\":" + work + R"(,"name":")" + std::string(65, 'n') + R"(","icon":""})",
       serialization_error("Folder name too long")},
      {"{\"id\":" + unknown + R"(,"name":""})", serialization_error("Folder name cannot be empty")},
      {"{\"id\":" + unknown + R"(,"name":"HOME"})", serialization_error("A folder with this name already exists")},
      {"{\"id\":" + unknown + R"(,"name":"Fresh"})", R"({"err":"Item not found"})"},
      {"{\"id\":" + unknown + "}", R"({"err":"Item not found"})"},
  };
  // Even a save that changes no content alters the bytes of the file, as the delete test shows, so
  // equal bytes prove that no refused request saved anything.
  const std::string file = file_bytes(vault_path());
  for (const Case& c : refused) EXPECT_EQ(call("update_folder", request(c.request)), c.answer) << c.request;
  EXPECT_EQ(file_bytes(vault_path()), file);

  // Renaming a folder to its own name in other case is no clash.
  EXPECT_EQ(call("update_folder", request("{\"id\":" + work + R"(,"name":" Work "})")), R"({"ok":null})");
  Vault saved = stored();
  // Starts from the folder as it was and changes only what the rename may touch, so the comparison
  // covers every other field. The new updated_at comes from the clock; it is copied from the
  // result and checked separately to be later.
  Folder expected = vault.folders[0];
  expected.name = "Work";
  expected.updated_at = saved.folders[0].updated_at;
  EXPECT_GT(expected.updated_at, vault.folders[0].updated_at);
  EXPECT_EQ(saved.folders[0], expected);  // position, icon and created_at stay
  EXPECT_EQ(saved.folders[1], vault.folders[1]);

  // A request without a name leaves the name alone. The icon has three cases: a value replaces it
  // after trimming, an empty string clears it, and a missing field keeps it.
  EXPECT_EQ(call("update_folder", request("{\"id\":" + work + R"(,"icon":" star "})")), R"({"ok":null})");
  EXPECT_EQ(stored().folders[0].icon, "star");
  EXPECT_EQ(call("update_folder", request("{\"id\":" + work + R"(,"icon":""})")), R"({"ok":null})");
  EXPECT_EQ(stored().folders[0].icon, std::nullopt);
  // With neither name nor icon the update still succeeds and still moves updated_at forward.
  EXPECT_EQ(call("update_folder", request("{\"id\":" + work + "}")), R"({"ok":null})");
  saved = stored();
  EXPECT_EQ(saved.folders[0].name, "Work");
  EXPECT_GT(saved.folders[0].updated_at, expected.updated_at);
}

// Two folders and items of three kinds: one entry, the card and the text file lie in the deleted
// folder, and the second entry lies in the other one to show that it keeps its folder.
TEST_F(FolderCommandsTest, DeleteFolderTrashesItAndUnfilesItsItems) {
  Vault vault;
  vault.folders.push_back(make_folder("Gone", 0));
  vault.folders.push_back(make_folder("Stays", 5));
  const Uuid gone = vault.folders[0].id;
  const Uuid stays = vault.folders[1].id;
  vault.entries.push_back(make_entry("in gone"));
  vault.entries.push_back(make_entry("in stays"));
  vault.entries[0].folder_id = gone;
  vault.entries[1].folder_id = stays;
  vault.cards.push_back(make_card("card"));
  vault.cards[0].folder_id = gone;
  vault.text_files.push_back(TextFile{Uuid::generate_v4(), gone, "note", "text", "plain", false, fixed_time(),
                                      fixed_time()});
  open(vault);

  // Asked directly instead of through the skip macro, so that without mount rights only this block
  // is left out and the rest of the test still runs.
  if (test::can_mount()) {
    // Must go out of scope before the delete below, which has to reach the disk.
    SaveBlock block;  // a failed save unfiles nothing and adds nothing
    EXPECT_TRUE(call("delete_folder", request("{\"id\":" + quoted(gone) + "}")).starts_with("{\"err\":"));
    EXPECT_TRUE(call("add_folder", request(R"({"name":"New"})")).starts_with("{\"err\":"));
    EXPECT_TRUE(call("reorder_folders", request("{\"ordered_ids\":[" + quoted(stays) + "]}")).starts_with("{\"err\":"));
    // The list commands answer from the open vault, so this checks that the change in memory was
    // taken back too. The folders can be encoded as they stand because their stored order is
    // already their order by position.
    EXPECT_EQ(ok("list_folders"), json::encode_compact(commands::FolderListResponse{vault.folders}));
    EXPECT_EQ(ok("list_cards"), json::encode_compact(commands::CardListResponse{{commands::summarise_card(vault.cards[0])}}));
  }
  EXPECT_EQ(call("delete_folder", request("{\"id\":" + quoted(gone) + "}")), R"({"ok":null})");

  Vault expected = vault;
  expected.folders.erase(expected.folders.begin());
  expected.entries[0].folder_id.reset();
  expected.cards[0].folder_id.reset();
  expected.text_files[0].folder_id.reset();
  Vault saved = stored();
  // Stops the test here if the trash is empty, as the next lines read its first item.
  ASSERT_EQ(saved.trash.size(), 1u);
  EXPECT_EQ(saved.trash[0].item_type, TrashItemType::Folder);
  EXPECT_EQ(saved.trash[0].data, folder_to_value(vault.folders[0]));
  // The trash item has an id of its own; the folder's id is kept inside its data.
  EXPECT_NE(saved.trash[0].id, gone);
  // The id of the trash item is made during the delete, so the checked trash is taken over before
  // the vaults are compared whole.
  expected.trash = saved.trash;
  EXPECT_EQ(saved, expected);  // items keep everything else, updated_at included; positions are not renumbered

  // An unknown id answers null and saves all the same.
  const std::string file = file_bytes(vault_path());
  EXPECT_EQ(call("delete_folder", request("{\"id\":" + quoted(gone) + "}")), R"({"ok":null})");
  EXPECT_NE(file_bytes(vault_path()), file);
  // Still a single trash item: deleting the same id again adds no second one.
  EXPECT_EQ(stored(), expected);
}

// By position the order is m (-2), then z and a (both 1), then x (3). z stays before a because it
// was stored first; names do not break ties here, unlike in reorder_folders.
TEST_F(FolderCommandsTest, ListFoldersAnswersByPositionKeepingTiesInStoredOrder) {
  EXPECT_EQ(call("list_folders"), R"({"ok":{"folders":[]}})");
  Vault vault;
  vault.folders.push_back(make_folder("x", 3));
  vault.folders.push_back(make_folder("z", 1));
  vault.folders.push_back(make_folder("a", 1));
  vault.folders.push_back(make_folder("m", -2));
  open(vault);
  const auto listed = decoded<commands::FolderListResponse>(ok("list_folders")).folders;
  EXPECT_EQ(names(listed), (std::vector<std::string>{"m", "z", "a", "x"}));
  EXPECT_EQ(listed[0], vault.folders[3]);
}

// A listed folder gets its index in the request as its position, an unlisted one keeps the
// position it had, and the folders are then stored by position and name.
TEST_F(FolderCommandsTest, ReorderGivesIndexesAndKeepsTheFileInDisplayOrder) {
  struct Case {
    std::vector<std::pair<std::string, std::int32_t>> folders;
    std::vector<int> order;  // indexes into folders; -1 for an id that names no folder
    std::vector<std::string> stored_names;
    std::vector<std::int32_t> stored_positions;
  };
  // In the first case C gets 0, the unknown id uses up 1 and A gets 2; B, not listed, keeps 1,
  // giving C, B, A. In the last case A gets 0, B gets 1, then A gets 2, so B comes first.
  const Case cases[] = {
      {{{"A", 0}, {"B", 1}, {"C", 2}}, {2, -1, 0}, {"C", "B", "A"}, {0, 1, 2}},
      {{{"a", 0}, {"Z", 5}}, {1}, {"Z", "a"}, {0, 0}},  // ties by name bytes: upper case first
      {{{"b", 1}, {"a", 1}, {"c", 0}}, {}, {"c", "a", "b"}, {0, 1, 1}},
      {{{"A", 7}, {"B", 8}}, {0, 1, 0}, {"B", "A"}, {1, 2}},  // listed twice: the last index counts
  };
  for (const Case& c : cases) {
    Vault vault;
    for (const auto& [name, position] : c.folders) vault.folders.push_back(make_folder(name, position));
    open(vault);
    std::string ids;
    // Each -1 becomes a fresh random id, which matches no folder in the vault.
    for (int i : c.order) ids += (ids.empty() ? "" : ",") + quoted(i < 0 ? Uuid::generate_v4() : vault.folders[i].id);
    EXPECT_EQ(call("reorder_folders", request("{\"ordered_ids\":[" + ids + "]}")), R"({"ok":null})");
    const Vault saved = stored();
    EXPECT_EQ(names(saved.folders), c.stored_names);
    EXPECT_EQ(positions(saved.folders), c.stored_positions);
    // A new position does not count as an edit, so updated_at stays as it was.
    for (const Folder& folder : saved.folders) EXPECT_EQ(folder.updated_at, fixed_time());
  }
}

}  // namespace
}  // namespace quorix::test_support
