# The two everyday commands: `make run` builds and starts the game, `make test` builds and runs
# the tests. Both first install the Debian packages the build needs, when they are missing.

JOBS ?= $(shell nproc)

.PHONY: run test build debug asan format format-check deps clean bench measure-sdl fuzz web serve \
	web-deps measure-web

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/grelvin $(ARGS)

debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

test: debug
	ctest --preset debug -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset release -DGRELVIN_BUILD_BENCHMARKS=ON
	cmake --build --preset release -j $(JOBS) --target bench

measure-sdl: deps
	bench/measure_sdl.sh

fuzz: deps
	scripts/fuzz-smoke.sh

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# The web page: `make web` builds the static site in build/web/site/, `make serve` serves it on
# 127.0.0.1 (PORT, default 8000) and prints the address.
PORT ?= 8000

web-deps:
	@scripts/install-deps.sh --web

web: web-deps
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

serve: web
	node tests/web/static_server.mjs build/web/site $(PORT)

measure-web: web
	node bench/measure_web.mjs

clean:
	rm -rf build
