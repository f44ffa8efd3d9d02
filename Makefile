# The two commands that matter: `make run` and `make test`. Both install what the machine lacks,
# configure and build first, so they work on a fresh Debian 12 machine.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test update-expected bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No graphical session here; start it under a virtual display: xvfb-run -a $(BUILD)/penwick $(ARGS)"; \
	else \
	  $(BUILD)/penwick $(ARGS); \
	fi

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Rewrites the expected colouring and folding of the highlight samples from what the program does
# now; review the diff before committing it.
update-expected: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen PENWICK_UPDATE_EXPECTED=1 tests/test_HighlightExpected

# The bench programs, then the whole-process comparisons against the peers (installed by
# `scripts/install-deps --bench`); it ends with one table of the goals and whether they hold.
bench:
	@scripts/install-deps --bench
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPENWICK_BENCH=ON -DPENWICK_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)
	@rm -f $(BUILD)-bench/goals.tsv
	@for b in $(BUILD)-bench/bench/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then \
	  PENWICK_BENCH_RESULTS=$(CURDIR)/$(BUILD)-bench/goals.tsv QT_QPA_PLATFORM=offscreen "$$b"; fi; done
	python3 bench/peers.py $(BUILD)-bench/penwick $(BUILD)-bench/goals.tsv

clean:
	rm -rf $(BUILD) $(BUILD)-bench
