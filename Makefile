# Set-up, build, run and test in one step each. On a fresh Debian machine:
#   make run    install missing packages, configure, build and start the program
#   make test   the same set-up, then build and run every test (plus a sanitizer build that runs the display-free
#               tests and the GUI tests' leak check, and a short run of each fuzz target)
#   make fuzz   run each image reader's fuzz target for FUZZ_SECONDS
#   make check  the quick loop: build the display-free test programs and run each as one process
#   make test-gui   the window, start-up and acceptance tests under Xvfb
#   make test-layer L=engine   one layer's test program through CTest (foundation, engine, imagefiles,
#               documents, app_core, app, main_window)
#   make format-check   every C++ file as clang-format would write it (part of make test)
#   make tidy       the names of every C++ file of the program against .clang-tidy (not part of make test)
#   make test-tsan  build the engine and document tests under ThreadSanitizer and run them (not part of make test)
#   make install    build and install the program, its resources and desktop entry under PREFIX
#   make bench  build and run the benchmarks (built only here: `make build` leaves them out)

BUILD_DIR   ?= build
ASAN_DIR    ?= build-asan
FUZZ_DIR    ?= build-fuzz
TSAN_DIR    ?= build-tsan
BUILD_TYPE  ?= RelWithDebInfo
PREFIX      ?= /usr/local
JOBS        ?= $(shell nproc)
FUZZ_SECONDS       ?= 600
FUZZ_SMOKE_SECONDS ?= 20
FUZZ_JOBS          ?= $(JOBS)

# Warnings are errors in CI.
ifeq ($(CI),true)
WERROR := ON
else
WERROR ?= OFF
endif

CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DORVALE_WERROR=$(WERROR)

# Test programs print only their failures and a summary, so that a failure stands out of a long run's output.
export GTEST_BRIEF := 1

# The real files of other programs that some tests read: ORVALE_TESTDATA when given, else shared/testdata in the
# first folder from the checkout upwards that has one (the checkout sits beside shared/). Named to the tests, which
# then fail rather than skip when a file they need is missing; with none found they skip, as make says.
ifeq ($(origin ORVALE_TESTDATA),undefined)
ORVALE_TESTDATA := $(shell folder='$(CURDIR)'; while :; do \
    [ -d "$$folder/shared/testdata" ] && { echo "$$folder/shared/testdata"; break; }; \
    [ "$$folder" = / ] && break; folder=$$(dirname "$$folder"); done)
endif
ifneq ($(ORVALE_TESTDATA),)
export ORVALE_TESTDATA
endif
NO_TEST_DATA_NOTE := $(if $(ORVALE_TESTDATA),,@echo "note: no shared/testdata above $(CURDIR) and no ORVALE_TESTDATA: the tests of real files skip")

# GUI tests need a display: use a virtual one when there is none.
ifeq ($(DISPLAY),)
GUI_WRAPPER := xvfb-run -a -s "-screen 0 1280x1024x24"
endif

.PHONY: all deps configure build run install test-desktop test test-locales test-main asan-build test-asan test-gui-leaks test-tsan fuzz-build fuzz test-fuzz bench clean check test-gui test-layer format-check tidy

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the program: the tests and benchmarks are built by `make test` and `make bench`.
run: configure
	cmake --build $(BUILD_DIR) --target orvale -j $(JOBS)
	$(BUILD_DIR)/app/orvale

test: build format-check test-main test-desktop test-asan test-gui-leaks test-fuzz

# A German locale (decimal comma) of our own, so that the locale tests run on machines that have none
# installed; the system's own locales stay reachable beside it. The tests run with it on LOCPATH, and
# ORVALE_TEST_LOCALES tells them it was made: a test that cannot find it then fails instead of skipping.
TEST_LOCALES := $(CURDIR)/$(BUILD_DIR)/locale
TEST_ENV := LOCPATH=$(TEST_LOCALES) ORVALE_TEST_LOCALES=$(TEST_LOCALES)
test-locales: deps
	@mkdir -p $(TEST_LOCALES)
	@[ -d $(TEST_LOCALES)/de_DE.UTF-8 ] || localedef -i de_DE -f UTF-8 $(TEST_LOCALES)/de_DE.UTF-8
	@[ ! -d /usr/lib/locale/C.utf8 ] || ln -sfn /usr/lib/locale/C.utf8 $(TEST_LOCALES)/C.utf8

test-main: build test-locales
	$(NO_TEST_DATA_NOTE)
	cd $(BUILD_DIR) && $(TEST_ENV) $(GUI_WRAPPER) ctest --output-on-failure -j $(JOBS)

# The display-free test programs run straight, one process each, without CTest's process per test.
HEADLESS_TEST_PROGRAMS := foundation_tests engine_tests imagefiles_tests documents_tests app_core_tests
check: configure test-locales
	cmake --build $(BUILD_DIR) --target $(HEADLESS_TEST_PROGRAMS) -j $(JOBS)
	@cd $(BUILD_DIR) && failed=""; for program in $(HEADLESS_TEST_PROGRAMS); do \
	    $(TEST_ENV) tests/$$program --gtest_brief=1 || failed="$$failed $$program"; \
	done; [ -z "$$failed" ] || { echo "check: failed:$$failed"; exit 1; }

test-gui: build test-locales
	cd $(BUILD_DIR) && $(TEST_ENV) $(GUI_WRAPPER) ctest --output-on-failure -j $(JOBS) \
	    -L '^(app|main_window|start|acceptance)$$'

test-layer: configure test-locales
	@[ -n "$(L)" ] || { echo "usage: make test-layer L=<foundation|engine|imagefiles|documents|app_core|app|main_window>"; exit 2; }
	cmake --build $(BUILD_DIR) --target $(L)_tests -j $(JOBS)
	cd $(BUILD_DIR) && $(TEST_ENV) $(GUI_WRAPPER) ctest --output-on-failure -j $(JOBS) -L '^$(L)$$'

format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# clang-tidy over every source file the build compiles (its compile_commands.json), our own headers included;
# a name against the rules of .clang-tidy fails the target. The build's flags are g++'s, which clang need not know.
tidy: configure
	run-clang-tidy -p $(BUILD_DIR) -quiet -j $(JOBS) -extra-arg=-Wno-unknown-warning-option \
	    -header-filter='$(CURDIR)/(foundation|engine|imagefiles|documents|app|tests|bench|fuzz)/' \
	    '$(CURDIR)/(foundation|engine|imagefiles|documents|app|tests|bench|fuzz)/'

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The desktop entry as the desktop's own tools read it.
test-desktop: deps
	desktop-file-validate data/orvale.desktop

# One sanitizer tree, AddressSanitizer with its leak check and UndefinedBehaviorSanitizer, for the display-free
# test programs and the two window test programs; the rest of the project is not built there. Its debug
# information is line tables only: reports still name file and line, and the build and its links are quicker.
SANITIZED_TEST_PROGRAMS := $(HEADLESS_TEST_PROGRAMS) app_tests main_window_tests
asan-build: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVALE_WERROR=$(WERROR) \
	    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
	    -DORVALE_SANITIZE=ON -DORVALE_BUILD_BENCH=OFF
	cmake --build $(ASAN_DIR) --target $(SANITIZED_TEST_PROGRAMS) -j $(JOBS)

# Everything below the application, under the sanitizers.
test-asan: asan-build test-locales
	cd $(ASAN_DIR) && $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) \
	    -LE '^(app|main_window|start|acceptance|install)$$'

# The GUI test programs under the same sanitizers, their leak check above all: the malloc stacks are unwound
# in full so that the toolkit's one-time allocations are told apart by name (scripts/lsan-gui-suppressions.txt).
# The window tests run as one process, the main-window tests one process each, as in test-main; the
# main-window tests run also when app_tests failed, and either failing fails the target.
test-gui-leaks: asan-build test-locales
	cd $(ASAN_DIR) && $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-gui-suppressions.txt \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    $(GUI_WRAPPER) sh -c 'failed=0; tests/app_tests || failed=1; \
	                          ctest --output-on-failure -L "^main_window$$" || failed=1; exit $$failed'

# The layers that run jobs and threads, under ThreadSanitizer: too slow for every run, so kept out of `make test`.
# The benchmarks stay configured so that the document tests can run the headless job runner as well.
TSAN_TEST_PROGRAMS := engine_tests documents_tests
# A save's pipeline stages, each on its own thread.
TSAN_TEST_PROGRAMS += imagefiles_tests
# The navigator's preview thread, in the display-free application library.
TSAN_TEST_PROGRAMS += app_core_tests
test-tsan: deps test-locales
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALE_WERROR=$(WERROR) \
	    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DORVALE_BUILD_GUI=OFF -DORVALE_BUILD_BENCH=ON
	cmake --build $(TSAN_DIR) --target $(TSAN_TEST_PROGRAMS) -j $(JOBS)
	cd $(TSAN_DIR) && $(TEST_ENV) TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	    ctest --output-on-failure -j $(JOBS) -L '^(engine|imagefiles|documents|app_core)$$'

# The libFuzzer targets: clang, with coverage, AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz-build: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALE_WERROR=$(WERROR) \
	    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
	    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	    -DORVALE_BUILD_FUZZ=ON -DORVALE_BUILD_GUI=OFF -DORVALE_BUILD_BENCH=OFF
	cmake --build $(FUZZ_DIR) --target fuzzers -j $(JOBS)

# FUZZ_JOBS targets run at the same time.
fuzz: fuzz-build
	./scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

test-fuzz: fuzz-build
	./scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SMOKE_SECONDS) $(FUZZ_JOBS)

bench: configure
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	@for b in $(BUILD_DIR)/bench/*_bench; do echo "== $$b"; $$b --benchmark_repetitions=3 --benchmark_report_aggregates_only=true; done

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(TSAN_DIR)
