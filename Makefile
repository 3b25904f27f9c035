# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Two commands for a fresh Debian machine: `make run` and `make test`.
BUILD     ?= build
BUILDTYPE ?= Debug
CMAKE_FLAGS ?=

.PHONY: all deps build run web test cli sanitize tsan fuzz bench install package clean tidy

all: build

deps:
	@scripts/install-deps.sh build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILDTYPE) $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

run: build
	$(BUILD)/src/ui/kalotrax

# The web page on http://127.0.0.1:8080/ (WEB_ARGS=--port 9000 and so on),
# with pdflatex for its PDFs.
WEB_ARGS ?=
web: build
	@scripts/install-deps.sh web
	$(BUILD)/src/web/kalotrax-web $(WEB_ARGS)

test:
	@scripts/install-deps.sh test
	$(MAKE) build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure

sanitize:
	@scripts/install-deps.sh test
	$(MAKE) build BUILD=build-asan CMAKE_FLAGS=-DKALOTRAX_SANITIZE=ON
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:abort_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure

# ThreadSanitizer on the tests whose runs use threads: the sets made ahead,
# the document's writer thread and the command line that starts them. The
# web server's tests are not among them: its runs have a limit of address
# space, under which no sanitized program starts. Qt is not instrumented;
# tests/tsan.supp says what is suppressed and why.
TSAN_TESTS ?= ^tst_(file_channel|clause_set_text|run_driver|stream_lines|sets_ahead|cli|json_steps|end_signals|run_inputs|file_faults|proof_layout)$$
tsan:
	@scripts/install-deps.sh test
	$(MAKE) build BUILD=build-tsan CMAKE_FLAGS="-DKALOTRAX_TSAN=ON -DKALOTRAX_GUI=OFF"
	QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --test-dir build-tsan -R '$(TSAN_TESTS)' --output-on-failure

FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps.sh build fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DKALOTRAX_FUZZ=ON -DKALOTRAX_GUI=OFF -DKALOTRAX_TESTS=OFF
	cmake --build build-fuzz --target kalotrax_fuzz
	fuzz/run.sh build-fuzz/fuzz/kalotrax_fuzz $(FUZZ_SECONDS)

bench:
	@scripts/install-deps.sh build bench
	bench/run.sh

install: build
	cmake --install $(BUILD)

# The Debian package, built with Debian's hardening flags; it lands in
# build-package/ as kalotrax_VERSION_ARCH.deb.
package:
	@scripts/install-deps.sh build package
	DEB_BUILD_MAINT_OPTIONS=hardening=+all; export DEB_BUILD_MAINT_OPTIONS; \
	  CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	    -DKALOTRAX_TESTS=OFF -DCMAKE_STRIP=$(CURDIR)/packaging/strip.sh
	cmake --build build-package
	cd build-package && cpack -G DEB
	@ls build-package/kalotrax_*.deb

clean:
	rm -rf build build-asan build-tsan build-fuzz build-bench build-package

# The build's GCC-only warning options (-Wno-restrict) are unknown to clang.
tidy: build
	run-clang-tidy -quiet -extra-arg=-Wno-unknown-warning-option -p $(BUILD) '^$(CURDIR)/src/'
