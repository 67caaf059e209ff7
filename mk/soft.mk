# The software extended real on x86-64, the type every CPU but the x87's computes with:
# every unit test with it, and the check that its code holds no x87 instruction.
PLATFORMS += soft
soft_BUILD ?= build-soft
soft_CMAKE = -DZORBIX_SOFT_REAL=ON
# The end-to-end tests are left out: the number type changes nothing in the terminal they
# test, and compare-soft types their keys into this build through a pipe.
soft_CTEST = -LE e2e
soft_CHECK = tests/platform/check_no_x87.sh $(soft_BUILD)/libzorbix_engine.a $(soft_BUILD)/zorbix
soft_COMPARE = --other $(soft_BUILD)/zorbix

.PHONY: no-x87 differential

no-x87: soft
	$(soft_CHECK)

# The differential test of the software extended real against the x87 (in the native build,
# which has both) with DIFF_COUNT random cases per operation.
DIFF_COUNT ?= 15000000
differential: build
	cmake --build $(BUILD) -j $(JOBS) --target extended_differential_test
	ZORBIX_DIFF_COUNT=$(DIFF_COUNT) ./$(BUILD)/tests/extended_differential_test
