# The everyday commands; each first installs what it needs and this machine
# lacks (scripts/install-deps.sh, lists in scripts/deps/):
#   make run            build and open the window     sets build ui
#   make check          the fast tests, no WordPress  sets build ui check
#   make test           every test, WordPress too     sets build ui check package e2e
#   make package        the .deb in build/package/    sets build package
#   make test-sanitize  fast tests under ASan/UBSan   sets build ui check
#   make bench          the benchmarks                sets build ui bench
#   make windows        the Windows ZIP and installer sets windows
#   make test-windows   Windows tests under Wine      sets build ui windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEPS = scripts/install-deps.sh
# Qt for Windows is built once per machine (scripts/build-qt-windows.sh).
QT_JOBS ?= $(shell n=$(JOBS); [ $$n -gt 8 ] && n=8; echo $$n)

.PHONY: all build build-only run demo check test package test-sanitize bench windows windows-only \
        test-windows format clean

all: build

# The build itself; the targets below install their sets first.
build-only:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

build:
	@$(DEPS) build ui
	@$(MAKE) --no-print-directory build-only

run: build
	build/Corvane/corvane

demo: build
	@scripts/demo.sh

check:
	@$(DEPS) build ui check
	@$(MAKE) --no-print-directory build-only
	ctest --preset check -j $(JOBS)

test:
	@$(DEPS) build ui check package e2e
	@$(MAKE) --no-print-directory build-only
	ctest --preset default -j $(JOBS)

package:
	@$(DEPS) build package
	@$(MAKE) --no-print-directory build-only
	cd build && cpack
	@ls build/package/corvane_*.deb

test-sanitize:
	@$(DEPS) build ui check
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench:
	@$(DEPS) build ui bench
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	bench/run.sh

# Cross-built for Windows: build/windows/Corvane-<version>-windows-x64.zip and
# Corvane-<version>-setup.exe.
windows-only:
	@qt=$$(JOBS=$(QT_JOBS) scripts/build-qt-windows.sh) && \
	    CORVANE_QT_WINDOWS=$$qt cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)
	cmake --build --preset windows --target windows_packages

windows:
	@$(DEPS) windows
	@$(MAKE) --no-print-directory windows-only

# Every Windows test program and the smoke runs of the packages, under Wine;
# the smoke run compares with the Linux build's plugin.
test-windows:
	@$(DEPS) build ui windows
	@$(MAKE) --no-print-directory build-only windows-only
	xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset windows -j $(JOBS)

format:
	find src tests bench -name node_modules -prune -o \( -name "*.cpp" -o -name "*.h" \) -print0 | \
		xargs -0 clang-format -i

clean:
	rm -rf build build-sanitize build-bench
