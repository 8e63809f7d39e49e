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
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_vault.hpp"
#include "commands/command_api.hpp"
#include "crypto/kdf.hpp"
#include "store/storage_location.hpp"
#include "store/vault_store.hpp"
#include "model/vault.hpp"
#include "trace/logger.hpp"

namespace quorix {
namespace {

using bench::call;
using bench::Clock;

constexpr int kEntries = 10000;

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
    if (!store::save_vault(store::resolve_vault_path().value(), bench::login_vault(kEntries),
                            bench::password_bytes(), crypto::kNewVaultKdfLevel)) {
      std::abort();
    }
    auto d = std::make_unique<commands::Dispatcher>(commands::HostActions{});
    if (!call(*d, "unlock", bench::unlock_args()).ok) std::abort();
    return d;
  }();
  return *dispatcher;
}

using bench::argon2id_seconds;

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
