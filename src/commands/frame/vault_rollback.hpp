// Undoing a failed change: a command that changes the open vault keeps it as it was when the change began, and
// puts it back unless the change was saved. So a failed check after a change, a failed save, or an early return
// leaves the session exactly as it was, and nothing of a failed call reaches the file with a later save. The copy
// that is not kept (the snapshot after a save, the changed vault after a rollback) is wiped before it goes: it
// holds every secret of the vault in the clear.
#pragma once

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "store/record_wipe.hpp"
#include "model/app_error.hpp"

namespace quorix::commands {

template <class Vault>
class VaultRollback {
 public:
  explicit VaultRollback(Vault& vault) : vault_(vault), before_(vault) {}
  VaultRollback(const VaultRollback&) = delete;
  VaultRollback& operator=(const VaultRollback&) = delete;

  ~VaultRollback() {
    if (committed_) {
      store::wipe_contents(before_);
      return;
    }
    store::wipe_contents(vault_);
    vault_ = std::move(before_);
    for (auto undo = undo_steps_.rbegin(); undo != undo_steps_.rend(); ++undo) (*undo)();
  }

  // A change outside the vault that must be undone with it (a file written beside it, a replaced password). Steps
  // run in reverse order of registration, after the vault is restored.
  void on_rollback(std::function<void()> undo) { undo_steps_.push_back(std::move(undo)); }

  // A change outside the vault that may only happen once the vault is saved with the change (a file that gets
  // its final name, one set aside that goes). Steps run in order of registration, right after the save.
  void after_save(std::function<void()> step) { saved_steps_.push_back(std::move(step)); }

  // Saves with `save` (the session's persist_vault). On success the change stays and the after-save steps run;
  // on failure the vault is restored when this guard ends and the save's error is returned.
  template <class Save>
  Result<void> commit(Save&& save) {
    Result<void> saved = std::forward<Save>(save)();
    if (!saved) return saved;
    committed_ = true;
    for (auto& step : saved_steps_) step();
    return saved;
  }

 private:
  Vault& vault_;
  Vault before_;
  std::vector<std::function<void()>> undo_steps_;
  std::vector<std::function<void()>> saved_steps_;
  bool committed_ = false;
};

}  // namespace quorix::commands
