#include "host/network_process_watch.hpp"

#include <dirent.h>
#include <glib-unix.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace quorix::host {
namespace {

// The kernel keeps a process name to 15 characters: "WebKitNetworkProcess" reads as this.
constexpr std::string_view kNetworkProcessName = "WebKitNetworkPr";
// Deeper than any chain of launchers (the engine's sandbox puts one or two between) a descendant is not looked for.
constexpr int kMaxDepth = 8;

struct ProcessEntry {
  pid_t parent;
  std::string name;
};

// The name and parent of a process, from /proc/<pid>/stat: "<pid> (<name>) <state> <parent> ...". The name may
// hold spaces and parentheses, so it ends at the last ')'.
bool read_process(pid_t pid, ProcessEntry& out) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto open = line.find('(');
  const auto close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open || close + 4 >= line.size()) return false;
  out.name = line.substr(open + 1, close - open - 1);
  out.parent = static_cast<pid_t>(std::strtol(line.c_str() + close + 4, nullptr, 10));
  return true;
}

std::map<pid_t, ProcessEntry> running_processes() {
  std::map<pid_t, ProcessEntry> processes;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return processes;
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    ProcessEntry process;
    if (read_process(static_cast<pid_t>(pid), process)) processes.emplace(static_cast<pid_t>(pid), std::move(process));
  }
  ::closedir(proc);
  return processes;
}

bool descends_from_this_program(pid_t pid, const std::map<pid_t, ProcessEntry>& processes) {
  const pid_t self = ::getpid();
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    auto found = processes.find(pid);
    if (found == processes.end()) return false;
    pid = found->second.parent;
    if (pid == self) return true;
  }
  return false;
}

}  // namespace

NetworkProcessWatch::~NetworkProcessWatch() {
  for (const Watched& w : watched_) {
    g_source_remove(w.source);
    ::close(w.descriptor);
  }
}

void NetworkProcessWatch::watch_running() {
  const auto processes = running_processes();
  for (const auto& [pid, process] : processes) {
    if (process.name != kNetworkProcessName || !descends_from_this_program(pid, processes)) continue;
    if (std::ranges::any_of(watched_, [pid](const Watched& w) { return w.pid == pid; })) continue;
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0) continue;
    // The descriptor reads as ready once the process has ended.
    const guint source = g_unix_fd_add(descriptor, G_IO_IN, on_ended, this);
    watched_.push_back({pid, descriptor, source});
  }
}

gboolean NetworkProcessWatch::on_ended(gint descriptor, GIOCondition, gpointer self) {
  auto* watch = static_cast<NetworkProcessWatch*>(self);
  auto ended = std::ranges::find_if(watch->watched_, [descriptor](const Watched& w) { return w.descriptor == descriptor; });
  if (ended != watch->watched_.end()) {
    ::close(ended->descriptor);
    watch->watched_.erase(ended);
  }
  watch->ended_();
  return G_SOURCE_REMOVE;
}

}  // namespace quorix::host
