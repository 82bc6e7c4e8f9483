# The user's entry points. Each target installs what it needs and builds first.
SHELL := /bin/bash
ARGS ?=

.PHONY: all deps build build-asan run test clean

all: build

deps:
	@scripts/install-deps base

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan

run: build
	@./build/default/apps/vandrel-sim $(ARGS)

test: build build-asan
	@ctest --preset default
	@ctest --preset asan

clean:
	rm -rf build out
