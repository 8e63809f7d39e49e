// A write cut short the way a crash cuts it: a child process writes part of a file and is killed (SIGKILL) while
// it is still writing. The child writes as on a file system without unnamed files, so what it leaves is what a
// crash leaves there: a hidden temporary file holding the part written.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "store/folder_handle.hpp"
#include "store/whole_file_writer.hpp"

namespace quorix::test_support {

inline void cut_short_write(const std::filesystem::path& folder, std::string_view name, std::string_view part) {
  int written[2];
  if (::pipe(written) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::close(written[0]);
    auto dir = store::FolderHandle::open(folder);
    if (!dir) ::_exit(1);
    auto writer = store::WholeFileWriter::begin(*dir, name, store::UnnamedFile::Avoid);
    if (!writer || !writer->write({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()})) ::_exit(1);
    // Told only once the part is in the file; then the writer waits for the rest, which never comes.
    (void)::write(written[1], "w", 1);
    for (;;) ::pause();
  }
  ::close(written[1]);
  char told = 0;
  const bool wrote = ::read(written[0], &told, 1) == 1;
  ::close(written[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  if (!wrote) throw std::runtime_error("the cut-short writer could not write");
}

}  // namespace quorix::test_support
