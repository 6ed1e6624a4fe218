# The project's commands. Each installs what is missing, configures, builds and runs.
.PHONY: deps play test test-long soak test-asan test-tsan bench fuzz build sheet clean

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 120

define configure
	@if [ ! -f $(1)/build.ninja ]; then cmake -S . -B $(1) -G Ninja $(2) $(CMAKE_FLAGS); fi
endef

deps:
	@scripts/install-deps

build: deps
	$(call configure,build,-DCMAKE_BUILD_TYPE=Release)
	cmake --build build --parallel $(JOBS)

# Both build the data file from content/ first (target game_data).
play: build
	cmake --build build --target game_data
	./build/kavrasto -game build/data.win

# Every sprite of the data file with its name and frames side by side, for review: build/sheet.png.
sheet: build
	cmake --build build --target game_data
	./build/gamedata sheet build/data.win -o build/sheet.png

# `make test` leaves out the long runs: `make test-long` runs them (before a release), `make soak`
# the soaks (ten kitchen days, thirty days from a first start). The time-out only catches a hang: the
# longest entries take about a minute alone and ten times that on a runner shared with other work.
test: build
	cmake --build build --target game_data
	ctest --test-dir build --output-on-failure -j $(JOBS) --timeout 1200 -LE 'long|soak'

test-long: build
	cmake --build build --target game_data
	ctest --test-dir build --output-on-failure -j $(JOBS) --timeout 1800 -L long

soak: build
	cmake --build build --target game_data
	ctest --test-dir build --output-on-failure -j $(JOBS) --timeout 3600 -L soak

test-asan: deps
	$(call configure,build-asan,-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DVH_SANITIZE=address)
	cmake --build build-asan --parallel $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS) --timeout 900 -LE 'long|soak'

test-tsan: deps
	$(call configure,build-tsan,-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DVH_SANITIZE=thread)
	cmake --build build-tsan --parallel $(JOBS)
	ctest --test-dir build-tsan --output-on-failure -j $(JOBS) --timeout 900 -L threaded

bench: build
	cmake --build build --target game_data
	./build/vh_bench
	./build/roomdraw 1000
	./build/kitchen 3000
	bench/goals.sh

# libFuzzer runs need clang; each target runs FUZZ_SECONDS on its seeds.
fuzz: deps
	$(call configure,build-fuzz,-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVH_FUZZ=ON -DVH_SANITIZE=address)
	cmake --build build-fuzz --parallel $(JOBS) --target fuzz_programs
	scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-tsan build-fuzz
