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
on = $(foreach p,$(1),-DINTRO_$(p)=ON)

# What each command uses, given once: the parts it builds (COMMAND_PARTS) and what else it
# needs (COMMAND_NEEDS: tools it runs, folders whose npm packages it uses; each named in
# scripts/install-deps.sh). The command installs what is missing of them first, then configures
# with those parts; make list-deps shows what each installs. build and sanitized install what
# test does.
COMMANDS = run docs web dos fuzz release test bench
run_PARTS = WINDOW
docs_PARTS = CAPTURE
web_PARTS = WEB
dos_PARTS = DOS
dos_NEEDS = dosbox
# The checking builds: the host code and the core, show and recording tests.
CHECK_PARTS = CAPTURE TESTS
fuzz_PARTS = $(CHECK_PARTS)
fuzz_NEEDS = fuzzers
release_PARTS = WINDOW CAPTURE WEB DOS WIN32
release_NEEDS = release-tools lintian
# What the tests run the programs in (DOSBox, wine, Xvfb, chromium), for the tests and the
# benchmarks that time them.
TEST_RUNS = dosbox wine test-tools tests/web
test_PARTS = $(PARTS)
test_NEEDS = $(TEST_RUNS) release-tools release-tests
bench_PARTS = $(PARTS)
bench_NEEDS = $(TEST_RUNS) benchmarks bench/web
# $(call install,COMMAND[,--list]): what COMMAND needs and is missing installed.
install = ./scripts/install-deps.sh $(strip $(2) $(1) $($(1)_PARTS) $($(1)_NEEDS))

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
  release list-deps clean

all: build

# Every part, as make test builds it.
build:
	@$(call install,test)
	$(call configure,$(BUILD),$(call parts,$(test_PARTS)))
	$(call compile,$(BUILD))

# The window alone: the compiler, CMake and SDL2.
run:
	@$(call install,run)
	$(call configure,$(BUILD),$(call on,$(run_PARTS)),$(call parts,$(run_PARTS)))
	$(call compile,$(BUILD),intro)
	@$(BUILD)/intro

# Every test, then the core and show tests again under AddressSanitizer and UBSan; each run
# reported by scripts/run-tests.sh (progress, failures in full, a table per group).
test: build sanitized
	@./scripts/run-tests.sh $(BUILD) -j $(JOBS)
	$(SANITIZED_CTEST)

sanitized:
	@$(call install,test)
	$(call configure,$(SAN_BUILD),-DINTRO_SANITIZE=ON $(call parts,$(CHECK_PARTS)))
	$(call compile,$(SAN_BUILD),host_checks)

test-sanitized: sanitized
	$(SANITIZED_CTEST)

# Each libFuzzer target for FUZZ_SECONDS, from its seeds in fuzz/corpus/; what it finds new
# goes to $(FUZZ_BUILD)/corpus/, a failing input to $(FUZZ_BUILD)/<target>-crash-*.
# fuzz-seeds runs each target once on each of its seeds.
fuzzers:
	@$(call install,fuzz)
	$(call configure,$(FUZZ_BUILD),-DCMAKE_CXX_COMPILER=clang++ -DINTRO_FUZZ=ON \
	  $(call parts,$(fuzz_PARTS)))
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
	@$(call install,bench)
	$(call configure,$(BENCH_BUILD),-DINTRO_BENCH=ON $(call parts,$(bench_PARTS)))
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
	@$(call install,docs)
	$(call configure,$(BUILD),$(call on,$(docs_PARTS)),$(call parts,$(docs_PARTS)))
	$(call compile,$(BUILD),intro-capture)
	@$(BUILD)/intro-capture --out docs --frames 35 --still-size 640x480 \
	  --apng docs/show.png --apng-size 640x480 --key 355 >/dev/null
	@mv docs/frame-00035.png docs/title.png

web:
	@$(call install,web)
	$(call configure,$(BUILD),$(call on,$(web_PARTS)),$(call parts,$(web_PARTS)))
	$(call compile,$(BUILD),web)
	@echo "open $(BUILD)/web/intro.html"

dos:
	@$(call install,dos)
	$(call configure,$(BUILD),$(call on,$(dos_PARTS)),$(call parts,$(dos_PARTS)))
	$(call compile,$(BUILD),intro_com)
	@./platform/dos/run-dosbox.sh $(BUILD)/INTRO.COM

# The release in dist/ (README: Releases): the archive and the Debian package, which lintian
# must pass without an error or a warning.
release:
	@$(call install,release)
	$(call configure,$(BUILD),$(call on,$(release_PARTS)),$(call parts,$(release_PARTS)))
	$(call compile,$(BUILD),release)
	@mkdir -p dist && cp $(BUILD)/dist/* dist/
	@lintian --fail-on error,warning dist/*.deb 2>&1 | { grep -v 'root privileges' || true; }
	@ls -l dist

# What each command installs, whether it is installed or not.
list-deps:
	@$(foreach c,$(COMMANDS),$(call install,$(c),--list);)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) dist
