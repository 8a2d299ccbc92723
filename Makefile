# The two commands: `make run` builds the pack and starts the magazine in this
# terminal; `make test` builds everything and runs every test. `make run`,
# `make release` and `make install` build the programs alone (PACK_TESTS=OFF),
# without the packages only the tests need. `make fuzz` (not part of CI) runs
# every fuzz target (or those in FUZZ_TARGETS) for FUZZ_SECONDS, FUZZ_JOBS at a time.
BUILD ?= build
JOBS ?= $(shell nproc)
# PACK_WERROR=ON (as CI sets it) turns every warning into an error.
PACK_WERROR ?= OFF
# make install: PREFIX/bin and PREFIX/share/SHARE_NAME, under DESTDIR if set.
PREFIX ?= /usr/local
SHARE_NAME ?= glixmag

.PHONY: run test build deps deps-programs release install bench fuzz clean

deps:
	@tools/install-deps.sh

deps-programs:
	@tools/install-deps.sh --programs

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPACK_WERROR=$(PACK_WERROR) \
            -DPACK_SHARE_NAME=$(SHARE_NAME)

build: deps
	@$(CONFIGURE) -DPACK_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

release: deps-programs
	@$(CONFIGURE) -DPACK_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) --target release -j $(JOBS)

run: release
	@cd $(BUILD)/release && ./glixmag

install: release
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The build's own output goes to $(BUILD)/bench-build.log (shown if it fails), so
# that what make bench prints is the figures (and its progress, on standard error).
bench: deps
	@$(CONFIGURE) -DPACK_TESTS=ON >/dev/null
	@cmake --build $(BUILD) --target release glixmag_music_bench -j $(JOBS) \
	  >$(BUILD)/bench-build.log 2>&1 || { cat $(BUILD)/bench-build.log; exit 1; }
	@bench/run.sh $(BUILD)

fuzz:
	@tools/fuzz.sh

clean:
	rm -rf $(BUILD)
