// The operations that the kernels of the tree layer share, compiled once per
// instruction set that Highway targets (see vectordispatch.h). Included by
// the kernels after hwy/foreach_target.h, once per target.
#if defined(VELMORA_PRICING_TREE_VECTOROPS_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef VELMORA_PRICING_TREE_VECTOROPS_INL_H
#undef VELMORA_PRICING_TREE_VECTOROPS_INL_H
#else
#define VELMORA_PRICING_TREE_VECTOROPS_INL_H
#endif

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace velmora {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using NodeTag = hn::ScalableTag<double>;
using NodeVector = hn::Vec<NodeTag>;
using NodeMask = hn::Mask<NodeTag>;

// One node update: up*upper + down*lower, the first product fused into the
// addition where the processor fuses (one rounding less), as a separate
// product and sum elsewhere. Every kernel forms every node with this, so a
// node comes out the same in every kernel of a process.
HWY_INLINE NodeVector Continuation(NodeVector up, NodeVector upper, NodeVector down, NodeVector lower)
{
    return hn::MulAdd(up, upper, hn::Mul(down, lower));
}

// The larger of the exercise and the continuation value; a not-a-number
// continuation stays, as it does when exercise only replaces a value it
// reaches or exceeds. The x86 max instruction keeps its second operand when
// either is not a number; the emulated targets' Max does not, so there the
// rule is spelled out.
HWY_INLINE NodeVector Larger(NodeVector exercise, NodeVector continuation)
{
#if HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
    return hn::Max(exercise, continuation);
#else
    return hn::IfThenElse(hn::Gt(exercise, continuation), exercise, continuation);
#endif
}

} // namespace HWY_NAMESPACE
} // namespace velmora
HWY_AFTER_NAMESPACE();

#endif
