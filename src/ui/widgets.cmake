# Small widgets of the panels.
target_sources(scenora_ui PRIVATE
    controls/TSmallCombo.h controls/TSmallCombo.cpp
    controls/TSmallBitBtn.h controls/TSmallBitBtn.cpp
    controls/OperatorToggle.h controls/OperatorToggle.cpp
)
target_sources(scenora_ui PRIVATE
    controls/RegisterSlider.h controls/RegisterSlider.cpp
)
target_sources(scenora_ui PRIVATE
    controls/ConnectionLabel.h controls/ConnectionLabel.cpp
)
