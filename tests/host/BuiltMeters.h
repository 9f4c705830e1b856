#pragma once

// Every meter's built plug-ins, and what a host must find of each. The
// build names the bundles and modules (ZYP_TARSEN_VST3, ZYP_TARSEN_LV2,
// ZYP_TARSEN_VST3_LIBRARY, ZYP_TARSEN_LV2_LIBRARY, ZYP_TARSEN_LV2_URI and
// so on for each meter).

#include <utility>
#include <vector>

namespace zyp::test
{
struct BuiltMeter
{
    const char* name;
    const char* vst3; // bundles
    const char* lv2;
    const char* vst3Library; // the modules inside them
    const char* lv2Library;
    const char* lv2Uri;
    std::vector<std::pair<const char*, const char*>> parameters; // name, ID
    const char* latency; // the display delay parameter's name
    const char* lrms;    // the LR/MS switch's name, or none
};

inline const BuiltMeter builtMeters[] = {
    { "ZYP TARSEN", ZYP_TARSEN_VST3, ZYP_TARSEN_LV2, ZYP_TARSEN_VST3_LIBRARY, ZYP_TARSEN_LV2_LIBRARY, ZYP_TARSEN_LV2_URI,
      { { "LR/MS", "lrms" }, { "Hold", "hold" }, { "LagTime", "lagTime" }, { "Trim", "trim" }, { "Active", "active" } },
      "LagTime", "LR/MS" },
    { "ZYP DRAVIK", ZYP_DRAVIK_VST3, ZYP_DRAVIK_LV2, ZYP_DRAVIK_VST3_LIBRARY, ZYP_DRAVIK_LV2_LIBRARY, ZYP_DRAVIK_LV2_URI,
      { { "Hold", "hold" }, { " LR/MS ", "lrms" }, { "Latency Compensation", "latency" }, { "Trim", "trim" }, { "Active", "active" } },
      "Latency Compensation", " LR/MS " },
    { "ZYP KELVO", ZYP_KELVO_VST3, ZYP_KELVO_LV2, ZYP_KELVO_VST3_LIBRARY, ZYP_KELVO_LV2_LIBRARY, ZYP_KELVO_LV2_URI,
      { { "Hold", "hold" }, { "Latency Compensation", "latency" }, { "Trim", "trim" }, { "Active", "active" } },
      "Latency Compensation", nullptr },
    { "ZYP LUDRA", ZYP_LUDRA_VST3, ZYP_LUDRA_LV2, ZYP_LUDRA_VST3_LIBRARY, ZYP_LUDRA_LV2_LIBRARY, ZYP_LUDRA_LV2_URI,
      { { "Hold", "hold" }, { "Latency Compensation", "latency" }, { "Trim", "trim" }, { "Active", "active" } },
      "Latency Compensation", nullptr },
};
} // namespace zyp::test
