/*
 * Exercises adding, listing, coding, updating and deleting TOTP entries at two levels. The first
 * tests call the functions on a plain Vault in memory, so they can look at stored fields directly.
 * The later ones send command names and JSON text to a dispatcher, then compare the answer text
 * and the vault that was saved. A secret is expected in the stored entry, the trash and the saved
 * vault, but not in a listing. A refusal must leave the vault as it was.
 */
#include "commands/authenticator/totp_commands.hpp"

#include <gtest/gtest.h>

#include "commands/authenticator/totp_code.hpp"
#include "open_vault_test_support.hpp"
#include "text/base32.hpp"

namespace quorix::commands {
namespace {

// Already in the normal stored form: upper case, no spaces, no padding. Its 32 base32 characters
// carry 160 bits, or 20 bytes, so it passes the length check and can be compared directly with
// what an entry stores.
const std::string kSecret = "JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI";

// Builds a request that takes the typed-secret road: the link and the favorite flag stay unset. An
// unset flag is stored as false, which the first test checks.
AddTotpEntryRequest typed(std::string name, std::optional<std::string> secret,
                          std::optional<std::string> issuer = std::nullopt) {
  return AddTotpEntryRequest{std::move(name), std::move(secret), std::nullopt, std::move(issuer), std::nullopt};
}

TEST(TotpCommands, AddsListsInOrderWithoutSecrets) {
  Vault vault;
  // The name is trimmed and the secret loses its spaces and gains upper case, but the issuer of
  // two spaces is kept exactly as sent.
  auto first = add_totp_entry_to(vault, typed(" GitHub ", "jbsw y3dp ehpk 3pxp jbsw y3dp ehpk 3pxp", "  "));
  ASSERT_TRUE(first) << first.error().to_string();
  // When a link is present, its label and issuer win over the typed name "ignored" and issuer "x".
  // The favorite flag has no place in the link, so it still comes from the request.
  AddTotpEntryRequest by_link{"ignored", std::nullopt,
                              "otpauth://totp/Example:alice?secret=" + kSecret + "&issuer=Example", "x", true};
  auto second = add_totp_entry_to(vault, by_link);
  ASSERT_TRUE(second);

  ASSERT_EQ(vault.totp_entries.size(), 2u);
  const TotpEntry& stored = vault.totp_entries[0];
  EXPECT_EQ(stored.id, *first);
  EXPECT_EQ(stored.name, "GitHub");
  EXPECT_EQ(stored.secret, kSecret);
  EXPECT_EQ(stored.issuer, "  ");
  EXPECT_FALSE(stored.favorite);
  EXPECT_EQ(stored.created_at, stored.updated_at);
  EXPECT_EQ(vault.totp_entries[1].name, "alice");
  EXPECT_EQ(vault.totp_entries[1].issuer, "Example");
  EXPECT_TRUE(vault.totp_entries[1].favorite);

  const std::string listed = json::encode_compact(totp_entry_list(vault));
  // The listing goes to the page, so the secret must be absent from its whole text, not just from
  // a particular member.
  EXPECT_EQ(listed.find(kSecret), std::string::npos);
  EXPECT_NE(listed.find("\"name\":\"GitHub\""), std::string::npos);
  EXPECT_LT(listed.find("GitHub"), listed.find("alice"));
  // Times in the listing end in the numeric offset +00:00 rather than in Z.
  EXPECT_NE(listed.find("+00:00\""), std::string::npos);
}

TEST(TotpCommands, GivesTheCodeOfAnEntryAndRefusesAnUnknownId) {
  Vault vault;
  // Twenty bytes are 160 bits, exactly 32 base32 characters, so the encoding needs no padding,
  // which the secret check would refuse.
  const std::string rfc = base32_encode(std::vector<std::uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
                                                                  '1', '2', '3', '4', '5', '6', '7', '8', '9', '0'});
  auto id = add_totp_entry_to(vault, typed("n", rfc));
  ASSERT_TRUE(id);
  // 1111111109 is 29 seconds into its 30-second step (37037036 * 30 = 1111111080), which leaves 1
  // second. The code is carried as text, so its leading zero survives.
  auto code = totp_code_of(vault, *id, 1111111109);
  ASSERT_TRUE(code);
  EXPECT_EQ(json::encode_compact(*code), R"({"code":"081804","seconds_remaining":1})");
  EXPECT_EQ(totp_code_of(vault, Uuid::generate_v4(), 59).error(), AppError::not_found());
}

TEST(TotpCommands, ARefusedAddOrUpdateChangesNothing) {
  Vault vault;
  // The digit 1 is not in the base32 alphabet, so the added character makes the secret
  // undecodable.
  EXPECT_EQ(add_totp_entry_to(vault, typed("n", kSecret + "1")).error().to_string(),
            "Serialization error: Invalid TOTP secret: Could not decode base32 secret.");
  EXPECT_TRUE(vault.totp_entries.empty());

  auto id = add_totp_entry_to(vault, typed("old", kSecret, "Iss"));
  ASSERT_TRUE(id);
  // A copy of the whole vault, so the comparison in the loop also catches a changed time or
  // favorite flag.
  const Vault before = vault;
  // Each request pairs its one bad part with a favorite flag that would be a visible change, and
  // most also with a good new name. Writing fields one by one before all checks have passed would
  // therefore show up as a difference from the copy.
  const std::pair<UpdateTotpEntryRequest, std::string> refused[] = {
      {{*id, "new", "   ", std::nullopt, true}, "Serialization error: Secret is required"},
      {{*id, "new", std::string(257, 'A'), std::nullopt, true}, "Serialization error: Secret too long"},
      {{*id, "new", kSecret, "a:b", true},
       "Serialization error: Invalid TOTP: Issuer can't contain a colon. \"a:b\" contains a colon"},
      {{*id, " ", std::nullopt, std::nullopt, true}, "Serialization error: Name cannot be empty"},
      {{Uuid::generate_v4(), "new", std::nullopt, std::nullopt, true}, "Item not found"},
  };
  for (const auto& [request, text] : refused) {
    auto updated = update_totp_entry_in(vault, request);
    ASSERT_FALSE(updated);
    EXPECT_EQ(updated.error().to_string(), text);
    EXPECT_EQ(vault, before);
  }
}

TEST(TotpCommands, UpdatesOnlyGivenFieldsAndAlwaysTheTime) {
  Vault vault;
  auto id = add_totp_entry_to(vault, typed("old", kSecret, "Iss"));
  ASSERT_TRUE(id);
  // Moves the time far into the past, because the add and the update can fall so close together
  // that their clock readings would not differ.
  vault.totp_entries[0].updated_at = UtcTime{0, 0};
  // With every field absent, the old values stay, yet the update succeeds and still renews the
  // time.
  ASSERT_TRUE(update_totp_entry_in(vault, {*id, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(vault.totp_entries[0].name, "old");
  EXPECT_EQ(vault.totp_entries[0].issuer, "Iss");
  EXPECT_GT(vault.totp_entries[0].updated_at, (UtcTime{0, 0}));

  // An empty issuer is a given value, unlike an absent one, so it replaces "Iss". The 26 secret
  // characters hold 130 bits, which gives 16 whole bytes: just the 128-bit minimum.
  ASSERT_TRUE(update_totp_entry_in(vault, {*id, " new ", "aaaa bbbb cccc dddd eeee ffff gg", "", true}));
  EXPECT_EQ(vault.totp_entries[0].name, "new");
  EXPECT_EQ(vault.totp_entries[0].secret, "AAAABBBBCCCCDDDDEEEEFFFFGG");
  EXPECT_EQ(vault.totp_entries[0].issuer, "");
  EXPECT_TRUE(vault.totp_entries[0].favorite);
}

TEST(TotpCommands, DeletingMovesTheWholeEntryToTheTrashOnce) {
  Vault vault;
  auto keep = add_totp_entry_to(vault, typed("keep", kSecret));
  auto gone = add_totp_entry_to(vault, typed("gone", kSecret));
  ASSERT_TRUE(keep && gone);
  delete_totp_entry_from(vault, *gone);
  // The second delete finds no entry with this id. It must neither touch the remaining entry nor
  // put another copy in the trash.
  delete_totp_entry_from(vault, *gone);
  ASSERT_EQ(vault.totp_entries.size(), 1u);
  EXPECT_EQ(vault.totp_entries[0].id, *keep);
  ASSERT_EQ(vault.trash.size(), 1u);
  EXPECT_EQ(vault.trash[0].item_type, TrashItemType::TotpEntry);
  // Unlike a listing, the trash record must hold the secret and the id, since the entry itself has
  // left the list.
  const std::string data = json::encode_compact(vault.trash[0].data);
  EXPECT_NE(data.find(kSecret), std::string::npos);
  EXPECT_NE(data.find(gone->to_string()), std::string::npos);
}

class TotpDispatchTest : public testing::OpenVaultTest {};

TEST_F(TotpDispatchTest, AddsFromALinkGivesTheCurrentCodeAndSaves) {
  const std::string link = "otpauth://totp/Example:alice@example.com?secret=" + kSecret + "&issuer=Example";
  // The empty name is accepted because the link supplies it. The answer is the new id in its
  // 36-character hyphenated form.
  const std::string id = testing::ok_text(
      answer("add_totp_entry", R"({"request":{"name":"","otpauth_url":)" + testing::json_text(link) + "}}"));
  ASSERT_EQ(id.size(), 36u);

  const auto secret = base32_decode_strict(kSecret).value();
  // The command reads the clock itself, so the test reads it before and after. If a second passes
  // in between, the remaining time changes, and at a step boundary the code does too; an answer
  // that fits either reading is accepted.
  const std::int64_t before = UtcTime::now().seconds;
  const std::string code = answer("get_totp_code", R"({"id":")" + id + "\"}");
  const std::int64_t after = UtcTime::now().seconds;
  bool matches = false;
  for (std::int64_t t : {before, after}) {
    matches |= code == R"({"ok":{"code":")" + totp_code_at(secret, t).value() + R"(","seconds_remaining":)" +
                           std::to_string(totp_seconds_remaining(t)) + "}}";
  }
  EXPECT_TRUE(matches) << code;

  const std::string listed = answer("list_totp_entries");
  // Searching backwards from position 0 can match only at the start, so this is a prefix check. It
  // stops just before the creation time, whose value the test cannot know.
  EXPECT_EQ(listed.rfind(R"({"ok":{"totp_entries":[{"id":")" + id +
                             R"(","name":"alice@example.com","issuer":"Example","favorite":false,"created_at":")",
                         0),
            0u)
      << listed;
  EXPECT_EQ(listed.find(kSecret), std::string::npos);
  const Vault saved = saved_vault();
  ASSERT_EQ(saved.totp_entries.size(), 1u);
  EXPECT_EQ(saved.totp_entries[0].secret, kSecret);
}

TEST_F(TotpDispatchTest, RefusalsReachThePageAsTheirTexts) {
  const std::string unsupported = "otpauth://totp/a?secret=" + kSecret + "&digits=8";
  EXPECT_EQ(answer("add_totp_entry", R"({"request":{"name":"n","otpauth_url":)" + testing::json_text(unsupported) + "}}"),
            R"({"err":"Serialization error: Invalid otpauth URL: unsupported digits"})");
  EXPECT_EQ(answer("add_totp_entry", R"({"request":{"name":"a:b","secret":")" + kSecret + "\"}}"),
            R"({"err":"Serialization error: Invalid TOTP: Account Name can't contain a colon. \"a:b\" contains a colon"})");
  EXPECT_EQ(answer("get_totp_code", R"({"id":")" + Uuid::generate_v4().to_string() + "\"}"), R"({"err":"Item not found"})");
  EXPECT_EQ(answer("update_totp_entry", R"({"request":{"id":")" + Uuid::generate_v4().to_string() + "\"}}"),
            R"({"err":"Item not found"})");
  // Deleting an unknown id answers with success, whereas asking for its code or updating it is an
  // error.
  EXPECT_EQ(answer("delete_totp_entry", R"({"request":{"id":")" + Uuid::generate_v4().to_string() + "\"}}"),
            R"({"ok":null})");
  EXPECT_TRUE(saved_vault().totp_entries.empty());  // the delete of nothing still saved
}

TEST(TotpDispatch, EveryCheckWaitsForTheOpenVault) {
  // Locals are destroyed in reverse order: the dispatcher goes first, then APPDATA is restored,
  // and the temporary folder goes last.
  test::TempDir root;
  testing::ScopedAppdata appdata(root.path());
  Dispatcher locked(HostActions{});
  // Each request has a fault of its own: a missing secret, an undecodable one, a blank link.
  // Getting the lock message for all three shows that the lock is checked before the request's
  // content.
  for (const char* request : {R"({"name":" "})", R"({"name":"n","secret":"!"})", R"({"name":"n","otpauth_url":" "})"}) {
    const Answer a = testing::call(locked, "add_totp_entry", std::string(R"({"request":)") + request + "}");
    // This is the bare answer, so the error is a plain JSON string without the "err" wrapper seen
    // in the tests above.
    EXPECT_EQ(a.json, "\"Vault is locked\"") << request;
  }
  EXPECT_EQ(testing::call(locked, "list_totp_entries").json, "\"Vault is locked\"");
}

}  // namespace
}  // namespace quorix::commands
