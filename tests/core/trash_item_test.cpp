/*
 * Reads trash items and history entries from JSON and writes them back, comparing the text or the
 * error message. Both types carry a piece of free-form JSON, which must survive with its content
 * intact, though its object members come out sorted by key.
 */
#include "model/trash_item.hpp"

#include <gtest/gtest.h>

#include <string>

#include "model/entry_history.hpp"

namespace quorix {
namespace {

// Ends in a comma and leaves the object open; outcome() adds the remaining members and the closing
// brace.
const std::string kHead = R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","deleted_at":"2024-01-02T03:04:05Z",)";

std::string outcome(const std::string& members) {
  auto item = json::decode<TrashItem>(kHead + members + "}");
  // Cuts off the position, so the cases need not count columns. A message without one is kept
  // whole, because substr accepts npos as the length.
  if (!item) return item.error().message.substr(0, item.error().message.find(" at line "));
  return json::encode_compact(*item);
}

TEST(TrashItem, ReadsTheItemTypeByItsExactName) {
  struct Case {
    std::string members;
    std::string expected;  // a fragment of the written item, or the message
  };
  const std::string unknown = "`, expected one of `Entry`, `Folder`, `TextFile`, `TotpEntry`, `BackupCodeEntry`, `Card`";
  const Case cases[] = {
      {R"("item_type":"Card","data":null)", R"("item_type":"Card","data":null,)"},
      {R"("item_type":"BackupCodeEntry","data":{})", R"("item_type":"BackupCodeEntry","data":{},)"},
      {R"("item_type":{"Folder":null},"data":{"z":1,"a":[true]})", R"("item_type":"Folder","data":{"a":[true],"z":1},)"},
      {R"("item_type":"card","data":null)", "unknown variant `card" + unknown},
      {R"("item_type":"Card ","data":null)", "unknown variant `Card " + unknown},
      {R"("item_type":"\u0043ard","data":null)", R"("item_type":"Card")"},
      {R"("item_type":{"Folder":false},"data":null)", "invalid type: boolean `false`, expected unit variant"},
      {R"("item_type":{"Nope":null},"data":null)", "unknown variant `Nope" + unknown},
      {R"("item_type":2,"data":null)", "expected value"},
      {R"("item_type":"Entry")", "missing field `data`"},
  };
  for (const Case& c : cases) {
    const std::string out = outcome(c.members);
    if (c.expected.starts_with("\"")) {
      EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, c.expected) << c.members;
    }
  }
}

TEST(EntryHistory, KeepsItsSnapshotAsRead) {
  const std::string text = R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","entry_id":"67e55044-10b1-426f-9247-bb680e5fe0c9",)"
                           R"("snapshot":{"title":"t","id":"x","nested":{"b":[],"a":null}},"created_at":"2024-01-02T03:04:05Z"})";
  auto history = json::decode<EntryHistory>(text);
  ASSERT_TRUE(history.has_value());
  EXPECT_EQ(json::encode_compact(*history),
            R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","entry_id":"67e55044-10b1-426f-9247-bb680e5fe0c9",)"
            R"("snapshot":{"id":"x","nested":{"a":null,"b":[]},"title":"t"},"created_at":"2024-01-02T03:04:05Z"})");
  // A record may also be read from an array by position, so three elements are an error of length,
  // not of type. Column 82 is the closing bracket.
  EXPECT_EQ(json::decode<EntryHistory>(R"(["67e55044-10b1-426f-9247-bb680e5fe0c8","67e55044-10b1-426f-9247-bb680e5fe0c8",{}])")
                .error()
                .message,
            "invalid length 3, expected struct EntryHistory with 4 elements at line 1 column 82");
}

}  // namespace
}  // namespace quorix
