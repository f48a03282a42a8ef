# Helpers of the panels' controls that need no widget.
target_sources(scenora_ui PRIVATE
    controls/TTamponVar.h controls/TTamponVar.cpp
    controls/TConversion.h controls/TConversion.cpp
)
