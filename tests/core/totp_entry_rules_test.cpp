/*
 * Checks the rules that turn user input into the fields of a TOTP entry, without a vault. A new
 * entry comes either from a typed name and secret or from an otpauth link, and a link that is
 * present takes over completely. An update passes the same kind of checks on just the parts it was
 * given. The tables fix the exact message for each refusal and, where an input has several faults,
 * which one is reported first.
 */
#include "commands/authenticator/totp_entry_rules.hpp"

#include <gtest/gtest.h>

namespace quorix::commands {
namespace {

const std::string kSecret = "JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI";
using Opt = std::optional<std::string>;

// Folds a result into one text so that a table can list successes and refusals side by side. The
// refusals expected here start with "Serialization error:", so "accepted" cannot be mistaken for
// one.
std::string error_text(const Result<TotpEntryFields>& r) { return r ? "accepted" : r.error().to_string(); }
std::string error_text(const Result<TotpEntryChanges>& r) { return r ? "accepted" : r.error().to_string(); }

TEST(TotpEntryRules, NormalisesATypedSecret) {
  // Spaces are removed everywhere and white space is trimmed at the ends. As the next check shows,
  // a tab or a hyphen inside the text stays, and it is left to the base32 decoding to refuse it.
  EXPECT_EQ(normalise_totp_secret("  jbsw y3dp ehpk 3pxp\t"), "JBFHX9CSUMMI2IFV");
  EXPECT_EQ(normalise_totp_secret("ab\tc-d"), "AB\tC-D");
  EXPECT_EQ(normalise_totp_secret("\xC3\x9F\xC4\xB1"), "SSI");  // Unicode upper-casing: sharp s, dotless i
  // The three bytes are the ideographic space U+3000, so white space is meant in the Unicode
  // sense, not just ASCII.
  EXPECT_EQ(normalise_totp_secret(" \xE3\x80\x80 "), "");
}

TEST(TotpEntryRules, TheSecretRoadChecksSecretThenNameThenUsability) {
  struct Case {
    std::string name;
    Opt secret;
    Opt issuer;
    std::string text;
  };
  // A missing secret is reported even when the name is empty too, and a secret of white space
  // counts as missing. The limits are 256 characters for the secret and 128 for the name, so 257
  // and 129 are the first refused. Padding is refused like any foreign character. Strength is
  // counted in whole decoded bytes: 25 characters hold 125 bits, which gives 15 bytes, hence "120
  // bits". With colons in both, the issuer is named first, and the account name is quoted after
  // trimming.
  const Case cases[] = {
      {"n", std::nullopt, {}, "Serialization error: Secret is required"},
      {"", std::nullopt, {}, "Serialization error: Secret is required"},
      {"n", " \t ", {}, "Serialization error: Secret is required"},
      {"n", std::string(257, 'A'), {}, "Serialization error: Secret too long"},
      {" ", kSecret, {}, "Serialization error: Name is required"},
      {std::string(129, 'n'), kSecret, {}, "Serialization error: Name too long"},
      {"n", kSecret + "1", {}, "Serialization error: Invalid TOTP secret: Could not decode base32 secret."},
      {"n", kSecret + "==", {}, "Serialization error: Invalid TOTP secret: Could not decode base32 secret."},
      {"n", std::string(25, 'A'), {},
       "Serialization error: Invalid TOTP: The length of the shared secret MUST be at least 128 bits. 120 bits is "
       "not enough"},
      {"a:b", kSecret, "x:y",
       "Serialization error: Invalid TOTP: Issuer can't contain a colon. \"x:y\" contains a colon"},
      {" a:b ", kSecret, {},
       "Serialization error: Invalid TOTP: Account Name can't contain a colon. \"a:b\" contains a colon"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error_text(new_totp_entry_fields(c.name, c.secret, std::nullopt, c.issuer)), c.text) << c.name;
}

TEST(TotpEntryRules, TheSecretRoadKeepsTrimmedNameNormalisedSecretAndIssuerAsSent) {
  auto fields = new_totp_entry_fields("  GitHub \n", "jbsw y3dp ehpk 3pxp jbsw y3dp ehpk 3pxp", std::nullopt, "  ");
  ASSERT_TRUE(fields) << error_text(fields);
  EXPECT_EQ(fields->name, "GitHub");
  EXPECT_EQ(fields->secret, kSecret);
  EXPECT_EQ(fields->issuer, "  ");

  // Both limits are inclusive: a name of 128 characters and a secret of 256 are the longest
  // accepted.
  const std::string name128(128, 'n');
  auto longest = new_totp_entry_fields(name128, std::string(256, 'A'), std::nullopt, std::nullopt);
  ASSERT_TRUE(longest) << error_text(longest);
  EXPECT_EQ(longest->name, name128);
  EXPECT_EQ(longest->secret.size(), 256u);
  // An issuer that was not sent stays absent and does not become an empty text.
  EXPECT_FALSE(longest->issuer);
}

TEST(TotpEntryRules, TheLinkRoadDecidesAndRefusesOtherCodeParameters) {
  const std::string link = "otpauth://totp/Example:alice?secret=" + kSecret + "&issuer=Example";
  // The typed secret could not be decoded, yet the call succeeds, so the typed parts are not even
  // checked once there is a link. White space around the link is trimmed.
  auto fields = new_totp_entry_fields("ignored", "not even base32!", "  " + link + "\n", "ignored too");
  ASSERT_TRUE(fields) << error_text(fields);
  EXPECT_EQ(fields->name, "alice");
  EXPECT_EQ(fields->secret, kSecret);
  EXPECT_EQ(fields->issuer, "Example");

  const std::string base = "otpauth://totp/a?secret=" + kSecret;
  // A blank link is refused even though the loop also passes a good typed secret, so blank does
  // not mean absent. Algorithm is judged before digits, and digits before period. The numbers are
  // compared by value, so "006" and "030" pass as 6 and 30. The length limit works on decoded
  // bytes: 257 characters would still give 160 whole bytes, which is why the refused case uses
  // 258.
  const std::pair<std::string, std::string> cases[] = {
      {" \t", "Serialization error: Provide secret or otpauth URL"},
      {"", "Serialization error: Provide secret or otpauth URL"},
      {"otpauth://hotp/a?secret=" + kSecret, "Serialization error: Invalid otpauth URL: Host should be totp, not \"hotp\""},
      {base + "&algorithm=SHA256", "Serialization error: Invalid otpauth URL: unsupported algorithm"},
      {base + "&algorithm=SHA512&digits=8", "Serialization error: Invalid otpauth URL: unsupported algorithm"},
      {base + "&digits=8", "Serialization error: Invalid otpauth URL: unsupported digits"},
      {base + "&digits=7&period=60", "Serialization error: Invalid otpauth URL: unsupported digits"},
      {base + "&period=60", "Serialization error: Invalid otpauth URL: unsupported period"},
      {base + "&period=0", "Serialization error: Invalid otpauth URL: unsupported period"},
      {base + "&algorithm=SHA1&digits=6&period=30", "accepted"},
      {base + "&digits=006&period=030", "accepted"},
      {"otpauth://totp/a?secret=" + std::string(256, 'A'), "accepted"},  // 160 bytes
      {"otpauth://totp/a?secret=" + std::string(258, 'A'), "Serialization error: Secret too long"},  // 161 bytes
  };
  for (const auto& [url, text] : cases)
    EXPECT_EQ(error_text(new_totp_entry_fields("n", kSecret, url, std::nullopt)), text) << url;
}

// The blank-name and 128-character rules apply to typed names but not to a link's label. Code that
// reads an entry must therefore cope with an empty name and with one of 300 characters.
TEST(TotpEntryRules, ALinkKeepsAnEmptyOrLongLabelWhole) {
  auto empty = new_totp_entry_fields("n", std::nullopt, "otpauth://totp/?secret=" + kSecret, std::nullopt);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->name, "");
  const std::string long_label(300, 'x');
  auto long_name =
      new_totp_entry_fields("n", std::nullopt, "otpauth://totp/" + long_label + "?secret=" + kSecret, std::nullopt);
  ASSERT_TRUE(long_name);
  EXPECT_EQ(long_name->name, long_label);
}

TEST(TotpEntryRules, AnUpdateIsCheckedWholeBeforeAnythingChanges) {
  struct Case {
    Opt name, secret, issuer;
    std::string text;
  };
  // An absent part is skipped, but a part that is given must be usable. The 28 zeros would be long
  // enough and fail because 0 is not in the base32 alphabet; "AAAA" decodes, but its 20 bits give
  // just 2 whole bytes, hence "16 bits". The last two rows show that the colon rule holds without
  // a new secret as well.
  const Case cases[] = {
      {" ", {}, {}, "Serialization error: Name cannot be empty"},
      {std::string(129, 'n'), {}, {}, "Serialization error: Name too long"},
      {"ok", "   ", {}, "Serialization error: Secret is required"},
      {"ok", std::string(257, 'A'), {}, "Serialization error: Secret too long"},
      {"ok", "0000000000000000000000000000", {},
       "Serialization error: Invalid TOTP secret: Could not decode base32 secret."},
      {"ok", "AAAA", {},
       "Serialization error: Invalid TOTP: The length of the shared secret MUST be at least 128 bits. 16 bits is "
       "not enough"},
      {"a:b", kSecret, "x:y", "Serialization error: Invalid TOTP: Issuer can't contain a colon. \"x:y\" contains a colon"},
      {"a:b", {}, {}, "Serialization error: Invalid TOTP: Account Name can't contain a colon. \"a:b\" contains a colon"},
      {{}, {}, "x:y", "Serialization error: Invalid TOTP: Issuer can't contain a colon. \"x:y\" contains a colon"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error_text(checked_totp_changes(c.name, c.secret, c.issuer)), c.text) << c.name.value_or("-");

  // The empty issuer must come back as a present, empty value, because that is how an update
  // clears it; an absent one would leave the old issuer in place.
  auto changes = checked_totp_changes(" new ", "jbsw y3dp ehpk 3pxp jbsw y3dp ehpk 3pxp", "");
  ASSERT_TRUE(changes);
  EXPECT_EQ(changes->name, "new");
  EXPECT_EQ(changes->secret, kSecret);
  EXPECT_EQ(changes->issuer, "");

  // An update that gives nothing is valid and yields no changes, so the caller can still renew the
  // entry's time.
  auto nothing = checked_totp_changes(std::nullopt, std::nullopt, std::nullopt);
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(nothing->name || nothing->secret || nothing->issuer);
}

}  // namespace
}  // namespace quorix::commands
