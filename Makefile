# The two everyday commands: `make run` builds and starts the game, `make test` builds and runs
# the tests. Both first install the Debian packages the build needs, when they are missing.

JOBS ?= $(shell nproc)

.PHONY: run test build debug asan format format-check deps clean bench measure-sdl fuzz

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

clean:
	rm -rf build
