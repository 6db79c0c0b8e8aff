# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench dos web clean

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -G "Unix Makefiles"

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/intro

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD) -G "Unix Makefiles" -DINTRO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/bench/headless-speed
	./bench/window-cpu.sh $(BUILD)
	node bench/web-figures.mjs $(BUILD)/web/intro.html

web: deps $(BUILD)/Makefile
	cmake --build $(BUILD) --target web -j $(JOBS)
	@echo "open $(BUILD)/web/intro.html"

dos: build
	./platform/dos/run-dosbox.sh $(BUILD)/INTRO.COM

clean:
	rm -rf $(BUILD)
