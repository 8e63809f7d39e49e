/*
 * Checks the URL parser, its failure texts and the percent and form decoders against tables of
 * input and expected result. The parser follows the web's URL rules, under which http, https and
 * file are treated differently from other schemes such as otpauth: hosts of web addresses are
 * normalised as domains or IPv4 numbers, while an otpauth host is kept as opaque text.
 */
#include "text/web_url.hpp"

#include <gtest/gtest.h>

namespace quorix::commands {
namespace {

struct Parsed {
  const char* input;
  const char* scheme;
  std::optional<std::string> host;
  const char* path;
  std::optional<std::string> query;
};

TEST(WebUrl, ReadsSchemeHostPathAndQuery) {
  const Parsed cases[] = {
      {"otpauth://totp/Ex:alice?secret=AB&x=1", "otpauth", "totp", "/Ex:alice", "secret=AB&x=1"},
      {"OTPAUTH://totp/a", "otpauth", "totp", "/a", std::nullopt},
      {"  otpauth://to\ttp/a b\n", "otpauth", "totp", "/a%20b", std::nullopt},
      {"otpauth://TOTP/", "otpauth", "TOTP", "/", std::nullopt},  // an opaque host keeps its case
      {"otpauth://u:p@totp:123/x", "otpauth", "totp", "/x", std::nullopt},
      {"otpauth://totp/a/../b/./c", "otpauth", "totp", "/b/c", std::nullopt},
      {"otpauth://totp/%2e%2E/x", "otpauth", "totp", "/x", std::nullopt},
      {"otpauth://totp//a", "otpauth", "totp", "//a", std::nullopt},
      {"otpauth://totp/\xC3\xA9?q=\xC3\xA9 \"", "otpauth", "totp", "/%C3%A9", "q=%C3%A9%20%22"},
      {"otpauth://t%C3%A9/", "otpauth", "t%C3%A9", "/", std::nullopt},
      {"otpauth://t\xC3\xA9/", "otpauth", "t%C3%A9", "/", std::nullopt},
      {"otpauth:///a", "otpauth", "", "/a", std::nullopt},
      {"otpauth:totp?secret=A", "otpauth", std::nullopt, "totp", "secret=A"},
      {"otpauth:/totp", "otpauth", std::nullopt, "/totp", std::nullopt},
      {"otpauth://[0:0::1]/", "otpauth", "[::1]", "/", std::nullopt},
      {"otpauth://[1:0:0:2:0:0:0:3]/", "otpauth", "[1:0:0:2::3]", "/", std::nullopt},
      {"otpauth://[::ffff:1.2.3.4]/", "otpauth", "[::ffff:102:304]", "/", std::nullopt},
      {"otpauth://totp/a#frag?x", "otpauth", "totp", "/a", std::nullopt},
      {"HTTPS://Example.COM/a", "https", "example.com", "/a", std::nullopt},
      {"https:example.com", "https", "example.com", "/", std::nullopt},
      {"http://m\xC3\xBCnchen.de/", "http", "xn--mnchen-3ya.de", "/", std::nullopt},
      {"http://0x7f.1/", "http", "127.0.0.1", "/", std::nullopt},
      {"file:///C:/x", "file", "", "/C:/x", std::nullopt},
  };
  for (const auto& c : cases) {
    auto url = parse_web_url(c.input);
    // Stops the test on a failure, because the lines below read the parsed value.
    ASSERT_TRUE(url) << c.input << ": " << url.error();
    EXPECT_EQ(url->scheme, c.scheme) << c.input;
    EXPECT_EQ(url->host, c.host) << c.input;
    EXPECT_EQ(url->path, c.path) << c.input;
    EXPECT_EQ(url->query, c.query) << c.input;
  }
}

TEST(WebUrl, ReportsTheParsersFailureDescriptions) {
  // Several rows sit just past a limit: port 65536 is one above the largest, 256 does not fit a
  // byte, and 09 is read as octal because of its leading zero, where 9 is no digit. In
  // "exa%25mple" the host is decoded first, and the resulting percent sign is what is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"", "relative URL without a base"},
      {"totp/alice", "relative URL without a base"},
      {"1otpauth://totp/", "relative URL without a base"},
      {"otp auth://totp/", "relative URL without a base"},
      {"http://", "empty host"},
      {"https:", "empty host"},
      {"otpauth://:5/", "empty host"},
      {"otpauth://user@/x", "empty host"},
      {"http://example.com:65536/", "invalid port number"},
      {"otpauth://totp:12a/", "invalid port number"},
      {"http://1.2.3.256/", "invalid IPv4 address"},
      {"http://1.2.3.4.5/", "invalid IPv4 address"},
      {"http://09/", "invalid IPv4 address"},
      {"otpauth://[::1/x", "invalid IPv6 address"},
      {"otpauth://[1::2::3]/", "invalid IPv6 address"},
      {"http://[1:2:3]/", "invalid IPv6 address"},
      {"http://ex ample.com/", "invalid domain character"},
      {"http://exa%25mple/", "invalid domain character"},
      {"otpauth://to<tp/", "invalid domain character"},
      {"otpauth://to|tp/", "invalid domain character"},
      {"http://xn--a.com/", "invalid international domain name"},
  };
  for (const auto& [input, text] : cases) {
    auto url = parse_web_url(input);
    ASSERT_FALSE(url) << input;
    EXPECT_EQ(url.error(), text) << input;
  }
}

TEST(WebUrl, DecodesPercentSequencesAndFormPairs) {
  // A percent sign without two hex digits after it stays as it is: "%2x" and the final "%4" are
  // kept, and in "%%41" the first sign is kept while "%41" becomes A.
  EXPECT_EQ(percent_decode("a%20b%2x%%41%4"), "a b%2x%A%4");
  EXPECT_EQ(percent_decode_utf8("%C3%A9"), "\xC3\xA9");
  EXPECT_FALSE(percent_decode_utf8("%FF"));
  // C3 opens a two-byte character whose second byte never comes.
  EXPECT_FALSE(percent_decode_utf8("%C3"));
  EXPECT_FALSE(percent_decode_utf8("%ED%A0%80"));  // an encoded surrogate is not UTF-8

  // Empty pieces between ampersands are skipped, a plus is a space while %2B is a plus, and only
  // the first equals sign splits. Unlike the strict decoder above, a bad byte becomes U+FFFD here
  // instead of failing the whole text.
  const auto pairs = parse_form_pairs("a=1&&b=x+y%2B&c&=v&d=%FF%41&e=1=2");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a", "1"}, {"b", "x y+"}, {"c", ""}, {"", "v"}, {"d", "\xEF\xBF\xBD" "A"}, {"e", "1=2"}};
  EXPECT_EQ(pairs, expected);
}

}  // namespace
}  // namespace quorix::commands
