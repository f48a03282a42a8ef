scenora_add_fuzzer(fuzz_se SOURCES fuzz_se.cpp LIBS scenora_show)
