# The play panel's remote control server, fed by clients over loopback.
scenora_add_fuzzer(fuzz_remoteserver SOURCES fuzz_remoteserver.cpp LIBS scenora_show)
