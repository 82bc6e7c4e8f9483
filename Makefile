# The user's entry points. Each target installs what it needs and builds first.
SHELL := /bin/bash
ARGS ?=
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 1

.PHONY: all deps build build-asan build-windows build-fuzz run test test-windows fuzz bench profile-frames clean

all: build

deps:
	@scripts/install-deps base

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan

# Vandrel.dll for Windows x86-64, cross-built with mingw-w64.
build-windows:
	@scripts/install-deps windows
	@cmake --preset windows-mingw >/dev/null
	@cmake --build --preset windows-mingw

build-fuzz: deps
	@scripts/install-deps fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz

run: build
	@./build/default/apps/vandrel-sim $(ARGS)

test: build build-asan test-windows build-fuzz
	@ctest --preset default
	@ctest --preset asan
	@ctest --preset fuzz

# Fuzzes the plugin through the host's events for FUZZ_SECONDS on FUZZ_JOBS
# cores, starting from the committed corpus, with a progress line every 10 s
# and a closing summary. New inputs go to out/fuzz/corpus; crashes and each
# job's log to out/fuzz/artifacts (docs/RELIABILITY.md says what to do with a
# crash).
fuzz: build-fuzz
	@python3 fuzz/run_fuzz.py --fuzzer build/fuzz/fuzz/vandrel-fuzz --seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS) \
	  --corpus out/fuzz/corpus --seeds fuzz/corpus --artifacts out/fuzz/artifacts

# The PE files checked, and the DLL loaded and run under Wine.
test-windows: build-windows
	@ctest --preset windows-mingw
	@if [ -e build/windows-mingw/wine-prefix.unavailable ]; then \
	  echo "test-windows: the Wine tests were SKIPPED: $$(cat build/windows-mingw/wine-prefix.unavailable)"; fi

# Every benchmark in one run: the table, Google Benchmark's JSON in
# out/bench.json, then each frame figure against the host's own frame.
bench:
	@scripts/install-deps base bench
	@cmake --preset default >/dev/null
	@cmake --build --preset default --target vandrel_bench
	@mkdir -p out
	@./build/default/bench/vandrel_bench --benchmark_out=out/bench.json --benchmark_out_format=json
	@python3 bench/frame_share.py out/bench.json

# Instructions of one frame of each phase, counted by callgrind.
profile-frames:
	@scripts/install-deps base bench
	@cmake --preset default >/dev/null
	@cmake --build --preset default --target frame_profile
	@bench/profile-frames build/default/bench/frame_profile

clean:
	rm -rf build out
