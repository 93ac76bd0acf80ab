# The two commands of the README. Each one installs what is missing,
# configures and builds before it does its work.
BUILD ?= build
# The same sources under AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZED ?= build-asan
# The two sound file readers under clang's libFuzzer; make test fuzzes each
# for a short while, make fuzz for as long as FUZZ_SECONDS says.
FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 600

.PHONY: run test build build-sanitized build-fuzz fuzz setup

setup:
	@scripts/setup.sh

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(SANITIZED)/build.ninja: | setup
	cmake -S . -B $(SANITIZED) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPORONERA_SANITIZE=ON

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD)

build-sanitized: setup $(SANITIZED)/build.ninja
	cmake --build $(SANITIZED)

$(FUZZ)/build.ninja: | setup
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPORONERA_FUZZ=ON

build-fuzz: setup $(FUZZ)/build.ninja
	cmake --build $(FUZZ)

fuzz: build-fuzz
	scripts/fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

run: build
	./$(BUILD)/poronera

test: build build-sanitized build-fuzz
	cd $(BUILD) && ctest --output-on-failure -j$$(nproc)
	cd $(SANITIZED) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j$$(nproc)
	scripts/fuzz.sh $(FUZZ) 30
