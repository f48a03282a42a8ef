# target_sources(scenora_show PRIVATE ...)
