#!/usr/bin/env bash
# Installs, from Debian's packages, whatever of the build and test tools this machine lacks.
set -euo pipefail
missing=()
command -v g++ >/dev/null    || missing+=(g++)
command -v cmake >/dev/null  || missing+=(cmake)
command -v ninja >/dev/null  || missing+=(ninja-build)
command -v tmux >/dev/null   || missing+=(tmux)
command -v make >/dev/null   || missing+=(make)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
{ [ -f /usr/include/ncursesw/ncurses.h ] || [ -f /usr/include/ncurses.h ]; } &&
  ls /usr/lib/*/libncursesw.so >/dev/null 2>&1 || missing+=(libncurses-dev)
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
