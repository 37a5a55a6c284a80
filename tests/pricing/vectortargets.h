#ifndef VELMORA_TESTS_PRICING_VECTORTARGETS_H
#define VELMORA_TESTS_PRICING_VECTORTARGETS_H

#include "vectordispatch.h"

#include <gtest/gtest.h>
#include <hwy/highway.h>
#include <hwy/targets.h>

#include <string>

// Runs `check(name)` once on every instruction set that the kernels were
// compiled for and this processor supports, each chosen for the whole
// process as the dispatch would choose it, then restores the dispatch's own
// choice. So one run on a wide processor tries every kernel the narrower
// ones run.
template <typename Check>
void ForEachVectorTarget(const Check &check)
{
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        hwy::GetChosenTarget().Update(hwy::SupportedTargets());
        const std::string name = hwy::TargetName(target);
        // The dispatch follows the choice, for every kernel.
        EXPECT_EQ(name, VectorTargetName());
        check(name);
    }
    hwy::SetSupportedTargetsForTest(0);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

#endif
