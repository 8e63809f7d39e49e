// Hears when the web engine's network process ends. The engine writes a download from its network process, and
// when that process ends in the middle of one (a crash, a kill, the system short of memory) it tells the
// program nothing: the download neither fails nor finishes. The engine offers no signal for it either, so the
// program finds the network processes among its own descendants and watches each through a process descriptor
// (pidfd), which cannot be confused with a later process given the same number.
#pragma once

#include <glib.h>
#include <sys/types.h>

#include <functional>
#include <vector>

namespace quorix::host {

class NetworkProcessWatch {
 public:
  // `ended` runs on the main thread once for each watched process that ends.
  explicit NetworkProcessWatch(std::function<void()> ended) : ended_(std::move(ended)) {}
  ~NetworkProcessWatch();
  NetworkProcessWatch(const NetworkProcessWatch&) = delete;
  NetworkProcessWatch& operator=(const NetworkProcessWatch&) = delete;

  // Watches the network processes running now that are not watched yet (the engine starts a new one after one
  // ended). Where the system offers no process descriptors, nothing is watched.
  void watch_running();

 private:
  struct Watched {
    pid_t pid;
    int descriptor;
    guint source;
  };
  static gboolean on_ended(gint descriptor, GIOCondition condition, gpointer self);

  std::function<void()> ended_;
  std::vector<Watched> watched_;
};

}  // namespace quorix::host
