# The two commands of the README: `make demo` and `make test`. Each does all the set-up first.
# Other targets: build (release), asan (sanitizer tests), fuzz, bench, format.

JOBS ?= $(shell nproc)
KZP_WERROR ?= OFF
# How long `make fuzz` fuzzes each target after replaying its corpus and found inputs.
FUZZ_SECONDS ?= 600
CONFIGURE = cmake --preset $(1) -DKZP_WERROR=$(KZP_WERROR) >/dev/null

.PHONY: demo test build setup asan fuzz bench format

setup:
	@scripts/setup

build: setup
	@$(call CONFIGURE,release)
	cmake --build --preset release -j $(JOBS)

demo: build
	scripts/demo

test: build
	ctest --preset release -j $(JOBS)

asan: setup
	@$(call CONFIGURE,asan)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

fuzz: setup
	@$(call CONFIGURE,fuzz)
	cmake --build --preset fuzz -j $(JOBS) --target fuzz_dxf fuzz_datafile fuzz_registry
	scripts/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

bench: build
	scripts/bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
