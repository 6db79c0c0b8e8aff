# The two commands: `make run` and `make test`. Each installs first what it needs and is
# missing (scripts/install-deps.sh), then builds only what it uses.
BUILD ?= build
SAN_BUILD ?= build-san
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZERS = capture_options text_writer

SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -ec
MAKEFLAGS += --no-print-directory

# The build's parts (the top CMakeLists.txt). A command turns on the parts it uses; a folder
# that it configures first has the others off, so that it needs nothing they need.
PARTS = WINDOW CAPTURE WEB DOS WIN32 TESTS
parts = $(foreach p,$(PARTS),-DINTRO_$(p)=$(if $(filter $(p),$(1)),ON,OFF))
# The checking builds: the host code and the core, show and recording tests.
CHECK_OPTIONS = $(call parts,CAPTURE TESTS)
# Every finding fails a test; these add the checks ASan leaves off by default.
ASAN_CHECKS = detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
SANITIZED_CTEST = @ASAN_OPTIONS=$(ASAN_CHECKS) UBSAN_OPTIONS=print_stacktrace=1 \
  ./scripts/run-tests.sh $(SAN_BUILD) -j $(JOBS) -L '^(core|show)$$'

# $(call configure,DIR,OPTIONS,OPTIONS OF A NEW FOLDER): DIR configured for Ninja. CMake's own
# report goes to DIR/configure.log; its warnings and errors come to the terminal. A folder made
# by another generator is configured anew.
define configure
	@mkdir -p $(1)
	@[ -f $(1)/build.ninja ] || rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles
	@cmake -S . -B $(1) -G Ninja --log-level=WARNING $(2) \
	  $$([ -f $(1)/CMakeCache.txt ] || echo "$(3)") >$(1)/configure.log
endef
# $(call compile,DIR[,TARGETS]): a build that prints the compilers' warnings and errors only.
define compile
	@cmake --build $(1) -j $(JOBS) $(if $(2),--target $(2)) -- --quiet | \
	  { grep -v '^ninja: no work to do\.$$' || true; }
endef

.PHONY: all build run test sanitized test-sanitized fuzzers fuzz fuzz-seeds bench dos docs web \
  release clean

all: build

# Every part, as make test builds it.
build:
	@./scripts/install-deps.sh test
	$(call configure,$(BUILD),$(call parts,$(PARTS)))
	$(call compile,$(BUILD))

# The window alone: the compiler, CMake and SDL2.
run:
	@./scripts/install-deps.sh run
	$(call configure,$(BUILD),-DINTRO_WINDOW=ON,$(call parts,WINDOW))
	$(call compile,$(BUILD),intro)
	@$(BUILD)/intro

# Every test, then the core and show tests again under AddressSanitizer and UBSan; each run
# reported by scripts/run-tests.sh (progress, failures in full, a table per group).
test: build sanitized
	@./scripts/run-tests.sh $(BUILD) -j $(JOBS)
	$(SANITIZED_CTEST)

sanitized:
	@./scripts/install-deps.sh test
	$(call configure,$(SAN_BUILD),-DINTRO_SANITIZE=ON $(CHECK_OPTIONS))
	$(call compile,$(SAN_BUILD),host_checks)

test-sanitized: sanitized
	$(SANITIZED_CTEST)

# Each libFuzzer target for FUZZ_SECONDS, from its seeds in fuzz/corpus/; what it finds new
# goes to $(FUZZ_BUILD)/corpus/, a failing input to $(FUZZ_BUILD)/<target>-crash-*.
# fuzz-seeds runs each target once on each of its seeds.
fuzzers:
	@./scripts/install-deps.sh fuzz
	$(call configure,$(FUZZ_BUILD),-DCMAKE_CXX_COMPILER=clang++ -DINTRO_FUZZ=ON $(CHECK_OPTIONS))
	$(call compile,$(FUZZ_BUILD),fuzzers)

fuzz: fuzzers
	for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f && \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/$$f- $(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f || exit 1; \
	done

fuzz-seeds: fuzzers
	for f in $(FUZZERS); do \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$f -artifact_prefix=$(FUZZ_BUILD)/$$f- fuzz/corpus/$$f/* || exit 1; \
	done

# The benchmarks in a build folder of their own, so that the shared build keeps its cache.
bench:
	@./scripts/install-deps.sh bench
	$(call configure,$(BENCH_BUILD),-DINTRO_BENCH=ON $(call parts,$(PARTS)))
	$(call compile,$(BENCH_BUILD),headless-speed intro intro-capture intro_com web \
	  dos_instruction_count dos_show_timing win32)
	$(BENCH_BUILD)/bench/headless-speed
	./bench/window-cpu.sh $(BENCH_BUILD)
	./bench/win32-cpu.sh $(BENCH_BUILD)
	./bench/record.sh $(BENCH_BUILD)
	./bench/dos-figures.sh $(BENCH_BUILD)
	node bench/web-figures.mjs $(BENCH_BUILD)/web/intro.html

# The README's pictures: the title (frame 35) and the whole show with 3 s of starfield.
docs:
	@./scripts/install-deps.sh docs
	$(call configure,$(BUILD),-DINTRO_CAPTURE=ON,$(call parts,CAPTURE))
	$(call compile,$(BUILD),intro-capture)
	@$(BUILD)/intro-capture --out docs --frames 35 --still-size 640x480 \
	  --apng docs/show.png --apng-size 640x480 --key 355 >/dev/null
	@mv docs/frame-00035.png docs/title.png

web:
	@./scripts/install-deps.sh web
	$(call configure,$(BUILD),-DINTRO_WEB=ON,$(call parts,WEB))
	$(call compile,$(BUILD),web)
	@echo "open $(BUILD)/web/intro.html"

dos:
	@./scripts/install-deps.sh dos
	$(call configure,$(BUILD),-DINTRO_DOS=ON,$(call parts,DOS))
	$(call compile,$(BUILD),intro_com)
	@./platform/dos/run-dosbox.sh $(BUILD)/INTRO.COM

# The release in dist/ (README: Releases): the archive and the Debian package, which lintian
# must pass without an error or a warning.
release:
	@./scripts/install-deps.sh release
	$(call configure,$(BUILD),$(foreach p,WINDOW CAPTURE WEB DOS WIN32,-DINTRO_$(p)=ON),$(call \
	  parts,WINDOW CAPTURE WEB DOS WIN32))
	$(call compile,$(BUILD),release)
	@mkdir -p dist && cp $(BUILD)/dist/* dist/
	@lintian --fail-on error,warning dist/*.deb 2>&1 | { grep -v 'root privileges' || true; }
	@ls -l dist

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) dist
