# shellcheck shell=bash
# Sourced by the scripts: makes sure the packages they need are there,
# installing them with apt-get when run as root.

# What building Plovan and running it on the demo station need.
plovan_missing_build_packages() {
  local missing=()
  command -v cmake >/dev/null 2>&1 || missing+=(cmake)
  command -v ninja >/dev/null 2>&1 || missing+=(ninja-build)
  command -v g++ >/dev/null 2>&1 || missing+=(g++)
  [ -e /usr/include/ncursesw/curses.h ] || [ -e /usr/include/curses.h ] || missing+=(libncurses-dev)
  echo "${missing[*]}"
}

# What building Plovan and running every test need.
plovan_missing_packages() {
  local missing
  read -r -a missing <<<"$(plovan_missing_build_packages)"
  [ -e /usr/include/gtest/gtest.h ] || [ -e /usr/local/include/gtest/gtest.h ] || missing+=(libgtest-dev)
  command -v tmux >/dev/null 2>&1 || missing+=(tmux)
  command -v python3 >/dev/null 2>&1 || missing+=(python3)
  # The power-cut test and the kill sweep record and kill with strace.
  command -v strace >/dev/null 2>&1 || missing+=(strace)
  # The package test: cpack's dependency list, man -l of the manual page,
  # Debian's checker.
  command -v dpkg-shlibdeps >/dev/null 2>&1 || missing+=(dpkg-dev)
  command -v man >/dev/null 2>&1 || missing+=(man-db)
  command -v nroff >/dev/null 2>&1 || missing+=(groff-base)
  command -v gzip >/dev/null 2>&1 || missing+=(gzip)
  command -v lintian >/dev/null 2>&1 || missing+=(lintian)
  # The browser test of export's web page: Debian's Chromium, headless.
  command -v chromium >/dev/null 2>&1 || missing+=(chromium)
  echo "${missing[*]}"
}

# Installs the Debian packages named by the arguments when run as root, or
# says how to and exits.
plovan_apt_install() {
  [ $# -eq 0 ] && return 0
  if plovan_can_apt; then
    echo "Installing missing packages: $*"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "$@"
  else
    echo "Missing packages: $*" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y $*" >&2
    exit 1
  fi
}

plovan_can_apt() { [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; }

plovan_ensure_packages() {
  local missing
  read -r -a missing <<<"$(plovan_missing_packages)"
  plovan_apt_install "${missing[@]}"
}

# Only what building and running the demo need: no test tools.
plovan_ensure_build_packages() {
  local missing
  read -r -a missing <<<"$(plovan_missing_build_packages)"
  plovan_apt_install "${missing[@]}"
}

# Configures build/, its tests ON or OFF as the argument says, and builds it.
plovan_build_tests() {
  cmake -S "$PLOVAN_ROOT" -B "$PLOVAN_ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLOVAN_TESTS="$1"
  cmake --build "$PLOVAN_ROOT/build" -j "$(nproc)"
}

plovan_configure_and_build() { plovan_build_tests ON; }

# The programs alone, for the demo: no test library needed.
plovan_configure_and_build_without_tests() { plovan_build_tests OFF; }

# clang with its libFuzzer runtime, for scripts/fuzz.
plovan_fuzzer_links() {
  command -v clang++ >/dev/null 2>&1 || return 1
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o /dev/null >/dev/null 2>&1
}

plovan_ensure_fuzz_packages() {
  plovan_fuzzer_links && return 0
  if plovan_can_apt; then
    echo "Installing clang and its fuzzer runtime"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y clang
    local major
    major=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
    # The runtime package is named by the major version from clang 14 on.
    DEBIAN_FRONTEND=noninteractive apt-get install -y "libclang-rt-$major-dev" ||
      DEBIAN_FRONTEND=noninteractive apt-get install -y "libclang-common-$major-dev"
    plovan_fuzzer_links && return 0
  fi
  echo "clang with libFuzzer is needed: sudo apt-get install -y clang libclang-rt-14-dev" >&2
  exit 1
}

# Tools named by their commands (clang-format, clang-tidy), installed from the
# Debian packages of the same names.
plovan_ensure_tools() {
  local missing=() tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  plovan_apt_install "${missing[@]}"
}
