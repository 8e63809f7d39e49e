// The entry commands on a large vault, through the dispatcher as the page calls them, against the one key
// derivation that every save pays anyway:
//   build/release/tests/entry_commands_bench
// The vault holds 10,000 login entries and is opened at the key-derivation level of every new vault. Each
// benchmark reports `ratio_to_argon2id`: its mean time per call over the mean time of one bare Argon2id run at
// that level's costs, measured in the same benchmark.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "commands/command_api.hpp"
#include "crypto/kdf.hpp"
#include "store/storage_location.hpp"
#include "store/vault_store.hpp"
#include "model/vault.hpp"
#include "trace/logger.hpp"

namespace quorix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntries = 10000;
constexpr std::string_view kPassword = "correct horse battery staple";

std::span<const std::uint8_t> password_bytes() {
  return {reinterpret_cast<const std::uint8_t*>(kPassword.data()), kPassword.size()};
}

// Deterministic text of a given length.
std::string text(std::uint64_t& seed, std::size_t length) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.@";
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    out.push_back(kChars[(seed >> 33) % (sizeof kChars - 1)]);
  }
  return out;
}

Vault large_vault() {
  std::uint64_t seed = 11;
  Vault vault;
  for (int n = 0; n < 20; ++n) {
    vault.folders.push_back(Folder{Uuid::generate_v4(), std::nullopt, "folder " + std::to_string(n), "folder",
                                   UtcTime{1700000000, 0}, UtcTime{1700000000, 0}, n});
  }
  for (int n = 0; n < kEntries; ++n) {
    Entry e;
    e.id = Uuid::generate_v4();
    if (n % 3 == 0) e.folder_id = vault.folders[n % 20].id;
    e.title = text(seed, 14);
    e.username = text(seed, 10) + "@mail.test";
    e.password = text(seed, 20);
    e.url = "https://" + text(seed, 10) + ".test/login";
    if (n % 4 == 0) e.notes = text(seed, 40);
    if (n % 5 == 0) e.tags = {text(seed, 6)};
    if (n % 10 == 0) e.custom_fields = {CustomField{"pin", text(seed, 6), true}};
    if (n % 4 == 0) e.icon = "key";
    e.favorite = n % 7 == 0;
    e.created_at = UtcTime{1700000000 + n, 0};
    e.updated_at = UtcTime{1700500000 + n, 250000000};
    if (n % 2 == 1) e.last_used_at = e.updated_at;
    e.position = n;
    vault.entries.push_back(std::move(e));
  }
  return vault;
}

commands::Answer call(commands::Dispatcher& dispatcher, std::string_view command, std::string args) {
  std::promise<commands::Answer> answered;
  auto answer = answered.get_future();
  dispatcher.dispatch(command, std::move(args), [&](commands::Answer a) { answered.set_value(std::move(a)); });
  return answer.get();
}

// One dispatcher with the large vault open, for the whole run.
commands::Dispatcher& opened() {
  static std::unique_ptr<commands::Dispatcher> dispatcher = [] {
    const auto root = std::filesystem::temp_directory_path() / ("quorix-entry-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    ::setenv("APPDATA", root.c_str(), 1);
    trace::set_log_sink([](std::string_view) {});  // thousands of trace lines would drown the report
    std::atexit([] {
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                  ("quorix-entry-bench-" + std::to_string(::getpid())));
    });
    if (!crypto::save_vault(crypto::resolve_vault_path().value(), large_vault(), password_bytes(),
                            crypto::kNewVaultKdfLevel)) {
      std::abort();
    }
    auto d = std::make_unique<commands::Dispatcher>(commands::HostActions{});
    if (!call(*d, "unlock", "{\"request\":{\"password\":\"" + std::string(kPassword) + "\"}}").ok) std::abort();
    return d;
  }();
  return *dispatcher;
}

// One bare Argon2id run at the vault's costs.
double argon2id_seconds() {
  static const crypto::KdfParams costs = crypto::kdf_preset(crypto::kNewVaultKdfLevel).value();
  crypto::Salt salt{};
  const auto start = Clock::now();
  auto key = crypto::derive_master_key(password_bytes(), salt, costs);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!key) std::abort();
  return seconds;
}

struct Totals {
  double calls = 0;
  double argon2id = 0;
  std::size_t answer_bytes = 0;
};

void report(benchmark::State& state, const Totals& totals, double argon2id_runs) {
  state.counters["ratio_to_argon2id"] = (totals.calls / static_cast<double>(state.iterations())) /
                                        (totals.argon2id / argon2id_runs);
  state.counters["argon2id_ms"] = 1000 * totals.argon2id / argon2id_runs;
  state.counters["answer_bytes"] = static_cast<double>(totals.answer_bytes);
}

double timed_call(benchmark::State& state, Totals& totals, std::string_view command, const std::string& args) {
  const auto start = Clock::now();
  const commands::Answer answer = call(opened(), command, args);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!answer.ok) state.SkipWithError(answer.json.c_str());
  totals.answer_bytes = answer.json.size();
  totals.calls += seconds;
  state.SetIterationTime(seconds);
  return seconds;
}

// Each call right after a reference run, as a call after a save meets the machine: the reference has pushed the
// vault out of the processor's caches.
void run_after_reference(benchmark::State& state, std::string_view command, const std::string& args) {
  opened();
  Totals totals;
  for (auto _ : state) {
    totals.argon2id += argon2id_seconds();
    timed_call(state, totals, command, args);
  }
  report(state, totals, static_cast<double>(state.iterations()));
}

void ListEntries(benchmark::State& state) { run_after_reference(state, "list_entries", "{}"); }
BENCHMARK(ListEntries)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Calls one after another, the vault staying in the caches; the reference runs before and after them.
void ListEntriesRepeated(benchmark::State& state) {
  opened();
  Totals totals;
  constexpr int kReferenceRuns = 6;
  for (int i = 0; i < kReferenceRuns / 2; ++i) totals.argon2id += argon2id_seconds();
  for (auto _ : state) timed_call(state, totals, "list_entries", "{}");
  for (int i = 0; i < kReferenceRuns / 2; ++i) totals.argon2id += argon2id_seconds();
  report(state, totals, kReferenceRuns);
}
BENCHMARK(ListEntriesRepeated)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

void AddEntry(benchmark::State& state) {
  run_after_reference(
      state, "add_entry",
      R"({"request":{"title":"New login","username":"me@mail.test","password":"s3cret-Pass","url":)"
      R"("https://new.test/","notes":null,"folder_id":null,"icon":"key","favorite":false}})");
}
BENCHMARK(AddEntry)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
}  // namespace quorix
