// A page's call as the bridge lays it out: the arguments' text kept as the page wrote it, and any other JSON
// object read member by member (so that a call not made by the bridge is refused for its token, not misread).
#include "host/page_call.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorix::host {
namespace {

struct Case {
  const char* text;
  std::optional<PageCall> expected;
};

bool same(const std::optional<PageCall>& a, const std::optional<PageCall>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->token == b->token && a->cmd == b->cmd && a->args_json == b->args_json);
}

TEST(PageCall, ReadsTheBridgesLayoutAndAnyOtherObject) {
  const Case cases[] = {
      // The bridge's layout: the arguments exactly as written, their order and number forms included.
      {R"({"token":"ab12","cmd":"unlock","args":{"request":{"password":"p\"w,\"args\":1","n":1e2}}})",
       PageCall{"ab12", "unlock", R"({"request":{"password":"p\"w,\"args\":1","n":1e2}})"}},
      {R"({"token":"ab12","cmd":"odd \"cmd\\","args":{}})", PageCall{"ab12", "odd \"cmd\\", "{}"}},
      // Arguments that are no object are none.
      {R"({"token":"ab12","cmd":"lock","args":null})", PageCall{"ab12", "lock", "{}"}},
      {R"({"token":"ab12","cmd":"lock","args":[1]})", PageCall{"ab12", "lock", "{}"}},
      // Other objects: missing members are empty; their arguments are written out again.
      {R"({"cmd":"host:window|is_maximized","args":{"b":2,"a":1}})", PageCall{"", "host:window|is_maximized", R"({"a":1,"b":2})"}},
      {R"({ "token": "ab12", "cmd": "lock" })", PageCall{"ab12", "lock", "{}"}},
      {R"({"args":{},"cmd":"lock","token":"ab12"})", PageCall{"ab12", "lock", "{}"}},
      // Anything else is malformed.
      {"{not json", std::nullopt},
      {R"("text")", std::nullopt},
      {"", std::nullopt},
      {R"({"token":"ab12","cmd":"lock","args":{})", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = read_page_call(c.text);
    EXPECT_TRUE(same(got, c.expected)) << c.text << " -> "
                                       << (got ? got->token + " | " + got->cmd + " | " + got->args_json : "nothing");
  }
}

}  // namespace
}  // namespace quorix::host
