# The two commands of the README. Each one installs what is missing,
# configures and builds before it does its work.
BUILD ?= build
# The same sources under AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZED ?= build-asan

.PHONY: run test build build-sanitized setup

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

run: build
	./$(BUILD)/poronera

test: build build-sanitized
	cd $(BUILD) && ctest --output-on-failure -j$$(nproc)
	cd $(SANITIZED) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j$$(nproc)
