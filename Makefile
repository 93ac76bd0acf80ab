# The two commands of the README. Each installs what is missing, configures
# and builds before it does its work: make run only what building and
# running the program needs, make test the test stack besides.
BUILD ?= build
# The same sources under AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZED ?= build-asan
# The two sound file readers under clang's libFuzzer; make test fuzzes each
# for a short while, make fuzz for as long as FUZZ_SECONDS says.
FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 600

.PHONY: run test fuzz

# The program alone. The build folder keeps the tests once make test has
# added them; run builds the program only, all the same.
run:
	@scripts/setup.sh run
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) --target poronera
	./$(BUILD)/poronera

# Every stage runs whatever the one before did; the summary comes last.
test:
	@scripts/setup.sh test
	@scripts/test-all.sh $(BUILD) $(SANITIZED) $(FUZZ)

fuzz:
	@scripts/setup.sh test
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPORONERA_FUZZ=ON
	cmake --build $(FUZZ)
	scripts/fuzz.sh $(FUZZ) $(FUZZ_SECONDS)
