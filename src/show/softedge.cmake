# Soft-edge curves, their sampling into the blend table, the device LUT and the .se file;
# the output format table of the matrix settings.
target_sources(scenora_show PRIVATE
    softedge/SoftEdgeCurve.h
    softedge/CurveRaster.h softedge/CurveRaster.cpp
    softedge/CurveEditing.h softedge/CurveEditing.cpp
    softedge/SoftEdgeLut.h softedge/SoftEdgeLut.cpp
    softedge/SoftEdgeFile.h softedge/SoftEdgeFile.cpp
    formats/OutputFormats.h formats/OutputFormats.cpp
)
