// The three parses the application context depends on: semantic versions, URLs and wildcard patterns.
#include <gtest/gtest.h>

#include "config/semver.hpp"
#include "config/url.hpp"
#include "config/wildcard_pattern.hpp"

namespace quorix::config {
namespace {

TEST(SemVer, ParsesVersionsWithPreReleaseAndBuild) {
  auto v = parse_semver("0.1.0");
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, (SemVer{0, 1, 0, {}, {}}));
  EXPECT_EQ(v->core_text(), "0.1.0");

  // The first plus sign ends the pre-release part, and dots split each part into identifiers. A
  // hyphen inside one stays, as in "x-y", and identifiers are kept as text, so "007" keeps its
  // zeros.
  auto full = parse_semver("1.22.333-alpha.1.x-y+build.007");
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (SemVer{1, 22, 333, {"alpha", "1", "x-y"}, {"build", "007"}}));

  // This is the largest value of 64 bits. The refused list below holds the next number, which
  // would wrap to 0 if overflow went unnoticed.
  auto big = parse_semver("18446744073709551615.0.0");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->major, 18446744073709551615ull);
}

TEST(SemVer, RefusesWhatTheGrammarRefuses) {
  // Leading zeros are refused in the three numbers and in a numeric pre-release identifier such as
  // "01", though build identifiers may have them. Empty identifiers, a second plus sign and
  // surrounding spaces are refused as well.
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "v1.2.3", "1.2.3-", "1.2.3+",
                           "1.2.3-01", "1.2.3-a..b", "1.2.3-a_b", "1.2.3+a+b", " 1.2.3", "1.2.-3",
                           "18446744073709551616.0.0"}) {
    EXPECT_FALSE(parse_semver(text)) << text;
  }
}

TEST(Url, ParsesSpecialAndOtherSchemes) {
  auto dev = parse_url("http://localhost:5180/");
  ASSERT_TRUE(dev);
  EXPECT_EQ(*dev, (Url{"http", "localhost", 5180, "/"}));
  // Outer spaces are dropped, scheme and host become lower case, and a missing path becomes "/".
  // The port stays absent and is not filled in with the scheme's usual one.
  auto bare = parse_url("  HTTPS://Example.COM  ");
  ASSERT_TRUE(bare);
  EXPECT_EQ(*bare, (Url{"https", "example.com", std::nullopt, "/"}));
  // The brackets stay part of the host, so its colons are not taken for the start of a port. Query
  // and fragment are kept in the rest, unsplit.
  auto v6 = parse_url("http://[::1]:8080/a?b#c");
  ASSERT_TRUE(v6);
  EXPECT_EQ(*v6, (Url{"http", "[::1]", 8080, "/a?b#c"}));
  auto mail = parse_url("mailto:someone@example.com");
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->scheme, "mailto");
  EXPECT_EQ(mail->rest, "someone@example.com");
  // Without "//" a host-like text is a scheme of its own, as in browsers.
  auto odd = parse_url("localhost:5180");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->scheme, "localhost");
}

TEST(Url, RefusesMalformedAddresses) {
  // Port 65536 is one more than 16 bits can hold, and ":80" has a port but no host. A space or
  // line break inside the host is refused, not removed.
  for (const char* text : {"", "//host/", "1http://x/", "http://", "http://:80/", "http://a b/",
                           "http://host:65536/", "http://host:port/", "http://[::1/", "ht tp://x/", "http://a\nb/"}) {
    EXPECT_FALSE(parse_url(text)) << text;
  }
}

TEST(WildcardPattern, MatchesTheWholeTextCaseSensitively) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  // A star matches any run of characters, slashes and the empty run included, while a question
  // mark needs exactly one. In "a*b*c" the stars take X and Y from "aXbYc", but "abcb" fails
  // because the text must end in c. A "]" directly after the opening bracket is a member of the
  // set, and "!" there inverts the set.
  const Case cases[] = {
      {"main", "main", true},          {"main", "Main", false},          {"main", "main2", false},
      {"main", "", false},             {"https://*", "https://a/b/c", true}, {"https://*", "https://", true},
      {"https://*", "HTTPS://a", false}, {"https://*", "http://a", false}, {"*", "", true},
      {"a*b*c", "aXbYc", true},        {"a*b*c", "abcb", false},         {"a?c", "abc", true},
      {"a?c", "ac", false},            {"[ab]x", "bx", true},            {"[!ab]x", "bx", false},
      {"[!ab]x", "cx", true},          {"[a-c]", "b", true},             {"[a-c]", "d", false},
      {"[]]", "]", true},              {"**x", "yyx", true},
  };
  for (const auto& c : cases) {
    auto p = WildcardPattern::compile(c.pattern);
    ASSERT_TRUE(p) << c.pattern;
    EXPECT_EQ(p->matches(c.text), c.matches) << c.pattern << " ~ " << c.text;
  }
}

TEST(WildcardPattern, RefusesUnterminatedSetsAndReversedRanges) {
  // A malformed pattern fails at compile, so it can't pass for a valid one that merely matches
  // nothing.
  EXPECT_FALSE(WildcardPattern::compile("[ab"));
  EXPECT_FALSE(WildcardPattern::compile("x[!"));
  EXPECT_FALSE(WildcardPattern::compile("[z-a]"));
}

}  // namespace
}  // namespace quorix::config
