#ifndef VELMORA_PRICING_TREE_VECTORDISPATCH_H
#define VELMORA_PRICING_TREE_VECTORDISPATCH_H

// The one vector layer of the engine. Every vector kernel (the backward
// induction of a tree alone, treekernel.cpp, and of trees side by side,
// lanekernel.cpp) is written once over Google Highway's vectors
// (hn::ScalableTag<double>) and compiled by hwy/foreach_target.h for each
// instruction set Highway targets on the machine: AVX-512, AVX2 with FMA,
// SSE4, SSSE3 and the x86-64 baseline (one double at a time). Calls go
// through HWY_DYNAMIC_DISPATCH, and Highway chooses the instruction set once
// per process, on the first call, for every kernel at once: the best that
// the processor supports. So within a process every tree, alone or side by
// side, is formed by the same instructions, which the bit-for-bit agreement
// of the two kernels and the certain-exercise shortcut rely on. Between
// processors results differ in the last bits (a fused multiply-add rounds
// once where separate ones round twice), within the accuracy bounds.
//
// Nothing else in the engine chooses instructions at run time, and the rest
// of the tree layer is plain scalar code.

// The name of the instruction set chosen for this process ("AVX3", "AVX2",
// "SSE4", "SSSE3", "SCALAR"), and how many doubles one of its vectors holds.
const char *VectorTargetName();
int VectorLanes();

#endif
