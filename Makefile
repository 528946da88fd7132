# The two everyday commands: `make run` opens the window, `make test` runs every test.
# Both install what this machine lacks first (see scripts/install-deps.sh).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run demo test test-sanitize bench format clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
	build/Corvane/corvane

demo: build
	@scripts/demo.sh

test: build
	ctest --preset default -j $(JOBS)

test-sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	bench/run.sh

format:
	find src tests bench \( -name "*.cpp" -o -name "*.h" \) | xargs clang-format -i

clean:
	rm -rf build build-sanitize build-bench
