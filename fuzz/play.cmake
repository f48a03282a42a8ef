# The play panel's remote control server, fed by clients over loopback.
scenora_add_fuzzer(fuzz_remoteserver SOURCES fuzz_remoteserver.cpp LIBS scenora_show)
# The web remote's HTTP request heads and WebSocket frames.
scenora_add_fuzzer(fuzz_webremote SOURCES fuzz_webremote.cpp LIBS scenora_show)
