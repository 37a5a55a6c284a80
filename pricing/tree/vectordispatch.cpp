/*
 * Reports the instruction set Highway chose for this process and how many doubles one vector
 * holds; the file is re-included once per target, and the exported per-target functions are
 * reached through dynamic dispatch.
 */
#include "vectordispatch.h"

#undef HWY_TARGET_INCLUDE
// Names this file itself, so foreach_target.h compiles the code below once per target.
#define HWY_TARGET_INCLUDE "vectordispatch.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h

#include <hwy/highway.h>

#include "vectorops-inl.h"

HWY_BEFORE_NAMESPACE();
namespace velmora {
namespace HWY_NAMESPACE {

const char *TargetNameVector()
{
    return hwy::TargetName(HWY_TARGET);
}

int LanesVector()
{
    return static_cast<int>(hn::Lanes(NodeTag()));
}

} // namespace HWY_NAMESPACE
} // namespace velmora
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace velmora {
HWY_EXPORT(TargetNameVector);
HWY_EXPORT(LanesVector);
} // namespace velmora

const char *VectorTargetName()
{
    return HWY_DYNAMIC_DISPATCH(velmora::TargetNameVector)();
}

// The lane count comes from the same NodeTag the kernels use.
int VectorLanes()
{
    return HWY_DYNAMIC_DISPATCH(velmora::LanesVector)();
}
#endif
