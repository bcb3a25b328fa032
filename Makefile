# Two entry points: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR ?= build/release
TEST_DIR ?= build/test
CMAKE_FLAGS ?=

.PHONY: play test deps build-release build-test bench clean headless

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

test: build-test
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build-test
	@./scripts/install-deps.sh --bench
	@for b in $$(find $(TEST_DIR) -type f -executable -name '*_bench' | sort); do echo "== $$b"; $$b || exit 1; done
	services/gameserver/bench/sync-vs-nginx.sh $(TEST_DIR)/services/gameserver/carrom-server
	services/roomserver/bench/roomload.sh $(TEST_DIR) 1000 20 6

clean:
	rm -rf build
