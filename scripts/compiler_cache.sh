# Sourced by run.sh and test.sh: with ccache a machine that has built before compiles only what changed. Both
# configure build/release the same way, so that neither makes the other rebuild everything. The base folder makes
# the cache's entries shareable between clones of the repository.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root"
  # Debug builds (the sanitizer build) would otherwise hash the build folder's full path and miss in every
  # fresh clone; the price is that their debug information names the folder of the clone that built first.
  export CCACHE_NOHASHDIR=1
fi
