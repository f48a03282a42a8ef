# scenora_add_fuzzer(...)
