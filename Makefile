# The user's entry points. Each target installs what it needs and builds first.
SHELL := /bin/bash
ARGS ?=
# The replay page make run writes (empty: none); its path is the run's last line.
# ARGS that name a --replay of their own take its place.
REPLAY ?= out/replay.html
RUN_REPLAY = $(if $(findstring --replay,$(ARGS)),,$(REPLAY))
FUZZ_SECONDS ?= 600
# Microsoft's standard library (a checkout of microsoft/STL at commit
# cf1313c39169dc376761eddee23c5e408e01aaa9), which the MSVC-ABI Windows build
# compiles against. Where it is missing, that build and its tests are skipped.
VANDREL_MSVC_STL_DIR ?= $(abspath $(CURDIR)/../shared/msvc-stl)
MSVC_STL_FOUND := $(wildcard $(VANDREL_MSVC_STL_DIR)/.)
MSVC_SKIP_LINE := test-windows: SKIPPED the MSVC-ABI Windows build (build/windows-clang-cl, the Vandrel.dll players install) and its PE and Wine tests: no microsoft/STL at $(VANDREL_MSVC_STL_DIR); to enable, pass VANDREL_MSVC_STL_DIR=<checkout of microsoft/STL at commit cf1313c39169dc376761eddee23c5e408e01aaa9> to make (or -DVANDREL_MSVC_STL_DIR=... to cmake --preset windows-clang-cl)
# Two lanes where there are two cores: one sanitized, the rest fast; on one
# core, the sanitized lane alone (docs/RELIABILITY.md).
FUZZ_JOBS ?= $(if $(filter 1,$(shell nproc)),1,2)
# VANDREL_FETCH_MSVC_STL=1: where no microsoft/STL is given (VANDREL_MSVC_STL_DIR
# left at its default) and none is beside the checkout, the MSVC-ABI build
# fetches the pinned commit by its full id with git and builds against it only
# if the checkout's HEAD is that id (windows/msvc-runtime/msvc-stl-source.cmake).
# VANDREL_MSVC_STL_URL names another git repository to fetch it from;
# VANDREL_MSVC_STL_TEST_COMMIT, for tests only, another commit (a local
# repository made for a test cannot hold the pinned id). Off by default;
# never in make test.
VANDREL_FETCH_MSVC_STL ?=
MSVC_STL_FETCH := $(and $(VANDREL_FETCH_MSVC_STL),$(filter file,$(origin VANDREL_MSVC_STL_DIR)),$(if $(MSVC_STL_FOUND),,yes))
ifneq ($(MSVC_STL_FETCH),)
# Either override not given is removed from the cache (-U), so that a build
# tree once configured with one goes back to the pinned repository and commit.
MSVC_STL_CMAKE_ARGS := -DVANDREL_MSVC_STL_DIR= -DVANDREL_FETCH_MSVC_STL=ON \
  $(if $(VANDREL_MSVC_STL_URL),-DVANDREL_MSVC_STL_URL=$(VANDREL_MSVC_STL_URL),-UVANDREL_MSVC_STL_URL) \
  $(if $(VANDREL_MSVC_STL_TEST_COMMIT),-DVANDREL_MSVC_STL_TEST_COMMIT=$(VANDREL_MSVC_STL_TEST_COMMIT),-UVANDREL_MSVC_STL_TEST_COMMIT)
else
MSVC_STL_CMAKE_ARGS := -DVANDREL_MSVC_STL_DIR=$(VANDREL_MSVC_STL_DIR) -DVANDREL_FETCH_MSVC_STL=OFF
endif

.PHONY: all deps deps-test deps-browser play build build-asan build-windows build-windows-mingw build-windows-msvc dist build-fuzz run check test test-windows fuzz bench profile-frames difficulty-chart doc-figures golden clean

all: build

# What the simulator needs (SDL2 for its play window's module); the suites
# also need GoogleTest, and the play window's tests a virtual X server and
# what drives it.
deps:
	@scripts/install-deps base play

deps-test:
	@scripts/install-deps base play test play-test

# Headless Chromium and Firefox, for the replay page's browser tests and screenshot.
deps-browser:
	@scripts/install-deps browser

build: deps-test
	@cmake --preset default >/dev/null
	@cmake --build --preset default

build-asan: deps-test
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan

# Vandrel.dll for Windows x86-64. The one players install is the MSVC-ABI
# build (build/windows-clang-cl/bin/Vandrel.dll), made where microsoft/STL is
# at hand; otherwise the mingw-w64 build, which proves the code with Debian's
# tools alone but cannot be loaded by a host built with Visual Studio.
ifneq ($(MSVC_STL_FOUND),)
build-windows: build-windows-msvc
	@echo "build-windows: built build/windows-clang-cl/bin/Vandrel.dll (MSVC ABI: the one players install)"
else
build-windows: build-windows-mingw
	@echo "build-windows: built build/windows-mingw/bin/Vandrel.dll (GCC ABI, not for players: no microsoft/STL at $(VANDREL_MSVC_STL_DIR) for the MSVC-ABI build)"
endif

build-windows-mingw:
	@scripts/install-deps windows
	@cmake --preset windows-mingw >/dev/null
	@cmake --build --preset windows-mingw

build-windows-msvc:
	@scripts/install-deps windows-msvc
	@cmake --preset windows-clang-cl $(MSVC_STL_CMAKE_ARGS) >/dev/null
	@cmake --build --preset windows-clang-cl

# The archive a player downloads: the MSVC-ABI Vandrel.dll, the player's guide,
# the licences and SHA256SUMS, in dist/ (windows/dist.cmake). Only that DLL is
# ever packed: without microsoft/STL this stops rather than pack a mingw-w64 one.
dist:
ifeq ($(MSVC_STL_FOUND)$(MSVC_STL_FETCH),)
	@echo "dist: no microsoft/STL at $(VANDREL_MSVC_STL_DIR), which the player's Vandrel.dll is built against; pass VANDREL_MSVC_STL_DIR=<checkout of microsoft/STL at commit cf1313c39169dc376761eddee23c5e408e01aaa9>, or VANDREL_FETCH_MSVC_STL=1 to fetch that commit with git (docs/WINDOWS.md)" >&2
	@exit 1
endif
	@scripts/install-deps windows-msvc
	@cmake --preset windows-clang-cl $(MSVC_STL_CMAKE_ARGS) >/dev/null
	@cmake --build --preset windows-clang-cl --target dist

# Both lanes of the fuzzer: build/fuzz (AddressSanitizer and UBSan) and
# build/fuzz-fast (UBSan alone).
build-fuzz: deps
	@scripts/install-deps fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@cmake --preset fuzz-fast >/dev/null
	@cmake --build --preset fuzz-fast

# Only the simulator, the plugin library it loads and their libraries: no
# test suites, no benchmark support.
run: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset sim
	@$(if $(RUN_REPLAY),mkdir -p $(dir $(REPLAY)))
	@./build/default/apps/vandrel-sim $(ARGS) $(if $(RUN_REPLAY),--replay $(REPLAY))

# The play window: you keep goal against the built plugin (needs a display).
# ARGS go to vandrel-sim, e.g. make play ARGS="--watch --trace out/played.jsonl".
play: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset sim
	@./build/default/apps/vandrel-sim --play $(ARGS)

# The inner loop: the unit suites of the default tree, built and run.
check: deps-test
	@cmake --preset default >/dev/null
	@cmake --build --preset unit
	@ctest --preset unit

test: build deps-browser build-asan test-windows build-fuzz
	@ctest --preset default
	@ctest --preset asan
	@ctest --preset fuzz

# Fuzzes the plugin through the host's events for FUZZ_SECONDS on FUZZ_JOBS
# cores, starting from the committed corpus: one sanitized lane and
# FUZZ_JOBS - 1 fast lanes on one corpus (FUZZ_JOBS=1: the sanitized lane
# alone), with a progress line every 10 s and a closing summary. New inputs
# go to out/fuzz/corpus; crashes and each job's log to out/fuzz/artifacts
# (docs/RELIABILITY.md says what to do with a crash).
fuzz: build-fuzz
	@python3 fuzz/run_fuzz.py --fuzzer build/fuzz/fuzz/vandrel-fuzz --fast-fuzzer build/fuzz-fast/fuzz/vandrel-fuzz \
	  --seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS) --corpus out/fuzz/corpus --seeds fuzz/corpus --artifacts out/fuzz/artifacts

# The PE files checked, and the DLLs loaded and run under Wine, in both
# Windows trees (which share one Wine prefix, build/wine-prefix).
ifneq ($(MSVC_STL_FOUND),)
test-windows: build-windows-mingw build-windows-msvc
	@ctest --preset windows-mingw
	@ctest --preset windows-clang-cl
	@if [ -e build/wine-prefix.unavailable ]; then \
	  echo "test-windows: the Wine tests were SKIPPED: $$(cat build/wine-prefix.unavailable)"; fi
else
test-windows: build-windows-mingw
	@ctest --preset windows-mingw
	@if [ -e build/wine-prefix.unavailable ]; then \
	  echo "test-windows: the Wine tests were SKIPPED: $$(cat build/wine-prefix.unavailable)"; fi
	@echo "$(MSVC_SKIP_LINE)"
endif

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

# docs/difficulty.svg: the keeper bot's save rate and the shots' speed over the
# difficulty slider, from whole drills of the built simulator. Debian's
# matplotlib is Debian's python3's, hence /usr/bin/python3.
difficulty-chart: deps
	@scripts/install-deps chart
	@cmake --preset default >/dev/null
	@cmake --build --preset sim
	@/usr/bin/python3 scripts/difficulty-sweep --chart docs/difficulty.svg

# The simulator's output that README.md, docs/vandrel-sim.md and
# docs/PLAYER-GUIDE.md quote, run again and written into the marked blocks
# that differ (wall-clock times aside): the make run sample, the per-zone
# report, the keeper's saves per seed and skill, the console variables as
# the plugin registers them, the sizes of a default drill's trace and page,
# and the difficulty sweep's table. The doc_figures test checks all but the
# sweep.
doc-figures: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset sim
	@python3 scripts/doc-figures --write

# The drill's public record pinned on purpose: the seeded runs' digests
# written again into tests/record/pinned-record.txt, which the pinned_record
# test (make check, make test) compares. Commit the table with the reason the
# record moved.
golden: deps-test
	@cmake --preset default >/dev/null
	@cmake --build --preset sim
	@python3 scripts/pinned-record --write

clean:
	rm -rf build out
