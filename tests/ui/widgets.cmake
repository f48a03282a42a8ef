# scenora_add_test(...)
