// The card commands through the command driver: field checks and stored forms, masked numbers in the list, updates
// that change nothing when a field is refused, and deleting into the trash.
#include "commands/cards/card_commands.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/item_vault_fixture.hpp"

namespace quorix::test_support {
namespace {

// Wraps the fields the way add, update and delete expect them; get_card takes its id at the top
// level instead.
std::string request(const std::string& json) { return "{\"request\":" + json + "}"; }
// The message is inserted without JSON escaping, so it must not contain quotes or backslashes.
std::string serialization_error(std::string_view message) {
  return "{\"err\":\"Serialization error: " + std::string(message) + "\"}";
}

// Four bullets (U+2022), the fixed prefix of a masked number whatever its real length.
constexpr std::string_view kMask = "\u2022\u2022\u2022\u2022";

class CardCommandsTest : public ItemVaultTest {
 protected:
  static Card get_card(const Uuid& id) {
    // An answer of null becomes an empty Card, so a card that was not found shows up as a failed
    // comparison in the calling test.
    return decoded<std::optional<Card>>(ok("get_card", "{\"id\":" + quoted(id) + "}")).value_or(Card{});
  }
};

// A card with every field set, as update cases start from.
Card full_card(const Uuid& folder) {
  // With nothing left empty, a field that an update clears or wrongly touches is always visible.
  Card card = make_card("Visa");
  card.folder_id = folder;
  card.cardholder_name = "Jo Doe";
  card.number = "4111111111111234";
  card.expiry_month = 7;
  card.expiry_year = 2031;
  card.cvv = "123";
  card.brand = "visa";
  card.notes = "travel";
  card.icon = "credit";
  return card;
}

TEST_F(CardCommandsTest, AddCardChecksNameNumberAndSecurityCodeInThatOrder) {
  // Several rows break two rules at once to fix the order: a blank name hides the 24-digit number,
  // and a 20-digit number hides the long security code. The two euro signs are only two characters
  // but six bytes, over the limit of four.
  const std::pair<std::string, std::string> refused[] = {
      {R"({"name":""})", serialization_error("Name is required")},
      {R"({"name":" \u3000 ","number":"123456789012345678901234"})", serialization_error("Name is required")},
      {"{\"name\":\"" + std::string(129, 'n') + "\"}", serialization_error("Name too long")},
      {R"({"name":"c","number":"12345678901234567890"})", serialization_error("Card number too long")},
      {R"({"name":"c","number":"1234-5678-9012-3456-7890","cvv":"12345"})", serialization_error("Card number too long")},
      {R"({"name":"c","cvv":"12345"})", serialization_error("CVV too long")},
      {R"({"name":"c","cvv":"\u20ac\u20ac"})", serialization_error("CVV too long")},
  };
  for (const auto& [json, answer] : refused) EXPECT_EQ(call("add_card", request(json)), answer) << json;
  EXPECT_TRUE(stored().cards.empty());

  // While locked, add_card still reports a blank name first and mentions the lock only for a valid
  // request.
  ASSERT_EQ(call("lock"), R"({"ok":null})");
  EXPECT_EQ(call("add_card", request(R"({"name":"  "})")), serialization_error("Name is required"));
  EXPECT_EQ(call("add_card", request(R"({"name":"c"})")), R"({"err":"Vault is locked"})");
  const std::string id = quoted(Uuid::generate_v4());
  // Here the order is reversed: the lock is reported although the name is empty as well.
  EXPECT_EQ(call("update_card", request("{\"id\":" + id + R"(,"name":""})")),
            R"({"err":"Vault is locked"})");
  EXPECT_EQ(call("delete_card", request("{\"id\":" + id + "}")), R"({"err":"Vault is locked"})");
  EXPECT_EQ(call("get_card", "{\"id\":" + id + "}"), R"({"err":"Vault is locked"})");
  EXPECT_EQ(call("list_cards"), R"({"err":"Vault is locked"})");
}

TEST_F(CardCommandsTest, AddCardStoresTheCheckedForms) {
  Vault vault;
  vault.folders.push_back(make_folder("Cards"));
  open(vault);
  // The folder id is needed by the cases below, one of which names this folder and another an id
  // that no folder has.
  const Uuid folder = vault.folders[0].id;
  struct Case {
    std::string request;
    std::function<void(Card&)> expect;  // applied to a card holding only its name
  };
  // Text is trimmed, and text that is then empty is stored as absent. The number loses everything
  // but ASCII digits. Values outside the permitted set do not fail the request: months 0 and 13,
  // the icon "Credit" and the unknown folder are simply left out, while the year is taken as
  // given, from 0 up to the largest 32-bit value.
  const Case cases[] = {
      {"{\"name\":\" " + std::string(128, 'n') + " \"}", [](Card& c) { c.name = std::string(128, 'n'); }},
      {R"({"name":"c","number":"4111 1111 1111 1111"})", [](Card& c) { c.number = "4111111111111111"; }},
      {R"({"name":"c","number":"1234 5678 9012 3456 789"})", [](Card& c) { c.number = "1234567890123456789"; }},
      {R"({"name":"c","number":"42"})", [](Card& c) { c.number = "42"; }},
      {R"({"name":"c","number":"abcd \u0661\u0662"})", [](Card&) {}},  // no ASCII digit: no number
      {R"({"name":"c","cvv":" 1234 "})", [](Card& c) { c.cvv = "1234"; }},
      {R"({"name":"c","cvv":"   "})", [](Card&) {}},
      {R"({"name":"c","expiry_month":0,"expiry_year":0})", [](Card& c) { c.expiry_year = 0; }},
      {R"({"name":"c","expiry_month":13})", [](Card&) {}},
      {R"({"name":"c","expiry_month":12,"expiry_year":4294967295})",
       [](Card& c) {
         c.expiry_month = 12;
         c.expiry_year = 4294967295u;
       }},
      {R"({"name":"c","cardholder_name":" Jo ","brand":"\tvisa","notes":" n "})",
       [](Card& c) {
         c.cardholder_name = "Jo";
         c.brand = "visa";
         c.notes = "n";
       }},
      {R"({"name":"c","cardholder_name":"  ","brand":"","notes":"\n"})", [](Card&) {}},
      {R"({"name":"c","icon":" credit ","favorite":true})",
       [](Card& c) {
         c.icon = "credit";
         c.favorite = true;
       }},
      {R"({"name":"c","icon":"Credit"})", [](Card&) {}},
      {R"({"name":"c","folder_id":")" + folder.to_string() + "\"}", [&](Card& c) { c.folder_id = folder; }},
      {R"({"name":"c","folder_id":")" + Uuid::generate_v4().to_string() + "\"}", [](Card&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // Each case adds to the same vault, so the final count also shows that no earlier card was
    // replaced.
    const Uuid id = added("add_card", c.request);
    const Card card = get_card(id);
    Card expected;
    expected.id = id;
    expected.name = "c";
    // The creation time cannot be known beforehand and is copied from the result; the update time
    // must then be equal to it, as for a card never changed.
    expected.created_at = card.created_at;
    expected.updated_at = card.created_at;
    // Runs last, so a case can override the common name, as the first one does.
    c.expect(expected);
    EXPECT_EQ(card, expected);
  }
  EXPECT_EQ(stored().cards.size(), std::size(cases));
}

TEST_F(CardCommandsTest, ListCardsMasksNumbersAndLeavesOutSecrets) {
  EXPECT_EQ(call("list_cards"), R"({"ok":{"cards":[]}})");
  Vault vault;
  // These numbers go straight into the vault without passing the checks of add_card. The list
  // therefore has to cope with forms that command would not store, such as an empty text, letters
  // or digits with spaces.
  const std::pair<std::optional<std::string>, std::string> numbers[] = {
      {std::nullopt, "null"},
      {"", "null"},
      {"abcd", "null"},
      {"42", "\"" + std::string(kMask) + " 42\""},
      {"1234", "\"" + std::string(kMask) + " 1234\""},
      {"12345", "\"" + std::string(kMask) + " 2345\""},
      {"4111111111111234", "\"" + std::string(kMask) + " 1234\""},
      {"1234567890123456789", "\"" + std::string(kMask) + " 6789\""},
      {"4111 1111 1111 9876", "\"" + std::string(kMask) + " 9876\""},
  };
  for (const auto& [number, masked] : numbers) {
    Card card = make_card("card");
    card.number = number;
    card.cvv = "999";
    card.notes = "secret notes";
    vault.cards.push_back(card);
  }
  vault.cards.push_back(full_card(Uuid::generate_v4()));
  // A quarter of a second makes the fraction appear in both outputs, which write the same moment
  // with different endings: +00:00 in the list, Z in the card itself.
  vault.cards.back().updated_at.nanoseconds = 250'000'000;
  open(vault);

  const auto listed = decoded<commands::CardListResponse>(ok("list_cards")).cards;
  ASSERT_EQ(listed.size(), vault.cards.size());
  // Covers the numbered cards only; the full card appended after them is compared as a whole
  // below.
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    EXPECT_EQ(json::encode_compact(listed[i].number_masked), numbers[i].second) << vault.cards[i].number.value_or("-");
  }
  const Card& full = vault.cards.back();
  // Comparing the complete text proves that the security code, the notes and the full number are
  // absent, which a search for single fields would not.
  EXPECT_EQ(json::encode_compact(listed.back()),
            "{\"id\":" + quoted(full.id) + ",\"folder_id\":" + quoted(*full.folder_id) +
                R"(,"name":"Visa","cardholder_name":"Jo Doe","number_masked":")" + std::string(kMask) +
                R"( 1234","expiry_month":7,"expiry_year":2031,"brand":"visa","icon":"credit","favorite":false,)"
                R"("created_at":"2023-11-14T22:13:20+00:00","updated_at":"2023-11-14T22:13:20.250+00:00"})");
  // Fetching one card, unlike listing, returns everything, including the full number and the
  // security code.
  EXPECT_EQ(ok("get_card", "{\"id\":" + quoted(full.id) + "}"), encode_card_compact(full));
  EXPECT_NE(encode_card_compact(full).find("\"updated_at\":\"2023-11-14T22:13:20.250Z\""), std::string::npos);
  // An unknown id is not an error for get_card: the answer is a successful null.
  EXPECT_EQ(call("get_card", "{\"id\":" + quoted(Uuid::generate_v4()) + "}"), R"({"ok":null})");
}

TEST_F(CardCommandsTest, UpdateCardChangesTheGivenFields) {
  struct Case {
    std::string fields;
    std::function<void(Card&)> expect;
  };
  // Chosen up front because the cases are built before any vault exists; each round gives this id
  // to its second folder.
  const Uuid other_folder = Uuid::generate_v4();
  const std::string unknown_folder = quoted(Uuid::generate_v4());
  // A field that is left out stays as it was, and a blank one is cleared. Month 13 does neither:
  // the stored 7 stays, while the year in the same request is set to 0.
  const Case cases[] = {
      {"", [](Card&) {}},
      {R"(,"favorite":true)", [](Card& c) { c.favorite = true; }},
      {R"(,"name":" New ","number":"5500 0000 0000 0004","cvv":" 4321 ")",
       [](Card& c) {
         c.name = "New";
         c.number = "5500000000000004";
         c.cvv = "4321";
       }},
      {R"(,"number":"","cvv":"  ","cardholder_name":" ","brand":"","notes":"","icon":"")",
       [](Card& c) {
         c.number.reset();
         c.cvv.reset();
         c.cardholder_name.reset();
         c.brand.reset();
         c.notes.reset();
         c.icon.reset();
       }},
      {R"(,"expiry_month":13,"expiry_year":0)", [](Card& c) { c.expiry_year = 0; }},
      {R"(,"expiry_month":1,"icon":"star")",
       [](Card& c) {
         c.expiry_month = 1;
         c.icon = "star";
       }},
      {R"(,"folder_id":)" + quoted(other_folder), [&](Card& c) { c.folder_id = other_folder; }},
      {R"(,"folder_id":)" + unknown_folder, [](Card&) {}},  // only an existing folder is taken
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // A fresh vault for each case keeps one update from showing up in the next comparison.
    Vault vault;
    vault.folders.push_back(make_folder("Cards"));
    vault.folders.push_back(make_folder("Other"));
    vault.folders[1].id = other_folder;
    vault.cards.push_back(full_card(vault.folders[0].id));
    open(vault);
    EXPECT_EQ(call("update_card", request("{\"id\":" + quoted(vault.cards[0].id) + c.fields + "}")),
              R"({"ok":null})");
    const Card saved = stored().cards.at(0);
    Card expected = vault.cards[0];
    c.expect(expected);
    // The update time moves forward even in the first case, which names no field at all.
    EXPECT_GT(saved.updated_at, expected.updated_at);
    // Copied over once checked, so the comparison below covers the remaining fields.
    expected.updated_at = saved.updated_at;
    EXPECT_EQ(saved, expected);
  }
}

TEST_F(CardCommandsTest, ARefusedUpdateChangesNoField) {
  Vault vault;
  vault.folders.push_back(make_folder("Cards"));
  vault.cards.push_back(full_card(vault.folders[0].id));
  open(vault);
  const std::string id = quoted(vault.cards[0].id);
  // The first row shows that the card is looked up before its fields are checked: an unknown id
  // together with an empty name gives "Item not found".
  const std::pair<std::string, std::string> refused[] = {
      {"{\"id\":" + quoted(Uuid::generate_v4()) + R"(,"name":""})", R"({"err":"Item not found"})"},
      {"{\"id\":" + id + R"(,"name":" ","favorite":true})", serialization_error("Name cannot be empty")},
      {"{\"id\":" + id + R"(,"name":")" + std::string(129, 'n') + "\"}", serialization_error("Name too long")},
      // The name comes before the number, yet the refused number keeps the new name out too.
      {"{\"id\":" + id + R"(,"name":"New","number":"1234567890123456789012345"})",
       serialization_error("Card number too long")},
      {"{\"id\":" + id + R"(,"name":"New","brand":"amex","cvv":"12345"})", serialization_error("CVV too long")},
  };
  // The rows run against the same open vault, so a change left behind by one of them would still
  // be there for the checks that follow.
  for (const auto& [json, answer] : refused) EXPECT_EQ(call("update_card", request(json)), answer) << json;
  EXPECT_EQ(get_card(vault.cards[0].id), vault.cards[0]);  // updated_at included
  // A later successful save writes nothing of the refused calls.
  EXPECT_EQ(call("update_card", request("{\"id\":" + id + R"(,"favorite":true})")), R"({"ok":null})");
  // The save writes the card as held in memory, so a name or brand kept from a refused call would
  // come out here.
  Card saved = stored().cards.at(0);
  EXPECT_EQ(saved.name, "Visa");
  EXPECT_EQ(saved.number, "4111111111111234");
  EXPECT_EQ(saved.brand, "visa");
  EXPECT_TRUE(saved.favorite);
}

TEST_F(CardCommandsTest, AFailedSaveLeavesTheCardsAsBefore) {
  // Making a save fail depends on mounts, so the test is skipped where they are not available.
  QUORIX_SKIP_WITHOUT_MOUNTS();
  Vault vault;
  vault.cards.push_back(full_card(Uuid::generate_v4()));
  open(vault);
  const std::string id = quoted(vault.cards[0].id);
  // Taken before the failures, as the state to which each failed command has to return.
  const std::string listed = call("list_cards");
  {
    // Saving fails for as long as this object lives; leaving the scope makes it possible again for
    // the delete below.
    SaveBlock block;
    for (const auto& [command, json] : {std::pair{"add_card", std::string(R"({"name":"New"})")},
                                        std::pair{"update_card", "{\"id\":" + id + R"(,"name":"New","number":""})"},
                                        std::pair{"delete_card", "{\"id\":" + id + "}"}}) {
      // Only the start is compared, since the rest of the text comes from the failed save.
      EXPECT_TRUE(call(command, request(json)).starts_with("{\"err\":\"Serialization error: ")) << command;
      // Checked after each command, so a change that was not rolled back is pinned to the command
      // that made it.
      EXPECT_EQ(call("list_cards"), listed) << command;
    }
  }
  EXPECT_EQ(get_card(vault.cards[0].id), vault.cards[0]);
  // Deleting an unknown id succeeds and still saves, which writes the state in memory to the file.
  // Had a failed add, update or delete left something behind, the comparison with the original
  // vault would show it.
  EXPECT_EQ(call("delete_card", request("{\"id\":" + quoted(Uuid::generate_v4()) + "}")), R"({"ok":null})");
  EXPECT_EQ(stored(), vault);
}

TEST_F(CardCommandsTest, DeleteCardMovesTheWholeCardToTheTrash) {
  Vault vault;
  // A card on either side shows that the right one is removed and the others keep their order.
  vault.cards.push_back(make_card("first"));
  vault.cards.push_back(full_card(Uuid::generate_v4()));
  vault.cards.push_back(make_card("last"));
  open(vault);
  EXPECT_EQ(call("delete_card", request("{\"id\":" + quoted(vault.cards[1].id) + "}")), R"({"ok":null})");
  Vault saved = stored();
  EXPECT_EQ(saved.cards, (std::vector<Card>{vault.cards[0], vault.cards[2]}));
  ASSERT_EQ(saved.trash.size(), 1u);
  EXPECT_EQ(saved.trash[0].item_type, TrashItemType::Card);
  // The trash entry gets an id of its own; the card's id survives inside the data.
  EXPECT_NE(saved.trash[0].id, vault.cards[1].id);
  // The trash holds the complete card, with number and security code unmasked, so nothing is lost
  // by deleting.
  EXPECT_EQ(saved.trash[0].data, card_to_value(vault.cards[1]));
  EXPECT_EQ(*saved.trash[0].data.find("number"), json::Value("4111111111111234"));
  EXPECT_EQ(*saved.trash[0].data.find("cvv"), json::Value("123"));

  // Kept to tell a real save from a command that returns without writing.
  const std::string file = file_bytes(vault_path());
  EXPECT_EQ(call("delete_card", request("{\"id\":" + quoted(vault.cards[1].id) + "}")), R"({"ok":null})");
  // The second delete finds no card, reports success and writes the file anew, but adds no second
  // trash entry.
  EXPECT_NE(file_bytes(vault_path()), file);
  EXPECT_EQ(stored().trash.size(), 1u);
}

}  // namespace
}  // namespace quorix::test_support
