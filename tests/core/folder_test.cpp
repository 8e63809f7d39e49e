/*
 * Pins the JSON form of a folder in both directions. Most cases go through one helper that decodes
 * a text and encodes the result again, so a single string shows either the stored fields with
 * their defaults or the error. The last test covers the second way out, the generic value.
 */
#include "model/folder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix {
namespace {

const std::string kId = "67e55044-10b1-426f-9247-bb680e5fe0c8";
// The required members without braces, so that a case can append more after a comma, even a
// repeated one.
const std::string kRequired = R"("id":")" + kId + R"(","name":"Work","created_at":"2024-01-02T03:04:05Z",)"
                              R"("updated_at":"2024-01-02T03:04:05Z")";

std::string from_text(const std::string& text) {
  auto folder = json::decode<Folder>(text);
  if (folder) return encode_folder_compact(*folder);
  // Cuts off the place in the text. Where a message has none, find gives npos and substr keeps the
  // whole message.
  return folder.error().message.substr(0, folder.error().message.find(" at line "));
}

TEST(Folder, DecodesByTheFieldTable) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // A missing position becomes 0, but an explicit null is refused; a missing parent_id or icon
  // becomes null. -2147483649 is one below the smallest 32-bit integer.
  const Case cases[] = {
      {"{" + kRequired + "}",
       R"({"id":")" + kId + R"(","parent_id":null,"name":"Work","icon":null,"created_at":"2024-01-02T03:04:05Z",)"
                            R"("updated_at":"2024-01-02T03:04:05Z","position":0})"},
      {"{" + kRequired + R"(,"parent_id":")" + kId + R"(","icon":"star","position":-3})",
       R"({"id":")" + kId + R"(","parent_id":")" + kId +
           R"(","name":"Work","icon":"star","created_at":"2024-01-02T03:04:05Z",)"
           R"("updated_at":"2024-01-02T03:04:05Z","position":-3})"},
      {R"({"created_at":"2024-01-02T03:04:05Z"})", "missing field `id`"},
      {"{" + kRequired + R"(,"position":null})", "invalid type: null, expected i32"},
      {"{" + kRequired + R"(,"position":"1"})", "invalid type: string \"1\", expected i32"},
      {"{" + kRequired + R"(,"position":-2147483649})", "invalid value: integer `-2147483649`, expected i32"},
      {"{" + kRequired + R"(,"icon":7})", "invalid type: integer `7`, expected a string"},
      {"{" + kRequired + R"(,"name":"x"})", "duplicate field `name`"},
      {"[]", "invalid length 0, expected struct Folder with 7 elements"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_text(c.input), c.expected) << c.input;
}

TEST(Folder, GenericValueHoldsThePositionAsAnInteger) {
  Folder folder = *json::decode<Folder>("{" + kRequired + R"(,"position":-3})");
  // The generic value writes its keys in alphabetical order, unlike the encoder above, which keeps
  // its own field order.
  EXPECT_EQ(json::write_compact(folder_to_value(folder)),
            R"({"created_at":"2024-01-02T03:04:05Z","icon":null,"id":")" + kId +
                R"(","name":"Work","parent_id":null,"position":-3,"updated_at":"2024-01-02T03:04:05Z"})");
}

}  // namespace
}  // namespace quorix
