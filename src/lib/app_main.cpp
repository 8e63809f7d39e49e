// The program's entry: everything happens in run().
#include <span>

#include "lib/run.hpp"

namespace quorix {

int app_main(int argc, char** argv) { return run(std::span<char* const>(argv + 1, argc > 0 ? argc - 1 : 0)); }

}  // namespace quorix

int main(int argc, char** argv) { return quorix::app_main(argc, argv); }
