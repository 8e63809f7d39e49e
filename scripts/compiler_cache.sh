# Sourced by run.sh and test.sh: with ccache a machine that has built before compiles only what changed. Both
# configure build/release the same way, so that neither makes the other rebuild everything. The base folder makes
# the cache's entries shareable between clones of the repository.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root"
fi
