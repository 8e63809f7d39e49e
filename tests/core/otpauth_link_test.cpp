/*
 * Checks read_otpauth_link with two tables: links it must accept, with the fields each one gives,
 * and links it must refuse, with the exact error text. A result holds either the fields or a text,
 * so both tests assert which of the two it is before they read it. The rows share one secret,
 * which is changed or left out where the secret itself is under test. Each check prints the link
 * of its row, so a failure points at its case.
 */
#include "commands/authenticator/otpauth_link.hpp"

#include <gtest/gtest.h>

#include "text/base32.hpp"

namespace quorix::commands {
namespace {

// 20 bytes: "Hello!" followed by DE AD BE EF, twice.
const std::string kSecret = "JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI";

// The defaults are what a link without algorithm, digits and period must give: SHA1, 6 digits and
// 30 seconds. A row therefore ends after the secret unless it sets these, as the SHA256 row does
// with 8 and 60.
struct Accepted {
  std::string link;
  std::string account;
  // No issuer and an empty issuer are different answers: "/alice" has none, while "/:alice" has a
  // colon with nothing before it and gives "".
  std::optional<std::string> issuer;
  std::string secret_base32;
  OtpAlgorithm algorithm = OtpAlgorithm::Sha1;
  std::uint64_t digits = 6;
  std::uint64_t period = 30;
};

TEST(OtpauthLink, ReadsAcceptedLinks) {
  // The path is decoded twice: a%2540b becomes a%40b, then a@b. Of repeated secrets the last one
  // counts, so AAAA is dropped, and parameter names are case-sensitive, so Secret=bad is ignored
  // just like foo=bar. A plus in a query value stands for a blank. Extra leading slashes, user,
  // port and fragment have no effect, and a repeated issuer passes as long as it stays the same.
  const Accepted cases[] = {
      {"otpauth://totp/Example:alice@google.com?secret=" + kSecret + "&issuer=Example", "alice@google.com",
       "Example", kSecret},
      {"otpauth://totp/alice?secret=" + kSecret, "alice", std::nullopt, kSecret},
      {"otpauth://totp/ACME%20Co:john.doe%40email.com?secret=" + kSecret + "&issuer=ACME%20Co",
       "john.doe@email.com", "ACME Co", kSecret},
      {"otpauth://totp/alice?issuer=Big+Corp&secret=" + kSecret, "alice", "Big Corp", kSecret},
      {"otpauth://totp/?secret=" + kSecret, "", std::nullopt, kSecret},
      {"otpauth://totp?secret=" + kSecret, "", std::nullopt, kSecret},
      {"otpauth://totp/Ex:a%2540b?secret=" + kSecret, "a@b", "Ex", kSecret},
      {"otpauth://totp///Ex:%C3%A9?secret=" + kSecret, "\xC3\xA9", "Ex", kSecret},
      {"otpauth://totp/:alice?secret=" + kSecret, "alice", "", kSecret},
      {"OTPAUTH://totp/alice?secret=" + kSecret, "alice", std::nullopt, kSecret},
      {"otpauth://u:p@totp:99/alice?secret=" + kSecret + "#x", "alice", std::nullopt, kSecret},
      {"otpauth://totp/a?secret=AAAA&secret=" + kSecret + "&Secret=bad&foo=bar", "a", std::nullopt, kSecret},
      {"otpauth://totp/a?secret=" + kSecret + "&algorithm=SHA256&digits=8&period=60", "a", std::nullopt, kSecret,
       OtpAlgorithm::Sha256, 8, 60},
      {"otpauth://totp/a?secret=" + kSecret + "&algorithm=SHA512&digits=7&period=0", "a", std::nullopt, kSecret,
       OtpAlgorithm::Sha512, 7, 0},
      {"otpauth://totp/Ex:a?issuer=Ex&secret=" + kSecret + "&issuer=Ex", "a", "Ex", kSecret},
  };
  for (const auto& c : cases) {
    auto link = read_otpauth_link(c.link);
    // Stops at the first refused link, since the lines below read fields that a refused result
    // does not have. The error is read only when the assertion fails, because the message is not
    // built otherwise.
    ASSERT_TRUE(link) << c.link << ": " << link.error();
    EXPECT_EQ(link->account_name, c.account) << c.link;
    EXPECT_EQ(link->issuer, c.issuer) << c.link;
    // The secret comes back as bytes and is encoded again for the comparison: 32 characters of 5
    // bits are 160 bits, exactly 20 bytes, so no padding is involved.
    EXPECT_EQ(base32_encode(link->secret), c.secret_base32) << c.link;
    EXPECT_EQ(link->algorithm, c.algorithm) << c.link;
    EXPECT_EQ(link->digits, c.digits) << c.link;
    // A period of 0 comes through as written, so a caller cannot count on a value above zero.
    EXPECT_EQ(link->period, c.period) << c.link;
  }
}

TEST(OtpauthLink, RefusesLinksWithTheReadersTexts) {
  const std::string s = "secret=" + kSecret;
  // A missing secret, an empty one and a lone A, whose 5 bits fill no byte, share one text with an
  // empty quote. Sixteen characters give 16 * 5 = 80 bits, below the 128 required. The long row of
  // nines is all digits but exceeds 64 bits, so it fails as a number. The host is quoted in the
  // case it was written in, though an IPv6 address is shortened from [0::1] to [::1].
  const std::pair<std::string, std::string> cases[] = {
      {"", "Error parsing URL: relative URL without a base"},
      {"totp/alice?" + s, "Error parsing URL: relative URL without a base"},
      {"http://ex ample.com/", "Error parsing URL: invalid domain character"},
      {"otpauth://to<tp/a?" + s, "Error parsing URL: invalid domain character"},
      {"otpauth://totp:99999/a?" + s, "Error parsing URL: invalid port number"},
      {"otpauth://[::1/a?" + s, "Error parsing URL: invalid IPv6 address"},
      {"otpauth://:1/a?" + s, "Error parsing URL: empty host"},
      {"https://totp/alice?" + s, "Scheme should be otpauth, not \"https\""},
      {"otpauth-migration://offline?data=x", "Scheme should be otpauth, not \"otpauth-migration\""},
      {"otpauth://hotp/alice?" + s, "Host should be totp, not \"hotp\""},
      {"otpauth://TOTP/alice?" + s, "Host should be totp, not \"TOTP\""},
      {"otpauth://[0::1]/alice?" + s, "Host should be totp, not \"[::1]\""},
      {"otpauth:///alice?" + s, "Host should be totp, not \"\""},
      {"otpauth:totp/alice?" + s, "Host should be totp, not \"\""},
      {"otpauth://totp/%FF?" + s, "Couldn't URL decode \"%FF\""},
      {"otpauth://totp/a%C3?" + s, "Couldn't URL decode \"a%C3\""},
      {"otpauth://totp/Ex:a%25FF?" + s, "Account Name can't contain a colon. \"a%FF\" contains a colon"},
      {"otpauth://totp/a?" + s + "&algorithm=MD5", "Algorithm can only be SHA1, SHA256 or SHA512, not \"MD5\""},
      {"otpauth://totp/a?" + s + "&algorithm=sha1", "Algorithm can only be SHA1, SHA256 or SHA512, not \"sha1\""},
      {"otpauth://totp/a?" + s + "&digits=six", "Could not parse \"six\" as a number."},
      {"otpauth://totp/a?" + s + "&digits=-6", "Could not parse \"-6\" as a number."},
      {"otpauth://totp/a?" + s + "&digits=", "Could not parse \"\" as a number."},
      {"otpauth://totp/a?" + s + "&digits=99999999999999999999", "Could not parse \"99999999999999999999\" as a number."},
      {"otpauth://totp/a?" + s + "&period=1.5", "Could not parse \"1.5\" as a number."},
      {"otpauth://totp/a?secret=jbiql8cktheh9okhpzdeg3wikauj1dbq",
       "Secret \"jbiql8cktheh9okhpzdeg3wikauj1dbq\" is not a valid non-padded base32 string"},
      {"otpauth://totp/a?secret=" + kSecret + "%3D%3D",
       "Secret \"" + kSecret + "==\" is not a valid non-padded base32 string"},
      {"otpauth://totp/a?issuer=x", "Secret \"\" is not a valid non-padded base32 string"},
      {"otpauth://totp/a?secret=", "Secret \"\" is not a valid non-padded base32 string"},
      {"otpauth://totp/a?secret=A", "Secret \"\" is not a valid non-padded base32 string"},
      {"otpauth://totp/Example:alice?" + s + "&issuer=Other",
       "An issuer \"Example\" could be retrieved from the path, but a different issuer \"Other\" was found in the "
       "issuer URL parameter"},
      {"otpauth://totp/alice?issuer=A&issuer=B&" + s,
       "An issuer \"A\" could be retrieved from the path, but a different issuer \"B\" was found in the issuer "
       "URL parameter"},
      {"otpauth://totp/:alice?issuer=X&" + s,
       "An issuer \"\" could be retrieved from the path, but a different issuer \"X\" was found in the issuer "
       "URL parameter"},
      {"otpauth://totp/a?" + s + "&digits=4",
       "Implementations MUST extract a 6-digit code at a minimum and possibly 7 and 8-digit code. 4 digits is not "
       "allowed"},
      {"otpauth://totp/a?secret=JBFHX9CSUMMI2IFV",
       "The length of the shared secret MUST be at least 128 bits. 80 bits is not enough"},
      {"otpauth://totp/a?" + s + "&issuer=A%3AB", "Issuer can't contain a colon. \"A:B\" contains a colon"},
      {"otpauth://totp/Ex:a:b?" + s, "Account Name can't contain a colon. \"a:b\" contains a colon"},
      {"otpauth://totp/Ex:a%3Ab?" + s, "Account Name can't contain a colon. \"a:b\" contains a colon"},
      // The first failure in reading order wins.
      {"otpauth://totp/a?algorithm=X&secret=lower", "Algorithm can only be SHA1, SHA256 or SHA512, not \"X\""},
      {"otpauth://totp/a?digits=4&secret=JBFHX9CSUMMI2IFV",
       "Implementations MUST extract a 6-digit code at a minimum and possibly 7 and 8-digit code. 4 digits is not "
       "allowed"},
  };
  // Rows that break two rules fix which check speaks: the last one has too few digits and too
  // short a secret, and only the digits are reported.
  for (const auto& [link, text] : cases) {
    auto read = read_otpauth_link(link);
    // A link that was read has no error text, so the test stops here rather than ask for one.
    ASSERT_FALSE(read) << link;
    EXPECT_EQ(read.error(), text) << link;
  }
}

}  // namespace
}  // namespace quorix::commands
