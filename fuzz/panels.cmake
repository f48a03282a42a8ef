# Readers of the panels' own files: the mixer panel's customisation and logo timing files.
scenora_add_fuzzer(fuzz_rivouserfile SOURCES fuzz_rivouserfile.cpp LIBS scenora_panels)
