#!/usr/bin/env bash
# Installs, from Debian's packages, whatever of the build and test tools this machine lacks.
set -euo pipefail
missing=()
command -v g++ >/dev/null    || missing+=(g++)
command -v cmake >/dev/null  || missing+=(cmake)
command -v ninja >/dev/null  || missing+=(ninja-build)
command -v tmux >/dev/null   || missing+=(tmux)
command -v make >/dev/null   || missing+=(make)
command -v rsvg-convert >/dev/null || missing+=(librsvg2-bin)  # renders mesher-rate's charts in tests
command -v parallel >/dev/null || missing+=(parallel)          # runs the sharded-sweep test
command -v xmllint >/dev/null  || missing+=(libxml2-utils)     # checks the charts are well-formed XML
command -v setfacl >/dev/null  || missing+=(acl)               # access lists a save must keep, in tests
command -v chromium >/dev/null || missing+=(chromium)          # renders and prints mesher-rate's report in tests
command -v pdftotext >/dev/null && command -v pdftoppm >/dev/null ||
  missing+=(poppler-utils)                                     # reads the printed report back
command -v clang++ >/dev/null  || missing+=(clang)           # builds the fuzz targets
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
  [ "$(uname -m)" != x86_64 ] || missing+=(libclang-rt-dev)      # libFuzzer's runtime
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
# The Python module: built with pybind11 for Debian's Python, tested with pytest, numpy, pandas
# and Dask; matplotlib draws the example's chart.
[ -f /usr/include/pybind11/pybind11.h ] || missing+=(pybind11-dev)
ls /usr/include/python3*/Python.h >/dev/null 2>&1 || missing+=(python3-dev)
for module in numpy pytest pandas dask distributed matplotlib; do
  /usr/bin/python3 -c "import $module" >/dev/null 2>&1 || missing+=("python3-$module")
done
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
[ -f /usr/include/toml++/toml.h ] || missing+=(libtomlplusplus-dev)  # reads the design files
{ [ -f /usr/include/ncursesw/ncurses.h ] || [ -f /usr/include/ncurses.h ]; } &&
  ls /usr/lib/*/libncursesw.so >/dev/null 2>&1 || missing+=(libncurses-dev)
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
