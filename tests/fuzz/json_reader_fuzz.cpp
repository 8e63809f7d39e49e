// Feeds arbitrary bytes to the JSON reader: as a generic value, skipped, decoded into a record that uses every kind
// of field, as a vault document and as an imported entry. Whatever is accepted must write back to text that reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/record_codec.hpp"
#include "model/vault.hpp"

namespace {

using namespace quorix;

enum class Mode { Plain, Fancy };
// The parameter's value is not used; its type alone selects this overload. The names stand in the
// order of the enumerators.
constexpr std::array<std::string_view, 2> variant_names(Mode) { return {"Plain", "Fancy"}; }

// Used as the element of a list in the record below, so that nested records are read as well.
struct Part {
  std::string name;
  bool flag = false;

  static auto schema() {
    return json::record<Part>("Part", json::required("name", &Part::name), json::required("flag", &Part::flag));
  }
};

// Has no equality operator, so two samples are compared through their compact encodings.
struct Sample {
  Uuid id;
  std::optional<Uuid> other;
  std::string text;
  std::vector<Part> parts;
  std::optional<std::string> note;
  bool on = false;
  UtcTime at;
  std::optional<UtcTime> seen;
  std::int32_t position = 0;
  std::optional<std::uint8_t> small;
  std::uint64_t big = 0;
  std::optional<std::vector<std::uint8_t>> bytes;
  Mode mode = Mode::Plain;
  json::Value any;

  // Mixes required, optional and defaulted fields; the defaults given are the same as the members'
  // own initial values.
  static auto schema() {
    return json::record<Sample>(
        "Sample", json::required("id", &Sample::id), json::optional("other", &Sample::other),
        json::required("text", &Sample::text), json::required("parts", &Sample::parts),
        json::with_default("note", &Sample::note, std::nullopt), json::with_default("on", &Sample::on, false),
        json::required("at", &Sample::at), json::with_default("seen", &Sample::seen, std::nullopt),
        json::with_default("position", &Sample::position, 0), json::optional("small", &Sample::small),
        json::with_default("big", &Sample::big, 0),
        json::with_default("bytes", &Sample::bytes, std::nullopt).omitted_when_absent(),
        json::with_default("mode", &Sample::mode, Mode::Plain), json::with_default("any", &Sample::any, json::Value()));
  }
};

// Aborts instead of using assert, so the checks also run in builds that define NDEBUG and the
// fuzzer sees a crash.
void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The length comes from size, since the fuzzer's bytes do not end in a zero and may contain
  // zeros.
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto value = json::parse(text);
  json::Reader skipper(text);
  // Skipping builds no value, yet it must accept exactly the texts that parsing accepts; finish is
  // part of the answer, so text left after the value counts too.
  const bool skipped = skipper.skip_value() && skipper.finish();
  check(skipped == value.has_value());
  if (value) {
    auto again = json::parse(json::write_compact(*value));
    check(again.has_value() && *again == *value);
    auto indented = json::parse(json::write_indented(*value));
    check(indented.has_value() && *indented == *value);
    // A value may fit the record or not; only when it fits must its encoding decode again.
    auto from_value = json::decode_value<Sample>(*value);
    if (from_value) check(json::decode<Sample>(json::encode_compact(*from_value)).has_value());
    auto imported = entry_from_value(*value);
    if (imported) check(entry_from_value(entry_to_value(*imported)) == imported);
  } else {
    // Refused text must come with a position in its message.
    check(value.error().message.find(" at line ") != std::string::npos);
  }

  auto sample = json::decode<Sample>(text);
  if (sample) {
    const std::string compact = json::encode_compact(*sample);
    auto back = json::decode<Sample>(compact);
    // Encoding what was read back must give the same text, so one round trip is already stable.
    check(back.has_value() && json::encode_compact(*back) == compact);
    auto pretty = json::decode<Sample>(json::encode_pretty(*sample));
    check(pretty.has_value() && json::encode_compact(*pretty) == compact);
    // Building a value directly from the record must agree with encoding it as text and parsing
    // that.
    check(json::write_compact(json::to_value(*sample)) == json::write_compact(*json::parse(compact)));
  }

  auto vault = decode_vault(text);
  if (vault) {
    const std::string compact = encode_vault_compact(*vault);
    auto back = decode_vault(compact);
    check(back.has_value() && *back == *vault && encode_vault_compact(*back) == compact);
    // The indented form is compared with the vault read from the compact one, so both layouts must
    // carry the same content.
    check(decode_vault(encode_vault_pretty(*vault)) == back);
  }
  // Refused input is an ordinary outcome and returns 0 as well; only an abort reports a failure.
  return 0;
}
