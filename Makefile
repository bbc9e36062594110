# Thin wrapper over the CMake presets; the build logic lives in CMake.
# Pass flags to the game with ARGS, e.g. `make play ARGS="--seconds 5 --verbose"`.

NPROC := $(shell nproc 2>/dev/null || echo 4)
BISTRO := build/release/bistro
FORMAT_DIRS := engine game app tests bench

.PHONY: play test asan-test validate bench format format-check check-includes clean install-deps release asan \
	record-window-references soak fuzz bake-nav

install-deps:
	scripts/install-deps

release: install-deps
	cmake --preset release
	cmake --build --preset release -j $(NPROC)

asan: install-deps
	cmake --preset asan
	cmake --build --preset asan -j $(NPROC)

# The game alone: the tests and benchmarks wait for `make test` and `make bench`.
play: install-deps
	cmake --preset release
	cmake --build --preset release -j $(NPROC) --target bistro
	$(BISTRO) $(ARGS)

test: release
	ctest --preset release -j $(NPROC)

# Window tests run with leak detection off: Mesa and libdbus leak a little by design.
asan-test: asan
	ctest --preset asan -j $(NPROC) -LE window
	@n=$$(ctest --preset asan -L window -N | sed -n 's/^Total Tests: \([0-9]*\).*/\1/p'); \
	if [ "$${n:-0}" -gt 0 ]; then ASAN_OPTIONS=detect_leaks=0 ctest --preset asan -j $(NPROC) -L window; \
	else echo "asan-test: no window tests"; fi

# Re-records the window tests' reference screenshots after an intended change of the look (review them before committing).
record-window-references: release
	BISTRO_RECORD_REFERENCES=1 ctest --preset release -L window

# The random-input soak: 50 seeds of 100,000 frames under the sanitizers, one process per seed
# (SOAK_ARGS="--seeds 1-4 --frames 5000" for another pass).
SOAK_ARGS ?= --seeds 1-50 --frames 100000
soak: install-deps
	cmake --preset asan
	cmake --build --preset asan -j $(NPROC) --target test_soak
	scripts/soak --preset asan $(SOAK_ARGS)

# The libFuzzer targets (clang preset `fuzz`), each run for FUZZ_SECONDS from its corpus in tests/fuzz/corpus.
FUZZ_SECONDS ?= 60
fuzz: install-deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(NPROC)
	scripts/fuzz --seconds $(FUZZ_SECONDS)

# Bakes each scene's navigation mesh into assets/nav/ after a change to the walkable or obstacle boxes (a test fails
# until the baked file matches the scene again).
bake-nav: install-deps
	cmake --preset release
	cmake --build --preset release -j $(NPROC) --target bistro
	$(BISTRO) --bake-nav

validate: release
	$(BISTRO) --validate

bench: release
	@found=0; for b in $$(find build/release/bench -maxdepth 1 -type f -perm -u+x 2>/dev/null | sort); do \
	  found=1; echo "== $$b"; $$b || exit 1; done; \
	[ $$found = 1 ] || echo "bench: no benchmark programs built"

format:
	find $(FORMAT_DIRS) \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 -r clang-format -i

# Fails, naming the places, when a file is not as `make format` would leave it; changes nothing.
format-check:
	find $(FORMAT_DIRS) \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 -r clang-format --dry-run --Werror

# Fails on an include between modules that docs/modules.md does not allow.
check-includes:
	scripts/check-includes

clean:
	rm -rf build
