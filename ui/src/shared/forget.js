// What the page forgets when the vault locks, and what more it forgets when the vault is erased
// or reset. Every module that holds vault data, a revealed secret, a typed password or a timer
// registers its own forgetting here, so locking and erasing never need to know who holds what.
//
// The lock epoch counts the locks: an answer asked for before a lock compares its epoch and is
// then neither drawn nor cached.

let epoch = 0;
const on_lock = [];
const on_erase = [];

export function forget_on_lock(forget) {
  on_lock.push(forget);
}

// Erasing and resetting forget everything a lock forgets, and these too.
export function forget_on_erase(forget) {
  on_erase.push(forget);
}

export function lock_epoch() {
  return epoch;
}

// One forgetter that fails must not keep the others from running.
function run_all(forgetters) {
  for (const forget of forgetters) {
    try {
      forget();
    } catch (e) {
      console.warn('forgetting failed', e);
    }
  }
}

// Text selected in the page is offered to other programs (a middle click pastes it) until the page
// selects something else: the selection goes first, before the views it lies in are emptied, so
// that no change of it offers their text again.
function drop_selection() {
  globalThis.getSelection?.()?.removeAllRanges();
}

export function forget_for_lock() {
  epoch += 1;
  drop_selection();
  run_all(on_lock);
}

export function forget_for_erase() {
  forget_for_lock();
  run_all(on_erase);
}
