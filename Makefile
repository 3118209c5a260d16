# The two everyday commands: `make run` builds and starts the game, `make test` builds and runs
# the tests. Every target first installs the Debian packages its build needs, when they are
# missing. `make` alone (or `make help`) lists the targets, one line each: the text after `##`.

JOBS ?= $(shell nproc)

.DEFAULT_GOAL := help
.PHONY: help deps run build test debug release release-clang asan bench measure-headless measure-sdl fuzz \
	format format-check clean web-deps web test-web serve measure-web windows-deps windows-libraries \
	windows test-windows

help: ## list the targets
	@echo "make TARGET, where TARGET is one of:"
	@awk -F ':.*## ' '/^[a-z][a-z-]*:.*## / { printf "  %-17s %s\n", $$1, $$2 }' $(MAKEFILE_LIST)

deps: ## install the Debian packages the build needs, when they are missing
	@scripts/install-deps.sh

run: build ## build the game and start it; ARGS="--scale 2" passes options
	./build/release/grelvin $(ARGS)

build: deps ## build the game alone, in build/release (not the tests)
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target grelvin

test: debug ## build the game and the native tests in build/debug and run them (no web toolchain, no browser)
	ctest --preset debug -j $(JOBS)

debug: deps ## build everything, tests included, in build/debug
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

release: deps ## build everything at -O3 with GCC in build/release and run the tests there
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

release-clang: ## the same with clang, in build/release-clang
	@scripts/install-deps.sh clang
	cmake --preset release-clang
	cmake --build --preset release-clang -j $(JOBS)
	ctest --preset release-clang -j $(JOBS)

asan: deps ## the tests under AddressSanitizer and UndefinedBehaviorSanitizer, in build/asan
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps ## the Google Benchmark suite, in build/bench
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS) --target bench

measure-headless: build ## time whole headless games as processes (CPU, peak memory), with SDL and without
	@scripts/install-deps.sh python3 time
	cmake --build --preset release -j $(JOBS) --target grelvin_without_sdl
	bench/measure_headless.py build/release/grelvin build/release/grelvin_without_sdl

measure-sdl: deps ## measure the real SDL program on Xvfb desktops of its own, full screen under a window manager
	bench/measure_sdl.sh

fuzz: deps ## each libFuzzer target for 30 s (FUZZ_SECONDS), in build/fuzz
	scripts/fuzz-smoke.sh

format: ## clang-format every C++ file in place
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: ## fail when a C++ file is not clang-format clean
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# The web page. PORT is where `make serve` listens on 127.0.0.1 (default 8000).
PORT ?= 8000

web-deps: ## install what the web page needs: Emscripten, Chromium, Node.js, playwright-core
	@scripts/install-deps.sh --web

web: web-deps ## build the web page's static site in build/web/site
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

test-web: web ## build the web page and run its browser test in Chromium against the headless program
	ctest --preset web --no-tests=error

serve: web ## serve the web page on 127.0.0.1 (PORT=8000) and print its address
	node tests/web/static_server.mjs build/web/site $(PORT)

measure-web: web ## measure the web page in headless Chromium: size, start-up, CPU, key to canvas
	node bench/measure_web.mjs

# The Windows build: cross-built with MinGW-w64, tested under Wine (README, "Windows").
windows-deps: ## install what the Windows build and its tests need: MinGW-w64, Wine, zip
	@scripts/install-deps.sh --windows

windows-libraries: windows-deps ## cross-build SDL2, zlib, libpng, giflib, GoogleTest once, in build/windows-libraries
	scripts/build-windows-libraries.sh $(JOBS)

windows: windows-libraries ## build build/windows/grelvin-VERSION-windows-x86_64.zip
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS) --target windows-zip

test-windows: windows build ## the unit tests under Wine, and the Windows program's smoke tests under Wine and Xvfb
	cmake --build --preset windows -j $(JOBS)
	scripts/test-windows.sh $(JOBS)

clean: ## remove every build folder
	rm -rf build
