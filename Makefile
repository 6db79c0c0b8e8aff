# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench dos docs clean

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
	./bench/record.sh $(BUILD)

# The README's pictures: the title (frame 35) and the whole show with 3 s of starfield.
docs: build
	$(BUILD)/intro-capture --out docs --frames 35 --apng docs/show.png --key 355
	mv docs/frame-00035.png docs/title.png

dos: build
	./platform/dos/run-dosbox.sh $(BUILD)/INTRO.COM

clean:
	rm -rf $(BUILD)
