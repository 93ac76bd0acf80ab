# The two commands of the README. Each one installs what is missing,
# configures and builds before it does its work.
BUILD ?= build

.PHONY: run test build setup

setup:
	@scripts/setup.sh

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD)

run: build
	./$(BUILD)/poronera

test: build
	cd $(BUILD) && ctest --output-on-failure -j$$(nproc)
