// Saving and loading a 10,000-entry vault at level 1, each against one bare Argon2id run at the same costs
// measured in the same iteration, so the ratio holds on a busy machine too. The breakdown benchmarks time the
// remaining steps one by one.
//
//   build/release/tests/vault_store_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "store/atomic_file.hpp"
#include "crypto/cipher.hpp"
#include "crypto/hkdf.hpp"
#include "crypto/random.hpp"
#include "store/vault_file.hpp"
#include "store/vault_store.hpp"

namespace {

using namespace quorix;
using namespace quorix::store;
using Clock = std::chrono::steady_clock;

// The load benchmark also checks the decoded entry count against this constant, so changing the
// size here keeps that check in step.
constexpr std::size_t kEntries = 10'000;
const std::string kPassword = "correct horse battery staple";

// The span borrows the characters without copying them, so the string behind the view must outlive
// every use of the result.
std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The clock is read when this is called, so call it directly after the work being timed; anything
// placed in between is counted too.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

const Vault& big_vault() {
  static const Vault vault = [] {
    Vault v;
    const UtcTime now = UtcTime::now();
    for (std::size_t i = 0; i < kEntries; ++i) {
      const std::string n = std::to_string(i);
      Entry e;
      e.id = Uuid::generate_v4();
      e.title = "Account " + n + " at example";
      e.username = "user" + n + "@example.com";
      e.password = "pA55-w0rd-" + n + "-xyzzy!";
      e.url = "https://login.example" + n + ".com/signin";
      e.notes = "Recovery questions kept elsewhere; rotated last spring. Entry number " + n + ".";
      e.tags = {"work", "imported"};
      e.custom_fields = {CustomField{"PIN", n, true}};
      e.icon = "globe";
      e.created_at = e.updated_at = now;
      e.position = static_cast<std::int32_t>(i);
      v.entries.push_back(std::move(e));
    }
    return v;
  }();
  return vault;
}

// The directory is created on the first call. The four benchmarks share this one file and
// overwrite it, so a benchmark that reads it first writes what it needs.
std::filesystem::path bench_vault_path() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "quorix-vault-store-bench";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir / "vault.bin";
}

// The salt is drawn before the clock starts, so the time covers the derivation alone. Preset 1 has
// to match the level 1 passed to save_vault, or the ratio would compare different costs.
double bare_argon2id_seconds() {
  const crypto::Salt salt = crypto::random_array<crypto::kSaltSize>();
  const auto start = Clock::now();
  auto key = crypto::derive_master_key(as_bytes(kPassword), salt, crypto::KDF_PRESETS[1]);
  const double s = seconds_since(start);
  // The key is otherwise unused, and without this the optimizer could drop the derivation being
  // measured.
  benchmark::DoNotOptimize(key);
  return s;
}

// Both totals cover the same iterations, so the count cancels out of the ratio. With 5.5 s of
// operations against 5.0 s of bare runs over 10 iterations, the ratio is 1.1 and argon2id_ms is
// 500.
void report_ratio(benchmark::State& state, double op_total, double bare_total) {
  state.counters["ratio_to_argon2id"] = op_total / bare_total;
  state.counters["argon2id_ms"] = 1000.0 * bare_total / static_cast<double>(state.iterations());
}

void BM_SaveVault(benchmark::State& state) {
  const Vault& vault = big_vault();
  double op_total = 0, bare_total = 0;
  for (auto _ : state) {
    // The bare run finishes before the operation's clock starts, so it adds to the wall time of
    // the benchmark but not to the reported time.
    bare_total += bare_argon2id_seconds();
    const auto start = Clock::now();
    if (!save_vault(bench_vault_path(), vault, as_bytes(kPassword), 1)) state.SkipWithError("save failed");
    const double s = seconds_since(start);
    op_total += s;
    // With UseManualTime the library reports what is passed here in place of its own measurement,
    // which would include the bare Argon2id run.
    state.SetIterationTime(s);
  }
  report_ratio(state, op_total, bare_total);
  state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(bench_vault_path())) / (1 << 20);
}
BENCHMARK(BM_SaveVault)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadVault(benchmark::State& state) {
  // Writing the file here lets this benchmark run alone under a filter, whatever an earlier one
  // left at the path.
  if (!save_vault(bench_vault_path(), big_vault(), as_bytes(kPassword), 1)) state.SkipWithError("save failed");
  double op_total = 0, bare_total = 0;
  for (auto _ : state) {
    bare_total += bare_argon2id_seconds();
    const auto start = Clock::now();
    auto loaded = load_vault(bench_vault_path(), as_bytes(kPassword));
    const double s = seconds_since(start);
    // The check comes after the time is taken, so counting the entries is not part of the load.
    if (!loaded || loaded->vault.entries.size() != kEntries) state.SkipWithError("load failed");
    op_total += s;
    state.SetIterationTime(s);
  }
  report_ratio(state, op_total, bare_total);
}
BENCHMARK(BM_LoadVault)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Where a save's time goes besides Argon2id, step by step, in milliseconds per save.
void BM_SaveSteps(benchmark::State& state) {
  const Vault& vault = big_vault();
  double encode = 0, frame = 0, subkeys = 0, seal = 0, write = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    std::string json = encode_vault_compact(vault);
    encode += seconds_since(t);

    t = Clock::now();
    auto plaintext = frame_vault_json(as_bytes(json));
    frame += seconds_since(t);

    t = Clock::now();
    // The master key is random, not derived from the password, which keeps Argon2id out of the
    // step. Drawing those random bytes is counted under subkeys.
    crypto::SecretKey master;
    crypto::random_bytes(master.span());
    const crypto::SubKeys keys = crypto::derive_subkeys(master);
    subkeys += seconds_since(t);

    t = Clock::now();
    // Drawing the nonce is counted as part of sealing.
    auto sealed = crypto::encrypt_bytes(plaintext->span(), keys.enc_key, crypto::random_nonce());
    seal += seconds_since(t);

    t = Clock::now();
    const auto path = bench_vault_path();
    if (!replace_file_atomically(path, {*sealed})) state.SkipWithError("write failed");
    write += seconds_since(t);
    // Wiping the JSON happens after the last clock reading, so no counter includes it.
    crypto::wipe(json);
  }
  // Dividing seconds by a thousandth of the iteration count gives milliseconds per save: 0.25 s
  // over 10 iterations is 0.25 / 0.01 = 25 ms.
  const double n = static_cast<double>(state.iterations()) / 1000.0;
  state.counters["encode_ms"] = encode / n;
  state.counters["frame_pad_ms"] = frame / n;
  state.counters["subkeys_ms"] = subkeys / n;
  state.counters["seal_ms"] = seal / n;
  state.counters["write_fsync_rename_ms"] = write / n;
}
BENCHMARK(BM_SaveSteps)->Iterations(10)->Unit(benchmark::kMillisecond);

// The same for a load, in milliseconds per load.
void BM_LoadSteps(benchmark::State& state) {
  const std::string json = encode_vault_compact(big_vault());
  auto plaintext = *frame_vault_json(as_bytes(json));
  // One key and one nonce are made before the loop and reused in it, because decryption needs the
  // same pair that sealed the file.
  crypto::SecretKey key;
  crypto::random_bytes(key.span());
  const crypto::Nonce nonce = crypto::random_nonce();
  auto sealed = *crypto::encrypt_bytes(plaintext.span(), key, nonce);
  const auto path = bench_vault_path();
  if (!replace_file_atomically(path, {sealed})) state.SkipWithError("write failed");
  double read = 0, open = 0, decode = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    auto file = read_whole_file(path, kVaultFileMaxSize);
    read += seconds_since(t);

    t = Clock::now();
    // The open step covers both decrypting and removing the frame.
    auto opened = decrypt_bytes(*file, key, nonce);
    auto framed = unframe_vault_plaintext(opened->span());
    open += seconds_since(t);

    t = Clock::now();
    // The view reads the framed bytes in place, so no copy is added to the decoding time.
    auto vault = decode_vault(std::string_view(reinterpret_cast<const char*>(framed->data()), framed->size()));
    decode += seconds_since(t);
    benchmark::DoNotOptimize(vault);
  }
  const double n = static_cast<double>(state.iterations()) / 1000.0;
  state.counters["read_ms"] = read / n;
  state.counters["open_ms"] = open / n;
  state.counters["decode_ms"] = decode / n;
}
BENCHMARK(BM_LoadSteps)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
