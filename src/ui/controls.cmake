# target_sources(scenora_ui PRIVATE ...)
