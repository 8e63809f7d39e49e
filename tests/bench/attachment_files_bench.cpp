// The file work of the attachment commands at the 25 MiB limit, without the two Argon2id runs (key and save) that
// each add also makes: reading the picked file, sealing and storing it, then its final name once the vault is
// saved (add_attachment), and opening and Base64-encoding it (get_attachment). Also one authenticator code, which
// the page asks for once a second.
//
//   build/release/tests/attachment_files_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/attachment_store/attachment_files.hpp"
#include "commands/attachment_store/attachment_rekey.hpp"
#include "commands/attachment_store/attachment_save_steps.hpp"
#include "commands/authenticator/totp_code.hpp"
#include "crypto/random.hpp"
#include "model/uuid.hpp"
#include "text/base64.hpp"

namespace {

using namespace quorix;
using namespace quorix::commands;
namespace fs = std::filesystem;

const fs::path& bench_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "quorix-attachment-bench";
    fs::remove_all(d);
    fs::create_directories(d);
    std::ofstream(d / "source.bin", std::ios::binary) << std::string(kAttachmentMaxBytes, 'a');
    return d;
  }();
  return dir;
}

const auto kKey = crypto::random_array<crypto::kKeySize>();

Result<void> saved() { return {}; }

// The add's file work for one new id in the bench folder: stored under its unsaved name, then its final name once
// the (empty) change is saved.
Result<void> store_as_saved(const Uuid& id, std::span<const std::uint8_t> sealed) {
  Vault vault;
  VaultRollback<Vault> change(vault);
  auto stored = store_new_attachment_file(store::FolderHandle::open(bench_dir()).value(), id.to_string(), sealed,
                                          change);
  if (!stored) return stored;
  return change.commit(saved);
}

void BM_AddAttachmentFileWork(benchmark::State& state) {
  const std::string source = (bench_dir() / "source.bin").string();
  for (auto _ : state) {
    const Uuid id = Uuid::generate_v4();
    auto bytes = read_attachment_source(source);
    auto sealed = seal_attachment(bytes->span(), kKey);
    auto stored = store_as_saved(id, *sealed);
    benchmark::DoNotOptimize(stored);
    state.PauseTiming();
    fs::remove(bench_dir() / "attachments" / attachment_file_name(id.to_string()));
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kAttachmentMaxBytes));
}
BENCHMARK(BM_AddAttachmentFileWork)->Unit(benchmark::kMillisecond);

void BM_GetAttachmentFileWork(benchmark::State& state) {
  const Uuid id = Uuid::generate_v4();
  auto bytes = read_attachment_source((bench_dir() / "source.bin").string());
  (void)store_as_saved(id, *seal_attachment(bytes->span(), kKey));
  for (auto _ : state) {
    auto plain = read_attachment(store::FolderHandle::open(bench_dir() / "attachments").value(), id.to_string(), kKey);
    std::string text = base64_encode(plain->span());
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kAttachmentMaxBytes));
}
BENCHMARK(BM_GetAttachmentFileWork)->Unit(benchmark::kMillisecond);

void BM_TotpCodeOfAStoredEntry(benchmark::State& state) {
  const std::string secret = "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP";
  const std::optional<std::string> issuer = "Example";
  std::int64_t t = 1'700'000'000;
  for (auto _ : state) benchmark::DoNotOptimize(totp_code_for_entry(secret, issuer, "alice", t++));
}
BENCHMARK(BM_TotpCodeOfAStoredEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
