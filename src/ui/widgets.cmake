# Small widgets of the panels.
# target_sources(scenora_ui PRIVATE ...)
