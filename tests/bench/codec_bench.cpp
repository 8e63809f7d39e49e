// Codec throughput on generated documents (10,000 login entries; a vault of 10,000 entries with two custom fields
// each, the 20 history records the entry commands keep and 100 trashed entries), and the cost of one vault key
// derivation in the same run for comparison:
//   build/release/tests/codec_bench
// Decode/Encode*: bytes_per_second is the document's size over the time of one decode or encode.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/vault.hpp"

namespace quorix {
namespace {

constexpr int kRecords = 10000;

// Deterministic text of a given length, with now and then a character that must be escaped or is non-ASCII.
std::string text(std::uint64_t& seed, std::size_t length) {
  // The sizeof below counts the terminating NUL, hence the minus one that keeps it out of the
  // text.
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.@";
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    // A linear congruential step that wraps modulo 2^64. The character is taken from the upper
    // bits because the low bits of such a generator repeat after short periods.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    out.push_back(kChars[(seed >> 33) % (sizeof kChars - 1)]);
  }
  // Appended after the loop, so the result can be three bytes longer than asked: a quote and the
  // two UTF-8 bytes of é.
  if (seed % 7 == 0) out += "\"\xC3\xA9";
  return out;
}

// Overwrites the last eight bytes of a random id with n, most significant byte first: n = 258 puts
// 1 in byte 14 and 2 in byte 15. The first eight stay random, so two calls with the same n give
// different ids.
Uuid counter_id(std::uint64_t n) {
  Uuid id = Uuid::generate_v4();
  for (int i = 0; i < 8; ++i) id.bytes[15 - i] = static_cast<std::uint8_t>(n >> (8 * i));
  return id;
}

// The number n alone decides which optional fields are set, while the texts come from the running
// seed, so reordering the text calls changes the document. For example, n = 12 gets a folder,
// notes and an icon, but is no favorite and has no last use.
Entry login(std::uint64_t n, std::uint64_t& seed, int custom_fields) {
  Entry e;
  e.id = counter_id(n);
  if (n % 3 == 0) e.folder_id = counter_id(n / 3 + 1000000);
  e.title = text(seed, 12);
  e.username = text(seed, 8) + "@mail.test";
  e.password = text(seed, 16);
  e.url = "https://" + text(seed, 8) + ".test/";
  if (n % 4 == 0) e.notes = text(seed, 24);
  e.tags = {text(seed, 6)};
  // Braced initialisers are evaluated left to right, so both texts draw from the seed in a fixed
  // order.
  for (int k = 0; k < custom_fields; ++k) e.custom_fields.push_back(CustomField{text(seed, 8), text(seed, 16), k == 0});
  if (n % 4 == 0) e.icon = "key";
  e.favorite = n % 5 == 0;
  // The second part cycles with n and stays below 1000000000: n = 1234 gives 234000000.
  e.created_at = UtcTime{1700000000 + static_cast<std::int64_t>(n), static_cast<std::uint32_t>(n % 1000) * 1000000};
  e.updated_at = UtcTime{1700500000 + static_cast<std::int64_t>(n), 123456789};
  if (n % 2 == 1) e.last_used_at = e.updated_at;
  e.position = static_cast<std::int32_t>(n);
  return e;
}

// Built on the first call and shared from then on. The benchmarks fetch it before their timed
// loops, so generating it is not measured.
const std::string& logins_document() {
  static const std::string document = [] {
    std::uint64_t seed = 42;
    std::vector<Entry> entries;
    for (int n = 0; n < kRecords; ++n) entries.push_back(login(n, seed, 0));
    return json::encode_compact(entries);
  }();
  return document;
}

const Vault& sample_vault() {
  static const Vault vault = [] {
    std::uint64_t seed = 7;
    Vault v;
    for (int n = 0; n < kRecords; ++n) v.entries.push_back(login(n, seed, 2));
    // The entry commands keep the latest 20 earlier states of the whole vault.
    for (int n = 0; n < 20; ++n) {
      // Needs the entries filled in above: each record holds a full copy of one of the first 20
      // entries, under that entry's id.
      v.history.push_back(EntryHistory{counter_id(2000000 + n), v.entries[n].id, entry_to_value(v.entries[n]),
                                       v.entries[n].updated_at});
    }
    for (int n = 0; n < 100; ++n) {
      // The starting number differs for entries, folders, history records, trashed entries and
      // trash items, so their ids cannot coincide.
      Entry gone = login(3000000 + n, seed, 1);
      v.trash.push_back(TrashItem{counter_id(4000000 + n), TrashItemType::Entry, entry_to_value(gone),
                                  gone.updated_at});
    }
    for (int n = 0; n < 50; ++n) {
      v.folders.push_back(Folder{counter_id(1000000 + n), std::nullopt, text(seed, 10), "folder",
                                 UtcTime{1700000000, 0}, UtcTime{1700000000, 0}, n});
    }
    v.settings.attachment_salt = std::vector<std::uint8_t>(16, 9);
    return v;
  }();
  return vault;
}

void DecodeLogins(benchmark::State& state) {
  const std::string& document = logins_document();
  for (auto _ : state) {
    auto entries = json::decode<std::vector<Entry>>(document);
    // The count is checked too, so a decode that lost records would not pass as a fast one.
    if (!entries || entries->size() != kRecords) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(entries);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  state.counters["document_bytes"] = static_cast<double>(document.size());
}
BENCHMARK(DecodeLogins)->Unit(benchmark::kMillisecond);

void EncodeLogins(benchmark::State& state) {
  // Decodes the shared document outside the timed loop, so encoding is measured on the same
  // records as DecodeLogins. The dereference relies on that decode succeeding.
  const std::vector<Entry> entries = *json::decode<std::vector<Entry>>(logins_document());
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = json::encode_compact(entries);
    // The input never changes between iterations, so the last size stands for each of them in the
    // byte total below.
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(EncodeLogins)->Unit(benchmark::kMillisecond);

void DecodeVault(benchmark::State& state) {
  // Encoded before the loop, which leaves only decoding in the measured time.
  const std::string document = encode_vault_compact(sample_vault());
  for (auto _ : state) {
    auto vault = decode_vault(document);
    if (!vault) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(vault);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  state.counters["document_bytes"] = static_cast<double>(document.size());
}
BENCHMARK(DecodeVault)->Unit(benchmark::kMillisecond);

void EncodeVaultCompact(benchmark::State& state) {
  const Vault& vault = sample_vault();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = encode_vault_compact(vault);
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(EncodeVaultCompact)->Unit(benchmark::kMillisecond);

// The vault key's derivation at 64 MiB, 3 passes, one lane: what each save and unlock pays anyway.
void Argon2id64MiB3Passes(benchmark::State& state) {
  // A negative result alone means failure; sodium_init returns 1 when the library is already
  // initialised.
  if (sodium_init() < 0) state.SkipWithError("libsodium unavailable");
  std::array<unsigned char, 32> key{};
  std::array<unsigned char, crypto_pwhash_SALTBYTES> salt{};
  randombytes_buf(salt.data(), salt.size());
  const char password[] = "correct horse battery staple";
  for (auto _ : state) {
    // The memory limit is in bytes: 64 << 20 is 67108864. The password's terminating NUL is left
    // out of its length.
    if (crypto_pwhash(key.data(), key.size(), password, sizeof password - 1, salt.data(), 3, 64ull << 20,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
      state.SkipWithError("out of memory");
    }
    benchmark::DoNotOptimize(key);
  }
  // Unlike a plain memset, this wipe is not removed by the optimiser, although the key is not read
  // again.
  sodium_memzero(key.data(), key.size());
}
// One derivation is slow, so a minimum of two seconds lets the mean rest on more runs.
BENCHMARK(Argon2id64MiB3Passes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace quorix
