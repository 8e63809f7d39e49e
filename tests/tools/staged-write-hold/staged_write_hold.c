// A process that has just written into a staged download (a `.part` file) stops itself (SIGSTOP) before it goes
// on: the web engine's network process is then held with the download written but not finished, for as long as
// the test wants. A test ends it there (SIGKILL) or lets it go on (SIGCONT). Every other write is left alone.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int is_staged_download(int fd) {
  char link[64];
  char target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length < 5) return 0;
  target[length] = '\0';
  return strcmp(target + length - 5, ".part") == 0;
}

ssize_t write(int fd, const void* data, size_t size) {
  static ssize_t (*real_write)(int, const void*, size_t);
  if (real_write == NULL) real_write = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  const ssize_t written = real_write(fd, data, size);
  if (written > 0 && is_staged_download(fd)) raise(SIGSTOP);
  return written;
}
