/*
 * Saves and loads the vault file through an open folder, overlapping the slow key derivation with
 * other work. Calls that take a path first open the folder holding it, calls that take a folder
 * use the fixed vault name, and both kinds meet in the same internal helpers. A save builds the
 * framed JSON while the key is derived, seals it and replaces the file; a load checks the header,
 * reads the payload during the derivation, then opens and decodes it. persist_vault applies this
 * to a session.
 */
#include "store/vault_store.hpp"

#include <functional>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/atomic_file.hpp"
#include "store/storage_location.hpp"

namespace quorix::store {

void remove_interrupted_saves(const FolderHandle& folder) noexcept {
  const std::string_view vault_name = kVaultFileName;
  remove_leftover_files(folder, [&](std::string_view name) {
    // A temporary name counts only when its target is the vault file, so leftovers of other files
    // are not matched.
    return name == "vault.tmp" || replacement_temp_target(name) == std::optional<std::string_view>(vault_name);
  });
}

namespace {

// The plaintext of a save holds every secret of the vault in the clear: it is wiped however the save ends.
class PlaintextWipe {
 public:
  // Keeps a reference, so the string must outlive this object: declare the wipe after the string
  // it guards.
  explicit PlaintextWipe(std::string& text) noexcept : text_(text) {}
  PlaintextWipe(const PlaintextWipe&) = delete;
  PlaintextWipe& operator=(const PlaintextWipe&) = delete;
  ~PlaintextWipe() { crypto::wipe(text_); }

 private:
  std::string& text_;
};

// The vault's JSON, framed where it is written (frame_vault_text).
Result<std::string> framed_plaintext(std::string text) {
  if (auto framed = frame_vault_text(text); !framed) {
    // The caller gets only the error on this path, so its own wipe could not reach this text.
    crypto::wipe(text);
    return fail(std::move(framed.error()));
  }
  return text;
}

// A save's two slow halves run side by side: the key derivation on this thread, and building the plaintext
// (encoding and framing the vault) on a helper thread; if no thread can be started, the plaintext is built here
// afterwards. The vault is only read meanwhile, under the caller's session lock.
Result<void> seal_and_replace(const FolderHandle& folder, std::string_view name, std::span<const std::uint8_t> password,
                              const crypto::KdfParams& costs, std::function<Result<std::string>()> make_plaintext) {
  auto pending_plaintext = std::async(std::launch::async | std::launch::deferred, std::move(make_plaintext));
  auto sealing = derive_vault_sealing(password, costs);
  // Collected before the derivation's result is looked at: if that failed, the finished plaintext
  // must still come under the wipe below. When both halves fail, the plaintext's error is the one
  // returned.
  auto plaintext = pending_plaintext.get();
  if (!plaintext) return fail(std::move(plaintext.error()));
  const PlaintextWipe wipe_plaintext(*plaintext);
  if (!sealing) return fail(std::move(sealing.error()));
  auto sealed = seal_vault_plaintext(
      *sealing, std::span(reinterpret_cast<const std::uint8_t*>(plaintext->data()), plaintext->size()));
  if (!sealed) return fail(std::move(sealed.error()));
  // Header and payload go in as two pieces, which spares the joined copy that bytes() would make.
  return replace_file_atomically(folder, name, {sealed->header, sealed->payload});
}

Result<OpenedVaultFile> load_vault_file(const FolderHandle& folder, std::string_view name,
                                        std::span<const std::uint8_t> password) {
  auto file = FileReader::open(folder, name, kVaultFileMaxSize);
  if (!file) return fail(std::move(file.error()));
  auto head = file->read_at(0, kVaultHeaderSize);
  if (!head) return fail(std::move(head.error()));
  // Checked on the first 60 bytes alone, so another kind of file is refused before the payload
  // read and the derivation start.
  auto header = read_vault_header(*head);
  if (!header) return fail(std::move(header.error()));

  // The rest of the file is read on a helper thread while the key is derived here.
  auto pending_payload = std::async(std::launch::async | std::launch::deferred,
                                    [&file] { return file->read_from(kVaultHeaderSize); });
  auto enc_key = derive_vault_key(*header, password);
  // Waited for even when the key failed, because the helper uses `file`, a local of this function.
  // A read error is returned ahead of a key error.
  auto payload = pending_payload.get();
  if (!payload) return fail(std::move(payload.error()));
  if (!enc_key) return fail(std::move(enc_key.error()));
  return open_vault_payload(*header, *enc_key, *payload);
}

Result<void> save_vault_in(const FolderHandle& folder, std::string_view name, const Vault& vault,
                           std::span<const std::uint8_t> password, std::uint8_t kdf_level) {
  // A level without a preset ends the save here, before any encoding or key derivation starts.
  auto costs = crypto::kdf_preset(kdf_level);
  if (!costs) return fail(std::move(costs.error()));
  // Capturing the vault by reference works because seal_and_replace waits for the plaintext before
  // it returns.
  return seal_and_replace(folder, name, password, *costs, [&vault] {
    // Room for the length that frame_vault_text fills in; without these four bytes it would
    // overwrite the start of the JSON.
    std::string text(kLengthPrefixSize, '\0');
    append_vault_compact(text, vault);
    return framed_plaintext(std::move(text));
  });
}

Result<LoadedVault> load_vault_in(const FolderHandle& folder, std::string_view name,
                                  std::span<const std::uint8_t> password) {
  auto opened = load_vault_file(folder, name, password);
  if (!opened) return fail(std::move(opened.error()));
  // A view into the plaintext that `opened` owns, so `opened` must stay alive until decoding is
  // done.
  const auto json = opened->json();
  auto vault = decode_vault(std::string_view(reinterpret_cast<const char*>(json.data()), json.size()));
  if (!vault) return fail(map_json_error(std::move(vault.error())));
  return LoadedVault{std::move(*vault), opened->kdf_level};
}

}  // namespace

Result<void> save_vault_json(const std::filesystem::path& path, std::span<const std::uint8_t> json,
                             std::span<const std::uint8_t> password, const crypto::KdfParams& costs) {
  auto place = open_folder_of(path);
  if (!place) return fail(std::move(place.error()));
  // Only the span is copied, not the bytes behind it: they must stay unchanged until this call
  // returns.
  return seal_and_replace(place->folder, place->name, password, costs, [json] {
    std::string text(kLengthPrefixSize, '\0');
    text.append(reinterpret_cast<const char*>(json.data()), json.size());
    return framed_plaintext(std::move(text));
  });
}

Result<OpenedVaultFile> load_vault_json(const std::filesystem::path& path, std::span<const std::uint8_t> password) {
  auto place = open_folder_of(path);
  if (!place) return fail(std::move(place.error()));
  return load_vault_file(place->folder, place->name, password);
}

Result<void> save_vault(const std::filesystem::path& path, const Vault& vault, std::span<const std::uint8_t> password,
                        std::uint8_t kdf_level) {
  auto place = open_folder_of(path);
  if (!place) return fail(std::move(place.error()));
  return save_vault_in(place->folder, place->name, vault, password, kdf_level);
}

Result<void> save_vault(const FolderHandle& folder, const Vault& vault, std::span<const std::uint8_t> password,
                        std::uint8_t kdf_level) {
  return save_vault_in(folder, kVaultFileName, vault, password, kdf_level);
}

Result<LoadedVault> load_vault(const std::filesystem::path& path, std::span<const std::uint8_t> password) {
  auto place = open_folder_of(path);
  if (!place) return fail(std::move(place.error()));
  return load_vault_in(place->folder, place->name, password);
}

Result<LoadedVault> load_vault(const FolderHandle& folder, std::span<const std::uint8_t> password) {
  return load_vault_in(folder, kVaultFileName, password);
}

Result<FolderHandle> session_data_folder(const DataFolderClaim& claim) {
  // While the claim holds, the environment is not consulted here, so a changed HOME does not
  // redirect the session's saves.
  if (claim.holds()) return claim.open_folder();
  auto dir = resolve_data_dir();
  if (!dir) return fail(std::move(dir.error()));
  return FolderHandle::open(*dir);
}

Result<FolderHandle> session_attachments_folder(const DataFolderClaim& claim) {
  auto folder = session_data_folder(claim);
  if (!folder) return fail(std::move(folder.error()));
  return folder->open_child(kAttachmentsDirName, true);
}

Result<void> persist_vault(const Session& session) {
  // A folder that cannot be opened ends the save before the slow key derivation.
  auto folder = session_data_folder(session.data_folder);
  if (!folder) return fail(std::move(folder.error()));
  return save_vault(*folder, session.vault, session.master_password.span(), session.kdf_level);
}

}  // namespace quorix::store
