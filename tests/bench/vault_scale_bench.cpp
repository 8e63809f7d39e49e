// How the heavy commands grow with the vault: unlock, list, export and import at 1,000, 10,000 and 100,000
// logins, through the dispatcher as the page calls them:
//   build/release/tests/vault_scale_bench
// Every call is measured against one bare Argon2id run at the costs of every new vault, taken in the same
// iteration, so the figures hold on a busy machine too:
//   x_kdf          the call's mean time in Argon2id runs, by the wall clock
//   cpu_x_kdf      the same by the processor time of the whole process (the benchmark's own thread only waits
//                  meanwhile), which a machine shared with other work disturbs far less
//   answer_mib     the size of the answer
// The allocator keeps freed memory for the next answer, as in the program.
// The vault file is sealed at the least costs Argon2id allows, so that an unlock is all the work beyond the key
// derivation. The import saves, and a save derives a key at the vault's level (the lowest preset here): its
// `beyond_kdf` figures are the call less one run at that preset, measured in the same iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_vault.hpp"
#include "commands/answer_memory.hpp"
#include "commands/command_api.hpp"
#include "crypto/kdf.hpp"
#include "crypto/random.hpp"
#include "json/json_reader.hpp"
#include "json/json_writer.hpp"
#include "store/storage_location.hpp"
#include "store/vault_store.hpp"
#include "trace/logger.hpp"

namespace quorix {
namespace {

using bench::argon2id_seconds;
using bench::call;
using bench::Clock;
using bench::seconds_since;

// The least costs Argon2id allows: the derivation takes microseconds.
constexpr crypto::KdfParams kLeastCosts{crypto::kMinMemoryKibPerLane, 1, 1};

double cpu_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One run at the lowest preset, which the import's save pays.
struct Spent {
  double wall = 0;
  double cpu = 0;
  Spent& operator+=(const Spent& more) {
    wall += more.wall;
    cpu += more.cpu;
    return *this;
  }
};

template <class Work>
Spent timed(Work&& work) {
  const double cpu_start = cpu_seconds();
  const auto start = Clock::now();
  std::forward<Work>(work)();
  return {seconds_since(start), cpu_seconds() - cpu_start};
}

void derive_at(const crypto::KdfParams& costs) {
  const crypto::Salt salt = crypto::random_array<crypto::kSaltSize>();
  if (!crypto::derive_master_key(bench::password_bytes(), salt, costs)) std::abort();
}

std::filesystem::path bench_root() {
  return std::filesystem::temp_directory_path() / ("quorix-scale-bench-" + std::to_string(::getpid()));
}

// One dispatcher, and the vault of the size asked last, saved once and kept as its file's bytes so that a
// benchmark that changes it can put it back without another key derivation.
struct OpenVault {
  std::unique_ptr<commands::Dispatcher> dispatcher;
  int entries = -1;
  std::string file_bytes;
  std::string export_text;  // what export_vault gives for it: the import benchmark's input
};

// Never destroyed: at exit the statics its session's data-folder claim relies on may already be gone, and a
// dispatcher torn down after them crashed the run at its very end.
OpenVault& open_vault() {
  static OpenVault& open = *new OpenVault([] {
    commands::keep_freed_memory_for_reuse();  // as the program does, before the dispatcher's threads start
    std::filesystem::remove_all(bench_root());
    ::setenv("APPDATA", bench_root().c_str(), 1);
    trace::set_log_sink([](std::string_view) {});
    std::atexit([] { std::filesystem::remove_all(bench_root()); });
    OpenVault fresh;
    fresh.dispatcher = std::make_unique<commands::Dispatcher>(commands::HostActions{});
    return fresh;
  }());
  return open;
}

void check(const commands::Answer& answer) {
  if (!answer.ok) {
    std::fprintf(stderr, "bench call failed: %s\n", answer.json.c_str());
    std::abort();
  }
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Puts the saved vault back in place and unlocks it (after a lock, so no session is open meanwhile).
void reopen(OpenVault& open) {
  check(call(*open.dispatcher, "lock", "{}"));
  std::ofstream(store::resolve_vault_path().value(), std::ios::binary | std::ios::trunc) << open.file_bytes;
  check(call(*open.dispatcher, "unlock", bench::unlock_args()));
}

OpenVault& vault_of(int entries) {
  OpenVault& open = open_vault();
  if (open.entries == entries) return open;
  check(call(*open.dispatcher, "lock", "{}"));
  const auto path = store::resolve_vault_path().value();
  std::filesystem::create_directories(path.parent_path());
  const std::string json = encode_vault_compact(bench::login_vault(entries));
  if (!store::save_vault_json(path, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
                               bench::password_bytes(), kLeastCosts)) {
    std::abort();
  }
  open.file_bytes = read_file(path);
  open.entries = entries;
  check(call(*open.dispatcher, "unlock", bench::unlock_args()));
  const commands::Answer exported = call(*open.dispatcher, "export_vault", "{}");
  check(exported);
  const json::Value answer = json::parse(exported.json).value();
  open.export_text = *answer.if_string();
  return open;
}

struct Totals {
  Spent calls;
  Spent unit;        // one Argon2id run at the costs of every new vault
  Spent saves_kdf;   // one run at the preset the call's save derives at, when it saves
  std::size_t answer_bytes = 0;
};

void report(benchmark::State& state, const Totals& totals, bool saves) {
  state.counters["x_kdf"] = totals.calls.wall / totals.unit.wall;
  state.counters["cpu_x_kdf"] = totals.calls.cpu / totals.unit.cpu;
  if (saves) {
    state.counters["beyond_kdf"] = (totals.calls.wall - totals.saves_kdf.wall) / totals.unit.wall;
    state.counters["cpu_beyond_kdf"] = (totals.calls.cpu - totals.saves_kdf.cpu) / totals.unit.cpu;
  }
  state.counters["kdf_ms"] = 1000 * totals.unit.wall / static_cast<double>(state.iterations());
  state.counters["answer_mib"] = static_cast<double>(totals.answer_bytes) / (1024.0 * 1024.0);
}

// Each iteration: `before` (not timed), the reference runs, then the call.
template <class Before>
void measure(benchmark::State& state, std::string_view command, const std::string& args, bool saves,
             Before before) {
  OpenVault& open = vault_of(static_cast<int>(state.range(0)));
  static const crypto::KdfParams unit_costs = crypto::kdf_preset(crypto::kNewVaultKdfLevel).value();
  static const crypto::KdfParams save_costs = crypto::kdf_preset(0).value();
  Totals totals;
  for (auto _ : state) {
    before(open);
    totals.unit += timed([] { derive_at(unit_costs); });
    if (saves) totals.saves_kdf += timed([] { derive_at(save_costs); });
    commands::Answer answer;
    const Spent spent = timed([&] { answer = call(*open.dispatcher, command, args); });
    check(answer);
    totals.answer_bytes = answer.json.size();
    totals.calls += spent;
    state.SetIterationTime(spent.wall);
  }
  report(state, totals, saves);
}

void Unlock(benchmark::State& state) {
  measure(state, "unlock", bench::unlock_args(), false,
          [](OpenVault& open) { check(call(*open.dispatcher, "lock", "{}")); });
}

void ListEntries(benchmark::State& state) { measure(state, "list_entries", "{}", false, [](OpenVault&) {}); }

void ExportVault(benchmark::State& state) { measure(state, "export_vault", "{}", false, [](OpenVault&) {}); }

// Imports the vault's own export into it (every entry once more), from the vault as saved each time.
void ImportVault(benchmark::State& state) {
  OpenVault& open = vault_of(static_cast<int>(state.range(0)));
  std::string args;
  json::Writer writer(args, json::Style::Compact);
  writer.begin_object();
  writer.key("data");
  writer.string(open.export_text);
  writer.end_object();
  bool first = true;
  measure(state, "import_vault", args, true, [&first](OpenVault& again) {
    if (!first) reopen(again);
    first = false;
  });
  reopen(open);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}

BENCHMARK(Unlock)->Apply(Sizes);
BENCHMARK(ListEntries)->Apply(Sizes);
BENCHMARK(ExportVault)->Apply(Sizes);
BENCHMARK(ImportVault)->Apply(Sizes);

}  // namespace
}  // namespace quorix
