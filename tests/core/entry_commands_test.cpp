// The login-entry commands through the command driver: answers and error texts, what reaches the vault file, the
// history and its bound, the trash, attachment files, positions, and failed saves.
#include "commands/entries/entry_commands.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/item_vault_fixture.hpp"

namespace quorix::test_support {
namespace {

using commands::EntryListResponse;

// The two ends of the 32-bit position range. The cases that use them pin wrap-around: the position
// that follows kMax is kMin.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Counts units, not bytes: a two-byte unit repeated 128 times gives 256 bytes. The length cases
// depend on this difference.
std::string repeat(std::string_view unit, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// Builds the whole answer line for a refused check. The message goes in without JSON escaping, so
// it must hold no quotes or backslashes. Failed saves answer with the same prefix, as the
// failed-save test expects.
std::string serialization_error(std::string_view message) {
  return "{\"err\":\"Serialization error: " + std::string(message) + "\"}";
}

// Adds to the fixture the two argument shapes these commands take: most want their fields wrapped
// in a "request" object, while get_entry and touch_entry_used take a bare id.
class EntryCommandsTest : public ItemVaultTest {
 protected:
  static std::string request(const std::string& json) { return "{\"request\":" + json + "}"; }
  static std::string id_argument(const Uuid& id) { return "{\"id\":" + quoted(id) + "}"; }
  // Reads one entry back through the driver, password included. A null answer becomes a default
  // Entry, so a missing entry shows up as failed comparisons in the calling test instead of a read
  // from an empty optional.
  static Entry get_entry(const Uuid& id) {
    return decoded<std::optional<Entry>>(ok("get_entry", id_argument(id))).value_or(Entry{});
  }
};

TEST_F(EntryCommandsTest, AddEntryChecksTitleAndPasswordBeforeAnythingElse) {
  struct Case {
    std::string request;
    std::string error;  // empty: accepted
    std::string stored_title;
    std::string stored_password;
  };
  // 128 characters of two bytes each make exactly 256 bytes, the longest title accepted. One more
  // "x" gives 257 bytes and is refused although it is only 129 characters, which pins that the
  // limit counts bytes.
  const std::string two_byte_128 = repeat("\u00e9", 128);
  const Case cases[] = {
      {R"({"title":""})", serialization_error("Title cannot be empty"), "", ""},
      {R"({"title":" \t\r\n "})", serialization_error("Title cannot be empty"), "", ""},
      {R"({"title":"\u3000\u00a0\u3000"})", serialization_error("Title cannot be empty"), "", ""},
      {"{\"title\":\"" + repeat("a", 257) + "\"}", serialization_error("Title too long"), "", ""},
      {"{\"title\":\"" + two_byte_128 + "x\"}", serialization_error("Title too long"), "", ""},
      {"{\"title\":\"x\",\"password\":\"" + repeat("p", 513) + "\"}", serialization_error("Password too long"), "",
       ""},
      {"{\"title\":\"x\",\"password\":\"  " + repeat("p", 510) + " \"}", serialization_error("Password too long"),
       "", ""},
      {"{\"title\":\" \",\"password\":\"" + repeat("p", 513) + "\"}", serialization_error("Title cannot be empty"),
       "", ""},
      {"{\"title\":\"  " + two_byte_128 + "\\u3000\"}", "", two_byte_128, "<none>"},
      {"{\"title\":\"" + repeat("a", 256) + "\",\"password\":\"" + repeat("p", 512) + "\"}", "", repeat("a", 256),
       repeat("p", 512)},
      {"{\"title\":\"x\",\"password\":\" " + repeat("p", 510) + " \"}", "", "x", " " + repeat("p", 510) + " "},
      {R"({"title":"x","password":""})", "", "x", ""},
  };
  // All cases run against the same vault, so the accepted entries pile up and the count after the
  // loop covers the whole table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.substr(0, 60));
    const std::string answer = call("add_entry", request(c.request));
    if (!c.error.empty()) {
      EXPECT_EQ(answer, c.error);
      continue;
    }
    // Cuts the id out of {"ok":"<id>"}: 6 characters go in front and the closing brace at the end,
    // 7 in all. A 36-character id in quotes gives an answer of 45 characters, of which the middle
    // 38 are decoded.
    const Entry entry = get_entry(decoded<Uuid>(answer.substr(6, answer.size() - 7)));
    EXPECT_EQ(entry.title, c.stored_title);
    EXPECT_EQ(entry.password.value_or("<none>"), c.stored_password);
  }
  // Only the accepted requests were added; the refused ones changed nothing.
  EXPECT_EQ(stored().entries.size(), 4u);
}

TEST_F(EntryCommandsTest, AddEntryBuildsTheEntryFromTheRequest) {
  Vault vault;
  vault.folders.push_back(make_folder("Work"));
  open(vault);
  const Uuid folder = vault.folders[0].id;

  // Each text field carries blanks or is empty, to show which ones are trimmed: the title and the
  // icon are, the username and the password are not.
  const Uuid full = added("add_entry", R"({"title":" Mail ","username":" me ","password":" pw ","url":"","notes":"n",)"
                                       R"("folder_id":)" + quoted(folder) + R"(,"icon":" key ","favorite":true})");
  // A folder id that names no folder and an icon in the wrong case do not refuse the request; both
  // fields are just left unset.
  const Uuid bare = added("add_entry", R"({"title":"Bare","folder_id":")" + Uuid::generate_v4().to_string() +
                                       R"(","icon":"Key"})");
  // The exact match also pins what stays out of the trace: no title, username or password from the
  // request appears in it.
  EXPECT_EQ(take_trace(), (std::vector<std::string>{"cmd=add_entry add entry", "cmd=add_entry add entry"}));

  const Vault saved = stored();
  ASSERT_EQ(saved.entries.size(), 2u);
  const Entry& a = saved.entries[0];
  EXPECT_EQ(a.id, full);
  EXPECT_EQ(a.title, "Mail");
  EXPECT_EQ(a.username, " me ");  // stored exactly as sent
  EXPECT_EQ(a.password, " pw ");
  // An empty string is kept as a value and not turned into an absent field, unlike the username
  // that the second request leaves out.
  EXPECT_EQ(a.url, "");
  EXPECT_EQ(a.notes, "n");
  EXPECT_EQ(a.folder_id, folder);
  EXPECT_EQ(a.icon, "key");
  EXPECT_TRUE(a.favorite);
  EXPECT_TRUE(a.tags.empty());
  EXPECT_TRUE(a.custom_fields.empty());
  // A new entry has one creation moment for both times, so later tests can tell a change by
  // updated_at moving forward.
  EXPECT_EQ(a.created_at, a.updated_at);
  EXPECT_EQ(a.last_used_at, std::nullopt);
  EXPECT_EQ(a.position, 0);

  const Entry& b = saved.entries[1];
  EXPECT_EQ(b.id, bare);
  EXPECT_EQ(b.folder_id, std::nullopt);  // no such folder: added unfiled
  EXPECT_EQ(b.icon, std::nullopt);       // icons match with case
  EXPECT_EQ(b.username, std::nullopt);
  EXPECT_EQ(b.password, std::nullopt);
  EXPECT_FALSE(b.favorite);
  EXPECT_EQ(b.position, 1);
}

TEST_F(EntryCommandsTest, AddEntryTakesThePositionAfterTheLargest) {
  struct Case {
    std::vector<std::int32_t> positions;
    std::int32_t next;
  };
  // The new position is the largest one plus 1, whatever the order of the entries: {3, -1, 7}
  // gives 8. There is no floor at zero: {-5, -2} gives -1 and {kMin} gives kMin + 1, so the search
  // for the largest must not start from 0. After kMax the sum wraps to kMin instead of failing.
  const Case cases[] = {{{3, -1, 7}, 8}, {{-5, -2}, -1}, {{kMax, 0}, kMin}, {{kMin}, kMin + 1}};
  for (const Case& c : cases) {
    Vault vault;
    for (std::int32_t p : c.positions) vault.entries.push_back(make_entry("e", p));
    open(vault);
    added("add_entry", R"({"title":"new"})");
    // Reads the last entry because a new one is appended to the list, whatever its position number
    // is.
    EXPECT_EQ(stored().entries.back().position, c.next);
  }
}

TEST_F(EntryCommandsTest, WithoutAnOpenVaultChecksStillAnswerFirst) {
  ASSERT_EQ(call("lock"), R"({"ok":null})");
  // Throws away the lines written so far, so that the next look shows only what add_entry wrote.
  take_trace();
  EXPECT_EQ(call("add_entry", request(R"({"title":"  "})")), serialization_error("Title cannot be empty"));
  // A refused title leaves no trace line, so the check runs before the command is traced. The
  // valid title below is traced first and only then fails on the locked vault.
  EXPECT_EQ(take_trace(), std::vector<std::string>{});
  EXPECT_EQ(call("add_entry", request(R"({"title":"ok"})")), R"({"err":"Vault is locked"})");
  EXPECT_EQ(take_trace(), std::vector<std::string>{"cmd=add_entry add entry"});
  EXPECT_EQ(call("list_entries"), R"({"err":"Vault is locked"})");
  EXPECT_EQ(take_trace(), std::vector<std::string>{"cmd=list_entries list entries"});
  const Uuid id = Uuid::generate_v4();
  // These two commands write no trace line: the next look at the trace finds only the update and
  // delete lines, though nothing is taken in between.
  for (std::string_view command : {"get_entry", "touch_entry_used"}) {
    EXPECT_EQ(call(command, id_argument(id)), R"({"err":"Vault is locked"})") << command;
  }
  EXPECT_EQ(call("update_entry", request("{\"id\":" + quoted(id) + "}")), R"({"err":"Vault is locked"})");
  EXPECT_EQ(call("delete_entry", request("{\"id\":" + quoted(id) + "}")), R"({"err":"Vault is locked"})");
  EXPECT_EQ(take_trace(), (std::vector<std::string>{"cmd=update_entry id=" + id.to_string() + " update entry",
                                                     "cmd=delete_entry id=" + id.to_string() + " delete entry"}));
  EXPECT_EQ(call("reorder_entries", request(R"({"ordered_ids":[]})")), R"({"err":"Vault is locked"})");
}

TEST_F(EntryCommandsTest, ListEntriesAnswersEveryEntryWithoutItsPassword) {
  EXPECT_EQ(call("list_entries"), R"({"ok":{"entries":[]}})");

  Vault vault;
  // The title needs every kind of care in JSON: quotes, a backslash, a line break, a non-ASCII
  // letter and a control character. The positions 9, 1, 5 differ from the vault order, so a sorted
  // answer would fail.
  vault.entries.push_back(make_entry("first \"quoted\" \\ line\nbreak \u00fc\x01", 9));
  vault.entries.push_back(make_entry("second", 1));
  vault.entries[1].tags = {"t"};
  vault.entries[1].custom_fields = {CustomField{"pin", "1234", true}};
  vault.entries[1].notes = "notes stay";
  vault.entries.push_back(make_entry("no password", 5));
  vault.entries[2].password.reset();
  open(vault);

  // The expected answer is the stored entries with nothing but the password removed. Tags, notes
  // and custom fields with their values stay in the list.
  EntryListResponse expected{vault.entries};
  for (Entry& entry : expected.entries) entry.password.reset();
  EXPECT_EQ(ok("list_entries"), json::encode_compact(expected));  // vault order, not position order
  EXPECT_EQ(take_trace(), std::vector<std::string>{"cmd=list_entries list entries"});

  // Only the single-entry command gives the password; an id that names no entry answers null and
  // is not an error.
  EXPECT_EQ(ok("get_entry", id_argument(vault.entries[1].id)), encode_entry_compact(vault.entries[1]));
  EXPECT_EQ(call("get_entry", id_argument(Uuid::generate_v4())), R"({"ok":null})");
}

// The entry every update case starts from.
Entry update_subject() {
  // The folder id is random and names no folder in the vault, so every call builds a different
  // entry. A test must compare against the copy it put in its vault, not against a second call.
  Entry entry = make_entry("Mail");
  entry.username = "user";
  entry.password = "old";
  entry.url = "https://mail.example";
  entry.notes = "notes";
  entry.icon = "key";
  entry.folder_id = Uuid::generate_v4();
  entry.tags = {"t"};
  // A use time that is already set lets the update cases show that they leave it alone, and the
  // touch case show that it moves forward.
  entry.last_used_at = fixed_time(1'700'000'500);
  return entry;
}

TEST_F(EntryCommandsTest, UpdateEntryChangesTheGivenFields) {
  struct Case {
    std::string fields;  // added to the request after the id
    // Edits a copy of the original entry into the one expected after the update; an empty body
    // means that no field may change.
    std::function<void(Entry&)> expect;
  };
  const std::string new_folder = quoted(Uuid::generate_v4());
  // Null counts as not given, so the field keeps its value. An empty string is a real value for
  // username and notes, but for the icon it clears the field, as an unknown icon name does. Title
  // and icon are trimmed, while password and url are stored as sent.
  const Case cases[] = {
      {"", [](Entry&) {}},
      {R"(,"favorite":true)", [](Entry& e) { e.favorite = true; }},
      {R"(,"title":"  New\u3000")", [](Entry& e) { e.title = "New"; }},
      {R"(,"username":"")", [](Entry& e) { e.username = ""; }},
      {R"(,"username":null,"url":null,"notes":null,"icon":null,"favorite":null)", [](Entry&) {}},
      {R"(,"password":"  p  ","url":" u ","notes":"")",
       [](Entry& e) {
         e.password = "  p  ";
         e.url = " u ";
         e.notes = "";
       }},
      {"," + std::string(R"("password":")") + repeat("p", 512) + "\"", [](Entry& e) { e.password = repeat("p", 512); }},
      {R"(,"icon":"")", [](Entry& e) { e.icon.reset(); }},
      {R"(,"icon":"unicorn")", [](Entry& e) { e.icon.reset(); }},
      {R"(,"icon":" star ")", [](Entry& e) { e.icon = "star"; }},
      {R"(,"folder_id":)" + new_folder, [](Entry&) {}},  // an update never moves an entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Vault vault;
    vault.entries.push_back(update_subject());
    open(vault);
    const Entry before = vault.entries[0];
    EXPECT_EQ(call("update_entry", request("{\"id\":" + quoted(before.id) + c.fields + "}")), R"({"ok":null})");

    const Vault saved = stored();
    Entry expected = before;
    c.expect(expected);
    ASSERT_EQ(saved.entries.size(), 1u);
    // The new time can't be known beforehand, so it is first checked to be later and then copied
    // into the expected entry. The full comparison below then covers all the other fields.
    EXPECT_GT(saved.entries[0].updated_at, before.updated_at);
    expected.updated_at = saved.entries[0].updated_at;
    EXPECT_EQ(saved.entries[0], expected);
    ASSERT_EQ(saved.history.size(), 1u);  // every update keeps a snapshot, also one that changes nothing
  }
}

TEST_F(EntryCommandsTest, RefusedUpdatesChangeNothingAndKeepNoSnapshot) {
  Vault vault;
  vault.entries.push_back(update_subject());
  open(vault);
  const Entry before = vault.entries[0];
  const std::string id = quoted(before.id);
  const Uuid unknown = Uuid::generate_v4();
  struct Case {
    std::string request;
    std::string answer;
  };
  // The first case has both an unknown id and an empty title and answers "Item not found", so an
  // update looks up the entry before it checks the fields. The other cases pair a bad field with a
  // good one to show that an update is taken whole or not at all.
  const Case cases[] = {
      {"{\"id\":" + quoted(unknown) + R"(,"title":""})", R"({"err":"Item not found"})"},
      {"{\"id\":" + id + R"(,"title":" \t","favorite":true})", serialization_error("Title cannot be empty")},
      {"{\"id\":" + id + R"(,"title":")" + repeat("t", 257) + "\"}", serialization_error("Title too long")},
      // A password over the limit is refused rather than dropped, and the title given with it is not taken.
      {"{\"id\":" + id + R"(,"title":"New","password":")" + repeat("p", 513) + "\"}",
       serialization_error("Password too long")},
  };
  for (const Case& c : cases) EXPECT_EQ(call("update_entry", request(c.request)), c.answer) << c.request;
  // Unlike a refused add, an update is traced before it is refused, and its line names the id from
  // the request even when no entry has it.
  EXPECT_EQ(take_trace().front(), "cmd=update_entry id=" + unknown.to_string() + " update entry");

  // A later successful update saves only its own snapshot.
  EXPECT_EQ(call("update_entry", request("{\"id\":" + id + "}")), R"({"ok":null})");
  // The refused calls could have left changes in memory that the file would not show. The
  // successful update in front of this line saves whatever is there, so a leftover title, password
  // or snapshot would appear now.
  const Vault saved = stored();
  EXPECT_EQ(saved.entries[0].title, "Mail");
  EXPECT_EQ(saved.entries[0].password, "old");
  EXPECT_FALSE(saved.entries[0].favorite);
  ASSERT_EQ(saved.history.size(), 1u);
  EXPECT_EQ(saved.history[0].snapshot, entry_to_value(before));
}

TEST_F(EntryCommandsTest, HistoryKeepsTheTwentyMostRecentSnapshots) {
  struct Case {
    std::size_t held_before;
    std::size_t held_after;
  };
  // The bound removes at most one record per update. With 19 held the new one makes 20 and nothing
  // goes; with 20 held the oldest goes. A list that already holds 25 becomes 26 and drops back to
  // 25, it is not cut down to 20.
  for (const Case c : {Case{0, 1}, Case{19, 20}, Case{20, 20}, Case{25, 25}}) {
    SCOPED_TRACE(c.held_before);
    Vault vault;
    vault.entries.push_back(update_subject());
    for (std::size_t i = 0; i < c.held_before; ++i) {
      // Records of other entries count towards the bound too.
      vault.history.push_back(EntryHistory{Uuid::generate_v4(), Uuid::generate_v4(), json::Value(std::uint64_t{i}),
                                           fixed_time(static_cast<std::int64_t>(i))});
    }
    open(vault);
    const Entry before = vault.entries[0];
    EXPECT_EQ(call("update_entry", request("{\"id\":" + quoted(before.id) + R"(,"title":"New","password":"new"})")),
              R"({"ok":null})");

    const std::vector<EntryHistory> history = stored().history;
    ASSERT_EQ(history.size(), c.held_after);
    // The oldest record went only when the list went over 20, and only that one.
    const std::size_t dropped = c.held_before + 1 - c.held_after;
    // The shift is 0 for the first two cases and 1 for the last two, so record i must equal the
    // former record i or i + 1. The loop stops one short of the end, where the new snapshot
    // stands.
    for (std::size_t i = 0; i + 1 < history.size(); ++i) EXPECT_EQ(history[i], vault.history[i + dropped]);
    const EntryHistory& snapshot = history.back();
    EXPECT_EQ(snapshot.entry_id, before.id);
    EXPECT_NE(snapshot.id, before.id);
    // The entry as it was: old title, old password, old updated_at.
    EXPECT_EQ(snapshot.snapshot, entry_to_value(before));
    EXPECT_GT(snapshot.created_at, before.updated_at);
  }
}

TEST_F(EntryCommandsTest, DeleteEntryMovesItToTheTrashWithItsAttachmentsGone) {
  Vault vault;
  vault.entries.push_back(update_subject());
  vault.entries.push_back(make_entry("other"));
  const Uuid deleted = vault.entries[0].id;
  const Uuid kept = vault.entries[1].id;
  // Attachments 0, 2 and 3 belong to the entry to be deleted and 1 to the one that stays. Mixing
  // the owners shows that the deletion picks by owner and not by place in the list.
  for (const Uuid& owner : {deleted, kept, deleted, deleted}) {
    vault.attachments.push_back(AttachmentMeta{Uuid::generate_v4(), owner, "f.txt", 3, fixed_time()});
  }
  vault.history.push_back(EntryHistory{Uuid::generate_v4(), deleted, entry_to_value(vault.entries[0]), fixed_time()});
  open(vault);
  std::filesystem::create_directories(attachments_dir());
  // The last attachment's file is already missing; that does not stop the deletion.
  for (std::size_t i = 0; i < 3; ++i) {
    std::ofstream(attachments_dir() / (vault.attachments[i].id.to_string() + ".bin")) << "sealed";
  }

  EXPECT_EQ(call("delete_entry", request("{\"id\":" + quoted(deleted) + "}")), R"({"ok":null})");
  EXPECT_EQ(take_trace(), std::vector<std::string>{"cmd=delete_entry id=" + deleted.to_string() + " delete entry"});

  const Vault saved = stored();
  ASSERT_EQ(saved.entries.size(), 1u);
  EXPECT_EQ(saved.entries[0].id, kept);
  EXPECT_EQ(saved.attachments, std::vector<AttachmentMeta>{vault.attachments[1]});
  EXPECT_EQ(saved.history, vault.history);  // snapshots of a deleted entry stay
  ASSERT_EQ(saved.trash.size(), 1u);
  const TrashItem& trashed = saved.trash[0];
  EXPECT_EQ(trashed.item_type, TrashItemType::Entry);
  // The trash item gets an id of its own; the entry's id lives on inside its data.
  EXPECT_NE(trashed.id, deleted);
  EXPECT_EQ(trashed.data, entry_to_value(vault.entries[0]));  // the whole entry, password included
  EXPECT_EQ(*trashed.data.find("password"), json::Value("old"));
  EXPECT_FALSE(std::filesystem::exists(attachments_dir() / (vault.attachments[0].id.to_string() + ".bin")));
  EXPECT_TRUE(std::filesystem::exists(attachments_dir() / (vault.attachments[1].id.to_string() + ".bin")));
  EXPECT_FALSE(std::filesystem::exists(attachments_dir() / (vault.attachments[2].id.to_string() + ".bin")));
  // Pins the spelling of the item type in JSON, which a renamed enumerator could otherwise change
  // unnoticed.
  EXPECT_EQ(json::encode_compact(trashed.item_type), "\"Entry\"");
}

TEST_F(EntryCommandsTest, DeletingAnUnknownIdStillSaves) {
  Vault vault;
  vault.entries.push_back(make_entry("stays"));
  open(vault);
  const std::string before = file_bytes(vault_path());
  EXPECT_EQ(call("delete_entry", request("{\"id\":" + quoted(Uuid::generate_v4()) + "}")), R"({"ok":null})");
  // Relies on two saves of the same content giving different file bytes, so a difference proves
  // that a save took place. The comparison below shows that the content stayed equal, with no
  // trash item added.
  EXPECT_NE(file_bytes(vault_path()), before);
  EXPECT_EQ(stored(), vault);
}

TEST_F(EntryCommandsTest, AFailedSaveLeavesTheVaultAndTheFilesAsBefore) {
  QUORIX_SKIP_WITHOUT_MOUNTS();
  Vault vault;
  vault.entries.push_back(update_subject());
  vault.entries.push_back(make_entry("other", 4));
  const Uuid id = vault.entries[0].id;
  vault.attachments.push_back(AttachmentMeta{Uuid::generate_v4(), id, "f.txt", 3, fixed_time()});
  open(vault);
  std::filesystem::create_directories(attachments_dir());
  const auto attachment_file = attachments_dir() / (vault.attachments[0].id.to_string() + ".bin");
  std::ofstream(attachment_file) << "sealed";
  // The reference for the state in memory, compared again after each failed call. It shows entries
  // only, without passwords, history or trash; those are left to the last check of the test.
  const std::string listed = call("list_entries");
  const std::string file = file_bytes(vault_path());

  {
    // Saves fail for as long as this object lives. The inner scope ends it before the final
    // reorder, which has to succeed.
    SaveBlock block;
    const std::string refused = "{\"err\":\"Serialization error: ";
    // Each of these calls would change the vault if it could save. Only the start of the error is
    // compared, as the rest of the text is not part of what this test pins.
    const std::string calls[][2] = {
        {"add_entry", request(R"({"title":"new"})")},
        {"update_entry", request("{\"id\":" + quoted(id) + R"(,"title":"changed","favorite":true})")},
        {"delete_entry", request("{\"id\":" + quoted(id) + "}")},
        {"reorder_entries", request("{\"ordered_ids\":[" + quoted(vault.entries[1].id) + "," + quoted(id) + "]}")},
        {"touch_entry_used", id_argument(id)},
    };
    for (const auto& [command, args] : calls) {
      EXPECT_TRUE(call(command, args).starts_with(refused)) << command;
      EXPECT_EQ(call("list_entries"), listed) << command;
    }
    // The delete call above failed, so the attachment file must still be there: files may be
    // removed only once the vault without them is saved.
    EXPECT_TRUE(std::filesystem::exists(attachment_file));
  }
  EXPECT_EQ(file_bytes(vault_path()), file);
  // Nothing of the failed calls comes back with the next save.
  EXPECT_EQ(call("reorder_entries", request(R"({"ordered_ids":[]})")), R"({"ok":null})");
  // The empty reorder moves nothing but writes the state held in memory. A snapshot, trash item or
  // use time left over from a failed call would make this comparison fail.
  EXPECT_EQ(stored(), vault);
}

TEST_F(EntryCommandsTest, ReorderGivesListedEntriesConsecutivePositionsFromTheSmallest) {
  struct Case {
    std::vector<std::int32_t> positions;  // of entries A, B, C
    std::vector<int> order;               // indexes into A, B, C; -1 for an id that names no entry
    std::vector<std::int32_t> after;
  };
  // Counting starts at the smallest position among the listed entries, and each listed id uses up
  // a number, even one that names no entry. In the first case C and A hold 9 and 5, so C gets 5,
  // the unknown id takes 6 and A gets 7; B is not listed and keeps 2. In the fourth, A gets 2, B
  // 3, C 4 and then A again 5. In the last, A keeps kMax and B wraps to kMin.
  const Case cases[] = {
      {{5, 2, 9}, {2, -1, 0}, {7, 2, 5}},
      {{5, 2, 9}, {}, {5, 2, 9}},
      {{5, 2, 9}, {-1, -1}, {5, 2, 9}},
      {{5, 2, 9}, {0, 1, 2, 0}, {5, 3, 4}},  // listed twice: the last place counts
      {{kMax, kMax, 0}, {0, 1}, {kMax, kMin, 0}},
  };
  for (const Case& c : cases) {
    Vault vault;
    for (std::int32_t p : c.positions) vault.entries.push_back(make_entry("e", p));
    open(vault);
    const std::string before = file_bytes(vault_path());
    std::string ids;
    for (int i : c.order) {
      // An index of -1 becomes a fresh random id, so it matches no entry in the vault.
      ids += (ids.empty() ? "" : ",") + quoted(i < 0 ? Uuid::generate_v4() : vault.entries[i].id);
    }
    EXPECT_EQ(call("reorder_entries", request("{\"ordered_ids\":[" + ids + "]}")), R"({"ok":null})");
    EXPECT_NE(file_bytes(vault_path()), before);  // saved even when nothing moved
    const Vault saved = stored();
    std::vector<std::int32_t> positions;
    for (std::size_t i = 0; i < saved.entries.size(); ++i) {
      positions.push_back(saved.entries[i].position);
      EXPECT_EQ(saved.entries[i].id, vault.entries[i].id);  // the list itself keeps its order
      // Moving an entry is not an edit: its updated_at stays as it was.
      EXPECT_EQ(saved.entries[i].updated_at, vault.entries[i].updated_at);
    }
    EXPECT_EQ(positions, c.after);
  }
}

TEST_F(EntryCommandsTest, TouchEntryUsedMarksOnlyTheUseTime) {
  Vault vault;
  vault.entries.push_back(update_subject());
  open(vault);
  const std::string before = file_bytes(vault_path());
  EXPECT_EQ(call("touch_entry_used", id_argument(Uuid::generate_v4())), R"({"ok":null})");
  // Equal bytes prove that no save ran. This differs from delete_entry, which saves for an unknown
  // id too.
  EXPECT_EQ(file_bytes(vault_path()), before);  // nothing to mark, nothing saved

  EXPECT_EQ(call("touch_entry_used", id_argument(vault.entries[0].id)), R"({"ok":null})");
  const Vault saved = stored();
  Entry expected = vault.entries[0];
  // Stops the test here if the time is missing, because the next lines read it through the
  // optional.
  ASSERT_TRUE(saved.entries[0].last_used_at);
  EXPECT_GT(*saved.entries[0].last_used_at, *expected.last_used_at);
  expected.last_used_at = saved.entries[0].last_used_at;
  EXPECT_EQ(saved.entries[0], expected);  // updated_at unchanged
  // Marking a use keeps no snapshot, unlike an update, so frequent use does not push older
  // versions out of the bounded history.
  EXPECT_TRUE(saved.history.empty());
}

}  // namespace
}  // namespace quorix::test_support
