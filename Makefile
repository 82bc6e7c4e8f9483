# The user's entry points. Each target installs what it needs and builds first.
SHELL := /bin/bash
ARGS ?=

.PHONY: all deps build build-asan build-windows run test test-windows clean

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

run: build
	@./build/default/apps/vandrel-sim $(ARGS)

test: build build-asan test-windows
	@ctest --preset default
	@ctest --preset asan

# The PE files checked, and the DLL loaded and run under Wine.
test-windows: build-windows
	@ctest --preset windows-mingw
	@if [ -e build/windows-mingw/wine-prefix.unavailable ]; then \
	  echo "test-windows: the Wine tests were SKIPPED: $$(cat build/windows-mingw/wine-prefix.unavailable)"; fi

clean:
	rm -rf build out
