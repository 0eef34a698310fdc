#!/bin/sh
# Builds tools/design_census.cpp against the libraries of a build (build-test/ by default, the
# dev preset's) and runs it: how often mesher-rate's refusals and notes come up over the values
# the entry screens accept. Arguments go to the census (materials, notes, si or all).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MESHER_BUILD_DIR:-$root/build-test}
out=$build/design_census
flags=$(grep -q 'fsanitize' "$build/build.ninja" && echo "-fsanitize=address,undefined" || true)
g++ -std=c++20 -O2 -ffp-contract=off $flags -I"$root/src" -I"$build/generated" "$root/tools/design_census.cpp" \
  "$build/libmesher_cli.a" "$build/libmesher_output.a" "$build/libmesher_design.a" "$build/libmesher_rating.a" \
  "$build/libmesher_model.a" -lpthread -o "$out"
ASAN_OPTIONS=detect_leaks=0 "$out" "$@"
