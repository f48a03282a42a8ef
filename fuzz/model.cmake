# Readers of the show model files: parameters, effect lists, sequences, playlists.
scenora_add_fuzzer(fuzz_showparams SOURCES fuzz_showparams.cpp LIBS scenora_show)
scenora_add_fuzzer(fuzz_effectlist SOURCES fuzz_effectlist.cpp LIBS scenora_show)
scenora_add_fuzzer(fuzz_sequence SOURCES fuzz_sequence.cpp LIBS scenora_show)
scenora_add_fuzzer(fuzz_playlist SOURCES fuzz_playlist.cpp LIBS scenora_show)
