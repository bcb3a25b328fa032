# Two entry points: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR ?= build/release
TEST_DIR ?= build/test
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 300

.PHONY: play test deps build-release build-test bench fuzz clean headless graph install-desktop

deps:
	@./scripts/install-deps.sh

build-release: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DCARROM_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARROM_BUILD_TESTS=ON -DCARROM_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(TEST_DIR) -j $(JOBS)

play: build-release
	@./scripts/play.sh $(RELEASE_DIR) $(ARGS)

# A case that fails is run once more and fails the run only when it fails again: a few cases are
# known to fail now and then on a loaded machine (README, "Known intermittent tests").
test: build-test
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --repeat until-pass:2

bench: build-test
	@./scripts/install-deps.sh --bench
	@for b in $$(find $(TEST_DIR) -type f -executable -name '*_bench' | sort); do echo "== $$b"; $$b || exit 1; done
	services/gameserver/bench/sync-vs-nginx.sh $(TEST_DIR)/services/gameserver/carrom-server
	services/gameserver/bench/goals.py $(TEST_DIR)/services/gameserver/carrom-server
	-services/gameserver/bench/postgres-goals.sh $(TEST_DIR)/services/gameserver/carrom-server 10
	services/roomserver/bench/roomload.sh $(TEST_DIR) 1000 20 6
	$(TEST_DIR)/app/carrom simulate --online --stream-latency 60
	$(TEST_DIR)/app/carrom simulate --online --games 20 --json

# The link graph of the game's targets (build/graph/carrom.dot, and .svg when Graphviz is installed).
graph: deps
	cmake -S . -B build/graph -DCARROM_BUILD_TESTS=OFF --graphviz=build/graph/carrom.dot > /dev/null
	@if command -v dot >/dev/null; then dot -Tsvg build/graph/carrom.dot -o build/graph/carrom.svg; fi
	@echo "build/graph/carrom.dot written"

# The records decoder and the answer redaction under libFuzzer with ASan and UBSan, for FUZZ_SECONDS
# (`make test` runs the same target for 20 s).
fuzz: deps
	JOBS=$(JOBS) ./scripts/fuzz.sh --seconds $(FUZZ_SECONDS) --build-dir build/fuzz

# carrom:// links open the release build (the user's own folders only).
install-desktop: build-release
	./scripts/install-desktop-link.sh $(RELEASE_DIR)/app/carrom

clean:
	rm -rf build
