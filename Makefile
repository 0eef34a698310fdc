# The two commands of the project: `make run` and `make test`. Both build through the presets of
# CMakePresets.json: `release` (build/) for the program, `dev` (build-test/, sanitizers) for the tests.
# `make test LABEL=unit` runs one label only (unit, screen, tmux, soak, terminal, package, python,
# report); `make test JOBS=6` builds and tests with six jobs (default: one per processor).
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
LABEL ?=
# Every `cmake --build` below builds with JOBS jobs too, so that `make test JOBS=6` bounds the
# build as well as the tests on a machine that others share.
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)

.PHONY: run test deps

deps:
	@tools/ensure-deps.sh

run: deps
	cmake --preset release
	cmake --build --preset release
	mkdir -p run
	cp doc/MESHER.DOC run/MESHER.DOC
	cd run && ../build/mesher

test: deps
	cmake --preset dev
	cmake --build --preset dev
	ctest --preset dev -j $(JOBS) $(if $(LABEL),-L '^$(LABEL)$$')
	@$(MAKE) --no-print-directory fuzz-corpus

# ---- Fuzzing: libFuzzer targets over the readers, built by clang in build-fuzz/ ----
# `make fuzz` runs each target for FUZZ_SECONDS over its seed corpus (new inputs go to
# build-fuzz/corpus/, crashes to build-fuzz/crashes/); `make fuzz-corpus` runs every seed once.
# Paths handed to the targets are absolute: some work in a folder of their own.
FUZZ_BUILD_DIR := build-fuzz
FUZZ_SECONDS   ?= 60
FUZZ_TARGETS   := $(shell cat fuzz/targets.txt)
CLANGXX        := $(shell command -v clang++ 2>/dev/null)
FUZZ_ENV       := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: fuzz fuzz-build fuzz-corpus

fuzz-build: deps
	@if [ -z "$(CLANGXX)" ]; then echo "clang++ not found: the fuzz targets need clang"; exit 1; fi
	cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_CXX_COMPILER=$(CLANGXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMESHER_FUZZ=ON -DMESHER_TESTS=OFF
	cmake --build $(FUZZ_BUILD_DIR) --target fuzz_targets

fuzz-corpus:
	@if [ -z "$(CLANGXX)" ]; then \
	  echo "SKIPPED: fuzz corpus regression runs (clang++ not found; the fuzz targets need clang)"; \
	else \
	  $(MAKE) --no-print-directory fuzz-build && \
	  cd $(FUZZ_BUILD_DIR) && ctest --output-on-failure -j $(JOBS); \
	fi

# Every target runs, whatever an earlier one found; each says how it ended, and the run fails
# when one of them stopped on a crash or a broken invariant.
fuzz: fuzz-build
	@failed=""; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD_DIR)/corpus/$$t $(FUZZ_BUILD_DIR)/crashes; \
	  echo "== $$t: $(FUZZ_SECONDS) s"; \
	  if $(FUZZ_ENV) $(FUZZ_BUILD_DIR)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    -print_final_stats=1 -artifact_prefix=$(CURDIR)/$(FUZZ_BUILD_DIR)/crashes/$$t- \
	    $(CURDIR)/$(FUZZ_BUILD_DIR)/corpus/$$t $(CURDIR)/fuzz/corpus/$$t; then \
	    echo "== $$t: no fault found"; \
	  else \
	    echo "== $$t: STOPPED (status $$?): the input is in $(FUZZ_BUILD_DIR)/crashes/$$t-*"; failed="$$failed $$t"; \
	  fi; \
	done; \
	if [ -n "$$failed" ]; then echo "== fuzz targets that stopped:$$failed"; exit 1; fi; echo "== every fuzz target ran its time"
