# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
SAN_BUILD ?= build-san
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZERS = capture_options text_writer
# The checking builds leave out INTRO.COM, the DOSBox tests and the window tests.
CHECK_OPTIONS = -DINTRO_DOS=OFF -DINTRO_WINDOW_TESTS=OFF
# Every finding fails a test; these add the checks ASan leaves off by default.
ASAN_CHECKS = detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
SANITIZED_CTEST = cd $(SAN_BUILD) && ASAN_OPTIONS=$(ASAN_CHECKS) UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --no-tests=error -j $(JOBS) -L '^(core|show)$$'

.PHONY: all deps build run test sanitized test-sanitized fuzzers fuzz fuzz-seeds bench dos docs web clean

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -G "Unix Makefiles"

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/intro

# Every test, then the core and show tests again under AddressSanitizer and UBSan.
test: build sanitized
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	$(SANITIZED_CTEST)

$(SAN_BUILD)/Makefile:
	cmake -S . -B $(SAN_BUILD) -G "Unix Makefiles" -DINTRO_SANITIZE=ON $(CHECK_OPTIONS)

sanitized: deps $(SAN_BUILD)/Makefile
	cmake --build $(SAN_BUILD) -j $(JOBS) --target host_checks

test-sanitized: sanitized
	$(SANITIZED_CTEST)

# Each libFuzzer target for FUZZ_SECONDS, from its seeds in fuzz/corpus/; what it finds new
# goes to $(FUZZ_BUILD)/corpus/, a failing input to $(FUZZ_BUILD)/<target>-crash-*.
# fuzz-seeds runs each target once on each of its seeds.
$(FUZZ_BUILD)/Makefile:
	cmake -S . -B $(FUZZ_BUILD) -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++ \
	  -DINTRO_FUZZ=ON $(CHECK_OPTIONS)

fuzzers: deps $(FUZZ_BUILD)/Makefile
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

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
$(BENCH_BUILD)/Makefile:
	cmake -S . -B $(BENCH_BUILD) -G "Unix Makefiles" -DINTRO_BENCH=ON

bench: deps $(BENCH_BUILD)/Makefile
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target headless-speed intro intro-capture intro_com web
	$(BENCH_BUILD)/bench/headless-speed
	./bench/window-cpu.sh $(BENCH_BUILD)
	./bench/record.sh $(BENCH_BUILD)
	node bench/web-figures.mjs $(BENCH_BUILD)/web/intro.html

# The README's pictures: the title (frame 35) and the whole show with 3 s of starfield.
docs: build
	$(BUILD)/intro-capture --out docs --frames 35 --apng docs/show.png --key 355
	mv docs/frame-00035.png docs/title.png

web: deps $(BUILD)/Makefile
	cmake --build $(BUILD) --target web -j $(JOBS)
	@echo "open $(BUILD)/web/intro.html"

dos: build
	./platform/dos/run-dosbox.sh $(BUILD)/INTRO.COM

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
