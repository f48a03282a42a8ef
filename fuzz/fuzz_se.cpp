// Soft-edge file reader: any bytes must load or be refused without a crash, a hang or
// unbounded memory, and whatever loads must save and load back unchanged. The loaded curves
// also go through the sampler and the LUT, as they would on "Send".
#include "show/NameValueList.h"
#include "show/softedge/CurveRaster.h"
#include "show/softedge/SoftEdgeFile.h"
#include "show/softedge/SoftEdgeLut.h"

#include <array>
#include <cstdlib>

using namespace SoftEdge;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > std::size_t(MaxFileSize))
        return 0;
    NameValueList lines;
    lines.setText(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    std::array<CurveSet, MultiScreenSetCount> multi;
    const bool multiLoaded = readSoftEdgeLines(lines, multi);
    CurveSet embedded;
    const bool embeddedLoaded = readSoftEdgeLines(lines, std::span(&embedded, 1));
    if (multiLoaded && !(embeddedLoaded && embedded == multi[0]))
        std::abort(); // a multi-screen file must load its first block into the embedded page
    if (!embeddedLoaded)
        return 0;

    std::array<CurveSet, MultiScreenSetCount> again;
    if (multiLoaded && !(readSoftEdgeLines(softEdgeLines(multi), again) && again == multi))
        std::abort();

    for (CurveType type : {CurveType::Bezier, CurveType::PolyLine}) {
        const SampleTable table = sampleCurve(embedded.a, type);
        const Lut lut = buildLut(table, quint32(embedded.b.bezier[0].x()));
        if (lut[LutSize - 1] != 255)
            std::abort();
    }
    return 0;
}
