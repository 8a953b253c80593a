// Fuzz target of the plot reader: the input is split at its first NUL byte
// into a ".dat" and a ".sdc" file, which are loaded, scaled and drawn. Any
// bytes end in a refused or a drawn plot, never a crash or undefined
// arithmetic, and every axis of a drawn plot has finite limits, its maximum
// above its minimum, and a finite step above 0. The two files live in a folder of the process' own under the
// temporary folder, so a run leaves nothing where it was started.
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "scope/plot/plot_data.h"
#include "scope/plot/plot_state.h"

namespace {

// Made once per process, removed with everything in it when the process ends.
struct WorkFolder {
    WorkFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzzplot_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~WorkFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckAxis(const AxisRange& range, double step) {
    Check(std::isfinite(range.Min) && std::isfinite(range.Max) && range.Max > range.Min);
    Check(std::isfinite(step) && step > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const WorkFolder folder;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string dat = input.substr(0, split);
    const std::string sdc = split == std::string::npos ? std::string() : input.substr(split + 1);
    const std::filesystem::path base = folder.path / "fuzzplot";
    std::ofstream(base.string() + ".dat", std::ios::binary | std::ios::trunc) << dat;
    std::ofstream(base.string() + ".sdc", std::ios::binary | std::ios::trunc) << sdc;
    auto plot = std::make_unique<PlotData>();
    if (!plot->Load(base.string() + ".dat")) return 0;
    // A loaded plot is also drawn, as the window would.
    PlotState().Plot = std::move(plot);
    PlotState().View = std::make_unique<PlotView>();
    GwDeviceContext dc(kGwScreenDpi, GwDimension{720, 480});
    PlotState().View->Layout(&dc);
    PlotState().View->DrawCurves(&dc);
    const PlotData& drawn = *PlotState().Plot;
    CheckAxis(drawn.ViewX, drawn.StepX);
    CheckAxis(drawn.ViewLeft, drawn.StepLeft);
    if (drawn.HasRightChannels()) CheckAxis(drawn.ViewRight, drawn.StepRight);
    PlotState() = PlotWindowState{};
    return 0;
}
