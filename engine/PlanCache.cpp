#include "PlanCache.h"

std::shared_ptr<SelectPlan> PlanCache::planOf(const QString& sql, const Splitter& split)
{
    const auto known = mPlans.constFind(sql);
    if (known != mPlans.constEnd())
        return *known;
    if (mPlans.size() >= kLimit)
        mPlans.clear();
    auto plan = std::make_shared<SelectPlan>();
    plan->split = split(sql);
    mPlans.insert(sql, plan);
    return plan;
}

void PlanCache::keepIfShort(SelectPlan& plan, const std::shared_ptr<const RowidList>& rowids)
{
    if (rowids->size() <= kShortResult)
        plan.rowids = rowids;
}
