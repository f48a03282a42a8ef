# The play panel's remote control server, fed by clients over loopback.
scenora_add_fuzzer(fuzz_remoteserver SOURCES fuzz_remoteserver.cpp LIBS scenora_show)
# The OSC remote's datagram handling, fed directly: messages, bundles and raw bytes.
scenora_add_fuzzer(fuzz_oscserver SOURCES fuzz_oscserver.cpp LIBS scenora_show)
# The web remote's HTTP request heads and WebSocket frames.
scenora_add_fuzzer(fuzz_webremote SOURCES fuzz_webremote.cpp LIBS scenora_show)
