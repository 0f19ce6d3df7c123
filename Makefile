# The two everyday commands are `make play` and `make test`; both install what is missing first.
BUILD_DIR ?= build
# The build type of make play/test/build (CI's clean-root stage builds Release).
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
BIN := $(BUILD_DIR)/bin/skyhaul
# A normal windowed run; e.g. PLAY_ARGS="--scene scenes/test_card.json" shows the test card, and
# PLAY_ARGS="--offscreen --seconds 3 --screenshot shot.png" draws without a display.
PLAY_ARGS ?=

.PHONY: play test bench sanitize clang reliability soak fuzz deps build clean package content check-content web serve-web web-test

# Slow stages may leave out a named subset: a ctest regex of test names, e.g.
# SANITIZE_EXCLUDE='^(Flight|CombatMission)\.'. Empty: every test.
SANITIZE_EXCLUDE ?=
CLANG_EXCLUDE ?=
FUZZ_SECONDS ?= 60
# Warnings as errors in every build these targets make (ON or OFF); a plain CMake build leaves
# them warnings. With a compiler other than Debian 12's gcc 12 and clang 14, WERROR=OFF.
WERROR ?= ON
WERROR_FLAG = $(if $(WERROR),-DSKYHAUL_WERROR=$(WERROR))

# `make play` installs and builds only what playing needs (the [play] set of the package list; a
# new build folder gets no tests or benchmarks, one that has them keeps them); `make test` adds the
# [test] set; every other target installs every set.
DEPS_SET ?=
play: DEPS_SET = play
test: DEPS_SET = play test
PLAY_ONLY_FLAGS = $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-DSKYHAUL_TESTS=OFF -DSKYHAUL_BENCH=OFF)
ALL_SUITES_FLAGS = -DSKYHAUL_TESTS=ON -DSKYHAUL_BENCH=ON
SUITE_FLAGS = $(if $(filter-out play,$(DEPS_SET)),$(ALL_SUITES_FLAGS),$(if $(DEPS_SET),$(PLAY_ONLY_FLAGS),$(ALL_SUITES_FLAGS)))

deps:
	@tools/install-deps $(DEPS_SET)

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(WERROR_FLAG) $(SUITE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS)

play: build
	$(BIN) $(PLAY_ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

# Every generated content file remade in order (props, then the scene and the rest, then icons);
# commit what changes. check-content does it in a scratch copy and fails on any difference.
content: build
	tools/regenerate-content $(BUILD_DIR)/bin/populate_list

check-content: build
	tools/check-content $(BUILD_DIR)/bin/populate_list

# A Debian package of a release build: build-package/skyhaul_<version>_<arch>.deb.
package: deps
	@cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DSKYHAUL_TESTS=OFF -DSKYHAUL_BENCH=OFF >/dev/null
	@cmake --build build-package -j$(JOBS)
	cd build-package && cpack -G DEB

bench: deps
	@cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSKYHAUL_TESTS=OFF $(WERROR_FLAG) >/dev/null
	@cmake --build build-release -j$(JOBS)
	@for b in build-release/bin/bench_*; do echo "== $$b"; $$b || exit 1; done

# Address and undefined-behaviour sanitizers; -O1 keeps the whole-game tests to minutes.
sanitize: deps
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DSKYHAUL_SANITIZE=ON -DSKYHAUL_BENCH=OFF $(WERROR_FLAG) >/dev/null
	@cmake --build build-sanitize -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-sanitize --output-on-failure -j$(JOBS) $(if $(SANITIZE_EXCLUDE),-E '$(SANITIZE_EXCLUDE)')

# The second toolchain: clang with libc++, as on Android. The benchmarks stay gcc-only (Debian's
# benchmark library is built against libstdc++).
clang: deps
	@CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DSKYHAUL_LIBCXX=ON -DSKYHAUL_BENCH=OFF $(WERROR_FLAG) >/dev/null
	@cmake --build build-clang -j$(JOBS)
	ctest --test-dir build-clang --output-on-failure -j$(JOBS) $(if $(CLANG_EXCLUDE),-E '$(CLANG_EXCLUDE)')

# The store under 1,000 SIGKILLs and a full disk (SKYHAUL_KILL_ROUNDS=N for another count).
reliability: build
	$(BUILD_DIR)/bin/reliability

# The headless game under random input for an hour of game time, printing its memory curve.
soak: build
	python3 tools/soak/soak.py --binary $(BIN) --game-seconds 3600

# Every fuzz target for FUZZ_SECONDS each, from the seed corpora in fuzz/corpus/.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYHAUL_FUZZ=ON -DSKYHAUL_TESTS=OFF -DSKYHAUL_BENCH=OFF $(WERROR_FLAG) >/dev/null
	@cmake --build build-fuzz -j$(JOBS)
	@tools/fuzz/run-all build-fuzz $(FUZZ_SECONDS)

# The browser build in build-web/site/ (WebAssembly, Debian's emscripten; SDL2, Bullet and SQLite
# built once from Debian's sources into build-web/prefix). serve-web serves it on 127.0.0.1:8000;
# web-test runs the browser tests in headless chromium. Emscripten's tools need Debian's node modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_BUILD ?= build-web
web: deps
	@$(WEB_ENV) JOBS=$(JOBS) tools/web/build-deps $(WEB_BUILD)/prefix
	@$(WEB_ENV) emcmake cmake -S web -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j$(JOBS) >/dev/null

serve-web: web
	python3 -m http.server 8000 --bind 127.0.0.1 --directory $(WEB_BUILD)/site

web-test: web
	cd web/tests && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error && node run.mjs $(abspath $(WEB_BUILD))/site

clean:
	rm -rf $(BUILD_DIR) build-release build-sanitize build-package build-clang build-fuzz build-clean-root build-plain build-web
