# The two commands of the project: `make run` and `make test`.
BUILD_DIR      := build
TEST_BUILD_DIR := build-test
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test deps

deps:
	@tools/ensure-deps.sh

run: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMESHER_TESTS=OFF
	cmake --build $(BUILD_DIR) --target mesher mesher-rate
	mkdir -p run
	cp doc/MESHER.DOC run/MESHER.DOC
	cd run && ../$(BUILD_DIR)/mesher

test: deps
	cmake -S . -B $(TEST_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMESHER_SANITIZE=ON -DMESHER_TESTS=ON
	cmake --build $(TEST_BUILD_DIR)
	cd $(TEST_BUILD_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)
